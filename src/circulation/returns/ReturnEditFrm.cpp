/*
 * Builds the window that takes back one reader's open book and journal loans. Each kind has a tab
 * holding its list, a fine box with the fine total, pay type and note, and a return button.
 * Choosing a reader refills both lists and both totals, and a tab's pay type can only be chosen
 * while its total is above zero. A return button checks the pay type, reads the tab's rows, stamps
 * the payment on them and saves them, then clears that tab's fine box. Changing a pay type also
 * asks for a new rule explanation.
 */
#include "circulation/returns/ReturnEditFrm.h"

#include "app/controls/LwEdit.h"
#include "app/controls/LwLabel.h"
#include "app/MessageHelpers.h"
#include "circulation/returns/BookReturnSet.h"
#include "circulation/returns/JourReturnSet.h"
#include "circulation/fines/FineQuery.h"
#include "circulation/desk/PendingGrid.h"
#include "circulation/desk/ReaderPart.h"
#include "data/Clock.h"
#include "data/Notifier.h"
#include "holdings/lookups/Uis.h"
#include "project/Operator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using Circulation::TItemKind;

TReturnEditFrm::TReturnEditFrm(QWidget* parent)
    : TCirculationFrm(parent), m_books(std::make_unique<TBookReturnSet>()),
      m_journals(std::make_unique<TJourReturnSet>())
{
    setObjectName(u"ReturnEditFrm"_s);
    setWindowTitle(u"图书期刊归还"_s);
    // the return lists carry two dates and the overdue days and fine besides the title's columns
    resize(1060, height());

    m_returnDate = new TlwLabel(this);
    m_returnDate->setObjectName(u"txtReturnDate1"_s);
    m_returnDate->SetAsDate(Clock::Today().startOfDay());
    m_returnman = new TlwLabel(CurrentOperator().LoginId, this);
    m_returnman->setObjectName(u"txtReturnman1"_s);
    InfoRow()->addWidget(new QLabel(u"归还日期:"_s, this));
    InfoRow()->addWidget(m_returnDate);
    InfoRow()->addSpacing(24);
    InfoRow()->addWidget(new QLabel(u"经手人:"_s, this));
    InfoRow()->addWidget(m_returnman);
    InfoRow()->addStretch(1);

    const TTabPage bookTab = AddTab(u"图书归还"_s, u"TabSheet1"_s);
    // The callback recomputes the book tab's fine total from its list for the grid to call; the
    // grid also gets the Overfund column's name.
    CreatePendingGrid(bookTab.GridPanel, m_books->DataSet(), 1013, u"Overfund"_s,
                      [this] { showTotal(m_bookFine, *m_books->DataSet()); });
    m_bookFine = addFineBox(bookTab, 1);
    QPushButton* returnBooks = AddButton(bookTab, u"BitBtn1"_s, u"归还图书"_s);
    AddButton(bookTab, u"BitBtn2"_s, u"取消"_s, true);

    const TTabPage jourTab = AddTab(u"期刊归还"_s, u"TabSheet2"_s);
    CreatePendingGrid(jourTab.GridPanel, m_journals->DataSet(), 1023, u"Overfund"_s,
                      [this] { showTotal(m_jourFine, *m_journals->DataSet()); });
    m_jourFine = addFineBox(jourTab, 2);
    QPushButton* returnJournals = AddButton(jourTab, u"BitBtn3"_s, u"归还期刊"_s);
    AddButton(jourTab, u"BitBtn4"_s, u"取消"_s, true);

    // Must come after both addFineBox calls, since showTotal writes to the boxes' label and combo
    // box.
    showTotal(m_bookFine, *m_books->DataSet());
    showTotal(m_jourFine, *m_journals->DataSet());

    connect(ReaderPart(), &TReaderPart::ReaderChosen, this, &TReturnEditFrm::ListLoans);
    WatchList(m_books->DataSet());
    WatchList(m_journals->DataSet());
    // paying from the deposit brings in the deposit rule
    for (TLookupComboBox* box : {m_bookFine.Paytype, m_jourFine.Paytype})
        connect(box, &QComboBox::currentIndexChanged, this, &TReturnEditFrm::ExplainLater);
    connect(returnBooks, &QPushButton::clicked, this, &TReturnEditFrm::saveBooks);
    connect(returnJournals, &QPushButton::clicked, this, &TReturnEditFrm::saveJournals);
}

TReturnEditFrm::~TReturnEditFrm() = default;

TReturnEditFrm* TReturnEditFrm::Execute(QWidget* parent)
{
    auto* form = new TReturnEditFrm(parent);
    form->show();
    form->ReaderPart()->Edit()->setFocus();
    return form;
}

