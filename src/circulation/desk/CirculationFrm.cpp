/*
 * Sets up the shared frame of the circulation desk windows: a reader part on top, an info row, and
 * a vertical splitter with tab pages above and the rule explainer below. Derived windows add pages
 * with AddTab and AddButton, register each pending data set with WatchList, and supply
 * Explanation. A reader choice, a tab switch, or a change to a watched list calls ExplainLater,
 * which restarts a zero-interval single-shot timer, so a burst of changes leads to one
 * RefreshExplainer once the event loop runs. ExplainRows and ReaderLoans turn grid rows and
 * loan-query rows into the shapes the explainer and the Circulation steps use.
 */
#include "circulation/desk/CirculationFrm.h"

#include "circulation/queries/LoanQuery.h"
#include "circulation/desk/PendingGrid.h"
#include "circulation/desk/ReaderPart.h"
#include "circulation/rules/ExplainerPane.h"
#include "data/sets/LwDataSet.h"
#include "data/Clock.h"
#include "data/Notifier.h"
#include "holdings/lookups/Uis.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCirculationFrm::TCirculationFrm(QWidget* parent) : TWinFrm(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    m_reader = new TReaderPart(this);
    layout->addWidget(m_reader);
    m_infoRow = new QHBoxLayout;
    m_infoRow->setSpacing(8);
    layout->addLayout(m_infoRow);
    // The lists above, the explainer below; the librarian may give either more room.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    m_tabs = new QTabWidget(split);
    m_tabs->setObjectName(u"TabControl1"_s);
    m_explainer = new TExplainerPane(split);
    split->addWidget(m_tabs);
    split->addWidget(m_explainer);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({420, 190});
    layout->addWidget(split, 1);
    resize(920, 720);

    // Single shot with interval 0 makes the timer a coalescing point: restarting it while pending
    // leaves just one timeout.
    m_explainTimer = new QTimer(this);
    m_explainTimer->setSingleShot(true);
    m_explainTimer->setInterval(0);
    connect(m_explainTimer, &QTimer::timeout, this, &TCirculationFrm::RefreshExplainer);
    connect(m_reader, &TReaderPart::ReaderChosen, this, &TCirculationFrm::ExplainLater);
    connect(m_tabs, &QTabWidget::currentChanged, this, &TCirculationFrm::ExplainLater);
}

void TCirculationFrm::WatchList(TLwDataSet* rows)
{
    // Inserts, removals, resets and edits all reschedule; a bulk fill emitting many signals still
    // refreshes the explainer once.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(rows, signal, this, &TCirculationFrm::ExplainLater);
    connect(rows, &QAbstractItemModel::modelReset, this, &TCirculationFrm::ExplainLater);
    connect(rows, &QAbstractItemModel::dataChanged, this, &TCirculationFrm::ExplainLater);
}

QList<RExplainRow> TCirculationFrm::ExplainRows(const TLwDataSet& rows, const QString& nameField,
                                                const QString& dueField, const QString& priceField)
{
    QList<RExplainRow> result;
    if (!rows.Active())
        return result;
    const int name = rows.FieldIndex(nameField);
    const int id = rows.FieldIndex(u"Id"_s);
    // An empty field name yields -1, and the loop then skips that column; a list without a price
    // column leaves Price null.
    const int due = dueField.isEmpty() ? -1 : rows.FieldIndex(dueField);
    const int price = priceField.isEmpty() ? -1 : rows.FieldIndex(priceField);
    // Rows are read by index through CellValue, so the grid's current record does not move.
    for (int row = 0; row < rows.RecordCount(); ++row) {
        RExplainRow item;
        item.Name = rows.CellValue(row, name).toString();
        item.LoanId = rows.CellValue(row, id).toInt();
        if (due >= 0)
            item.Due = TLwDataSet::Convert(TFieldType::DateTime, rows.CellValue(row, due)).toDateTime();
        if (price >= 0)
            item.Price = rows.CellValue(row, price);
        result.append(item);
    }
    return result;
}

RReaderFacts TCirculationFrm::ReaderFacts(const TCirculationPolicy& policy, int readerId)
{
    return policy.ReaderFacts(readerId, Clock::Now());
}

void TCirculationFrm::ExplainLater()
{
    m_explainTimer->start();
}

void TCirculationFrm::RefreshExplainer()
{
    // Stopping here also cancels a pending run when the refresh is called directly, so the pane is
    // not rebuilt twice.
    m_explainTimer->stop();
    // With no reader chosen (Id 0 or below), the pane is cleared without calling Explanation.
    if (m_reader->Reader().Id <= 0) {
        m_explainer->Clear();
        return;
    }
    RExplainLines lines;
    // If Explanation throws, RunGuarded returns false and the pane shows no lines rather than
    // partial ones.
    if (!RunGuarded([&] { lines = Explanation(); }))
        lines.clear();
    m_explainer->ShowLines(lines);
}

