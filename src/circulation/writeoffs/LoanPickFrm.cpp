/*
 * A non-modal picker of open loans. The two public constructors choose a book or journal loan
 * query and keep the matching callback. The private constructor filters the query to loans neither
 * returned nor written off (of one item when an id is given), binds the grid to it and searches.
 * On "确定" or a double click, the current row is read into a loan record and handed to whichever
 * callback is set, and the window closes, deleting itself, only when that callback returns true.
 */
#include "circulation/writeoffs/LoanPickFrm.h"

#include "circulation/desk/PendingGrid.h"
#include "data/sets/LwDataSet.h"
#include "grids/LwDBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Ids of the stored grid column layouts, one per kind.
constexpr int BookLayout = 1015;
constexpr int JourLayout = 1026;

} // namespace

TLoanPickFrm::TLoanPickFrm(const QVariant& bookId, TOnBookLoan onPick, QWidget* owner)
    : TLoanPickFrm(std::make_unique<TBookLoanQuery>(), bookId, owner)
{
    // The delegating constructor has already searched before the callback is stored, which is fine
    // because only BitBtn1Click reads it.
    m_onBook = std::move(onPick);
}

TLoanPickFrm::TLoanPickFrm(const QVariant& jourId, TOnJourLoan onPick, QWidget* owner)
    : TLoanPickFrm(std::make_unique<TJourLoanQuery>(), jourId, owner)
{
    m_onJour = std::move(onPick);
}

TLoanPickFrm::TLoanPickFrm(std::unique_ptr<TLoanQuery> query, const QVariant& itemId, QWidget* owner)
    : TaFrm(owner), m_query(std::move(query))
{
    // The kind comes from the query, so a book query picks the book heading, id column and layout.
    const bool book = m_query->Kind() == TLoanKind::Book;
    setObjectName(u"LoanPickFrm"_s);
    setWindowTitle(u"选择"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    SetPosition(TPosition::CenterOwner);

    // A copy already back on the shelf or already written off has no reader to charge.
    TLoanWhere* where = m_query->Where();
    where->SetCondition(u"IsReturn"_s, false);
    where->SetCondition(u"IsWriteoff"_s, false);
    // A null id adds no item condition, so every open loan of the kind is listed.
    if (!itemId.isNull())
        where->SetCondition(book ? u"BookId"_s : u"JourId"_s, itemId.toInt());

    m_heading = new QLabel(book ? u"请选择注销图书的相关读者信息"_s : u"请选择注销期刊的相关读者信息"_s, this);
    m_heading->setObjectName(u"Label1"_s);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);

    m_grid = new TlwDBGrid(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->SetDataSet(m_query->DataSet());
    const int layoutId = book ? BookLayout : JourLayout;
    m_grid->SetLayoutId(layoutId);
    // LoadLayout returns false when no layout is stored. In that case each Search fits the columns
    // to their content.
    m_fitColumns = !m_grid->LoadLayout(layoutId);

    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"BitBtn1"_s);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"BitBtn2"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {ok, cancel}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(80);
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_heading);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(860, 420);

    connect(ok, &QPushButton::clicked, this, &TLoanPickFrm::BitBtn1Click);
    connect(m_grid, &TLwGrid::DblClick, this, &TLoanPickFrm::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    Search();
}

TLoanPickFrm::~TLoanPickFrm()
{
    // The grid reads the query's rows until it goes.
    m_grid->SetDataSet(nullptr);
}

void TLoanPickFrm::Search()
{
    RunGuarded([this] {
        const TWaitCursor wait;
        m_query->Search();
        if (m_fitColumns)
            FitGridColumns(*m_grid);
    });
}

void TLoanPickFrm::BitBtn1Click()
{
    const TLwDataSet* rows = m_query->DataSet();
    // An inactive or empty data set has no current row to hand over.
    if (!rows->Active() || rows->RecordCount() == 0)
        return;
    bool taken = false;
    // `taken` stays false unless a callback ran and returned true, so a refused loan keeps the
    // picker open for another choice.
    RunGuarded([&] {
        if (m_onBook) {
            RBookLoan loan;
            // Only the book constructor sets m_onBook, and it created a TBookLoanQuery, so this
            // cast matches the query's real type.
            static_cast<TBookLoanQuery*>(m_query.get())->GetRow(loan);
            taken = m_onBook(loan);
        } else if (m_onJour) {
            RJourLoan loan;
            static_cast<TJourLoanQuery*>(m_query.get())->GetRow(loan);
            taken = m_onJour(loan);
        }
    });
    if (taken)
        close();
}