TReturnEditFrm::TFineBox TReturnEditFrm::addFineBox(const TTabPage& tab, int number)
{
    TFineBox box;
    QWidget* page = tab.Page;
    box.Total = new TlwLabel(page);
    box.Total->setObjectName(u"txtOverfund%1"_s.arg(number));
    box.Total->setMinimumWidth(60);
    QFont bold = box.Total->font();
    bold.setBold(true);
    box.Total->setFont(bold);
    box.Paytype = new TLookupComboBox(page);
    box.Paytype->setObjectName(u"edtPaymethod%1"_s.arg(number));
    box.Paytype->LoadPaymentTypes(true);
    // Starts with no pay type chosen, so paytype() asks for one when a fine is due.
    box.Paytype->setCurrentIndex(-1);
    box.Paytype->setMinimumWidth(120);
    box.Note = new TlwEdit(page);
    box.Note->setObjectName(u"edtFinenote%1"_s.arg(number));
    box.Note->setMinimumWidth(150);
    tab.Controls->addWidget(new QLabel(u"超期罚款"_s, page));
    tab.Controls->addWidget(box.Total);
    tab.Controls->addSpacing(8);
    tab.Controls->addWidget(new QLabel(u"支付方式"_s, page));
    tab.Controls->addWidget(box.Paytype);
    tab.Controls->addSpacing(8);
    tab.Controls->addWidget(new QLabel(u"超期备注"_s, page));
    tab.Controls->addWidget(box.Note, 1);
    tab.Controls->addSpacing(8);
    return box;
}

void TReturnEditFrm::showTotal(const TFineBox& box, const TLwDataSet& rows)
{
    // A set that is not active counts as no fine. For example, fines of 1.50 and 2 show as 3.50,
    // and the pay type box is enabled only when the total is above zero.
    const double total = rows.Active() ? ColumnTotal(rows, u"Overfund"_s) : 0.0;
    box.Total->SetText(QString::number(total, 'f', 2));
    box.Paytype->setEnabled(total > 0);
}

void TReturnEditFrm::ListLoans(const RReader& reader)
{
    RunGuarded([&] {
        const TWaitCursor wait;
        ListLoansInto(*m_books, TItemKind::Book, reader.Id);
        ListLoansInto(*m_journals, TItemKind::Journal, reader.Id);
    });
    // The totals are refreshed after the guarded block, so they are shown even when listing fails.
    showTotal(m_bookFine, *m_books->DataSet());
    showTotal(m_jourFine, *m_journals->DataSet());
}

RExplainLines TReturnEditFrm::Explanation() const
{
    // Tab 0 is the book tab; the explanation follows the visible tab and its own fine box.
    const bool books = Tabs()->currentIndex() == 0;
    const TFineBox& box = books ? m_bookFine : m_jourFine;
    const TCirculationPolicy policy = TCirculationPolicy::Load();
    // Paying from the deposit is true only when the chosen code equals PayFromDeposit. No choice
    // gives a null code, and so false.
    return policy.ExplainReturns(
        ReaderFacts(policy, ReaderPart()->Reader().Id), books ? TItemKind::Book : TItemKind::Journal, Clock::Now(),
        books ? ExplainRows(*m_books->DataSet(), u"BookName"_s, u"ShldReturnDate"_s, u"BookPrice"_s)
              : ExplainRows(*m_journals->DataSet(), u"JourName"_s, u"ShldRetDate"_s, u"JourPrice"_s),
        box.Paytype->Code() == QVariant(int(PayFromDeposit)));
}

int TReturnEditFrm::paytype(const TFineBox& box)
{
    const QVariant code = box.Paytype->Code();
    // An enabled box means the tab has a fine, so a missing choice stops the save with a prompt,
    // and -1 tells the caller to return. Example: a total of 4.00 with nothing chosen gives -1; a
    // total of 0.00 with nothing chosen gives 0.
    if (box.Paytype->isEnabled() && code.isNull()) {
        InfoBox(u"请选择罚款支付方式!"_s);
        box.Paytype->setFocus();
        return -1;
    }
    return code.isNull() ? 0 : code.toInt();
}

void TReturnEditFrm::saveBooks()
{
    // Checked before the rows are read, so a missing pay type leaves the list and the database
    // untouched.
    const int paid = paytype(m_bookFine);
    if (paid < 0)
        return;
    RBookReturns rows;
    m_books->GetRows(rows);
    // The payment is stamped on the copied rows between GetRows and SaveRows, so the saved rows
    // carry the pay type and note.
    TBookReturnSet::SetPayment(rows, paid, m_bookFine.Note->text());
    if (RunSave([&](QString& message) { return TBookReturnSet::SaveRows(rows, message); }))
        saved(m_bookFine, *m_books->DataSet(), *m_journals->DataSet());
}

void TReturnEditFrm::saveJournals()
{
    const int paid = paytype(m_jourFine);
    if (paid < 0)
        return;
    RJourReturns rows;
    m_journals->GetRows(rows);
    TJourReturnSet::SetPayment(rows, paid, m_jourFine.Note->text());
    if (RunSave([&](QString& message) { return TJourReturnSet::SaveRows(rows, message); }))
        saved(m_jourFine, *m_journals->DataSet(), *m_books->DataSet());
}

// After a save the saved tab's fine is cleared; the reader stays while the other tab still lists
// its loans.
void TReturnEditFrm::saved(const TFineBox& box, TLwDataSet& rows, const TLwDataSet& others)
{
    Saved(rows, others);
    // The note and pay type are reset, and the total is recomputed from the saved list as Saved
    // left it.
    box.Note->clear();
    box.Paytype->setCurrentIndex(-1);
    showTotal(box, rows);
}