bool TCirculationFrm::RequireReader(RReader& reader) const
{
    // reader is filled even when refused, so the caller always gets what the reader part holds.
    reader = m_reader->Reader();
    if (reader.Id > 0)
        return true;
    Notifier().Warning(NoReaderText);
    m_reader->Edit()->setFocus();
    return false;
}

TCirculationFrm::TTabPage TCirculationFrm::AddTab(const QString& caption, const QString& name)
{
    TTabPage tab;
    tab.Page = new QWidget(m_tabs);
    tab.Page->setObjectName(name);
    auto* layout = new QVBoxLayout(tab.Page);
    layout->setContentsMargins(6, 6, 6, 6);
    tab.GridPanel = new QWidget(tab.Page);
    // The grid panel takes stretch 1 and gets all spare height; the button row sits beneath it.
    layout->addWidget(tab.GridPanel, 1);
    tab.Controls = new QHBoxLayout;
    tab.Controls->setSpacing(6);
    layout->addLayout(tab.Controls);
    m_tabs->addTab(tab.Page, caption);
    return tab;
}

QPushButton* TCirculationFrm::AddButton(const TTabPage& tab, const QString& name, const QString& caption, bool closes)
{
    auto* button = new QPushButton(caption, tab.Page);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumWidth(88);
    tab.Controls->addWidget(button);
    // A closing button closes the whole window, not just its tab.
    if (closes)
        connect(button, &QPushButton::clicked, this, &QWidget::close);
    return button;
}

void TCirculationFrm::Saved(TLwDataSet& rows, const TLwDataSet& others)
{
    EmptyList(rows);
    ExplainLater();
    // If the other list still has rows, the reader is kept so those rows can be saved too. For
    // example, after saving loans while returns are pending, the reader stays chosen.
    if (others.Active() && !others.IsEmpty())
        return;
    m_reader->Clear();
    m_reader->Edit()->setFocus();
}

namespace {

// The loan query's row and the lists' loan differ only in names; this is the one place that maps them.
template <typename R> Circulation::ROpenLoan openLoanOf(const R& row)
{
    Circulation::ROpenLoan loan;
    loan.Id = row.Id;
    loan.LoanDate = row.LoanDate;
    loan.ReaderId = row.ReaderId;
    loan.Loanman = row.Loanman;
    loan.RenewDate = row.RenewDate;
    loan.Renewman = row.Renewman;
    loan.ShldretDate = row.ShldretDate;
    // The query spells the field Overdays and the shared struct spells it OverDays.
    loan.OverDays = row.Overdays;
    return loan;
}

// The price is read from the row itself: a title without one lists an empty price, not 0.
template <typename TQuery, typename R>
QList<Circulation::ROpenLoan> openLoans(int readerId, const QString& priceField, auto fill)
{
    TQuery query;
    // The conditions keep only open loans: the reader's loans that are neither returned nor
    // written off.
    TLoanWhere* where = query.Where();
    where->Clear();
    where->SetCondition(u"ReaderId"_s, readerId);
    where->SetCondition(u"IsReturn"_s, false);
    where->SetCondition(u"IsWriteoff"_s, false);
    query.Search();
    QList<Circulation::ROpenLoan> loans;
    TLwDataSet* rows = query.DataSet();
    // Iterating moves only the query's own data set, never a window's list.
    for (rows->First(); !rows->Eof(); rows->Next()) {
        R row;
        query.GetRow(row);
        Circulation::ROpenLoan loan = openLoanOf(row);
        fill(row, loan);
        // The raw value keeps a missing price null instead of converting it to 0.
        loan.ItemPrice = rows->Value(priceField);
        loans.append(loan);
    }
    return loans;
}

} // namespace

QList<Circulation::ROpenLoan> TCirculationFrm::ReaderLoans(Circulation::TItemKind kind, int readerId)
{
    // Books fill the author; journals fill the year number, put the ISSN into ItemISBN and leave
    // ItemAuthor empty.
    if (kind == Circulation::TItemKind::Book)
        return openLoans<TBookLoanQuery, RBookLoan>(readerId, u"BookPrice"_s,
                                                    [](const RBookLoan& row, Circulation::ROpenLoan& loan) {
                                                        loan.ItemId = row.BookId;
                                                        loan.ItemCode = row.BookCode;
                                                        loan.ItemName = row.BookName;
                                                        loan.ItemISBN = row.BookISBN;
                                                        loan.ItemAuthor = row.BookAuthor;
                                                        loan.ItemAppendix = row.BookAppendix;
                                                        loan.ItemPublisher = row.BookPublisher;
                                                    });
    return openLoans<TJourLoanQuery, RJourLoan>(readerId, u"JourPrice"_s,
                                                [](const RJourLoan& row, Circulation::ROpenLoan& loan) {
                                                    loan.ItemId = row.JourId;
                                                    loan.ItemCode = row.JourCode;
                                                    loan.ItemName = row.JourName;
                                                    loan.ItemISBN = row.JourISSN;
                                                    loan.ItemAppendix = row.JourAppendix;
                                                    loan.ItemYearNo = row.JourYearNo;
                                                });
}
