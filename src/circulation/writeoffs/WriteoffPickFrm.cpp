/*
 * Modal picker for recorded write-offs of one kind. A public constructor takes a book or journal
 * callback, creates the matching query and delegates to the private constructor, which builds the
 * filter panel, grid and buttons around that query's data set. The first show searches with no
 * conditions, and "查找" applies the panel's conditions to the query's Where and searches again.
 * "确定" or a double click reads the current row into a record of the query's kind and passes it to
 * the stored callback. The dialog is accepted only when that callback returns true, which is what
 * Pick reports.
 */
#include "circulation/writeoffs/WriteoffPickFrm.h"

#include "circulation/desk/PendingGrid.h"
#include "circulation/writeoffs/WriteoffFilterPanel.h"
#include "data/sets/LwDataSet.h"
#include "grids/LwDBGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Circulation::TItemKind;

namespace {

// Grid layout ids, one per kind; the constructor passes the matching one to both SetLayoutId and
// LoadLayout.
constexpr int BookLayout = 1017;
constexpr int JourLayout = 1027;

// Builds seven filter fields. The two date bounds and the two reader fields are shared, while the
// code, ISBN/ISSN and name fields take book or journal names. Each entry gives a caption, an input
// kind and two names.
QList<TWriteoffFilterPanel::TFilter> filtersOf(TItemKind kind)
{
    using K = TWriteoffFilterPanel::TKind;
    const bool book = kind == TItemKind::Book;
    return {
        {u"注销日期"_s, K::Date, u"edtOffdate1"_s, u"Offdate1"_s, {}},
        {u"截止"_s, K::Date, u"edtOffdate2"_s, u"Offdate2"_s, {}},
        {book ? u"图书编号"_s : u"期刊编号"_s,
         K::Text,
         book ? u"edtBookCode1"_s : u"edtJourCode1"_s,
         book ? u"BookCode"_s : u"JourCode"_s,
         {}},
        {book ? u"ISBN"_s : u"ISSN"_s,
         K::Text,
         book ? u"edtBookISBN1"_s : u"edtJourISSN1"_s,
         book ? u"BookISBN"_s : u"JourISSN"_s,
         {}},
        {book ? u"图书名称"_s : u"期刊名称"_s,
         K::Text,
         book ? u"edtBookName1"_s : u"edtJourName1"_s,
         book ? u"BookName"_s : u"JourName"_s,
         {}},
        {u"读者编号"_s, K::Text, u"edtReaderCode1"_s, u"ReaderCode"_s, {}},
        {u"读者姓名"_s, K::Text, u"edtReaderName1"_s, u"ReaderName"_s, {}},
    };
}

} // namespace

TWriteoffPickFrm::TWriteoffPickFrm(TOnBookOff onPick, QWidget* parent)
    : TWriteoffPickFrm(std::make_unique<TBookOffQuery>(), parent)
{
    // A form only ever has one of m_onBook and m_onJour set, and it matches the query type created
    // above. BitBtn1Click's static_cast relies on that pairing.
    m_onBook = std::move(onPick);
}

TWriteoffPickFrm::TWriteoffPickFrm(TOnJouroff onPick, QWidget* parent)
    : TWriteoffPickFrm(std::make_unique<TJouroffQuery>(), parent)
{
    m_onJour = std::move(onPick);
}

TWriteoffPickFrm::TWriteoffPickFrm(std::unique_ptr<TWriteoffQuery> query, QWidget* parent)
    : TaFrm(parent), m_query(std::move(query))
{
    const bool book = m_query->Kind() == TItemKind::Book;
    setObjectName(u"WriteoffPickFrm"_s);
    setWindowTitle(book ? u"选择图书注销记录"_s : u"选择期刊注销记录"_s);
    setModal(true);
    SetPosition(TPosition::CenterOwner);

    m_panel = new TWriteoffFilterPanel(filtersOf(m_query->Kind()), 4, this);
    m_panel->setObjectName(u"Panel1"_s);
    auto* find = new QPushButton(u"查找"_s, m_panel);
    find->setObjectName(u"Button1"_s);
    find->setAutoDefault(false);
    find->setMinimumWidth(80);
    // The find button takes the first free column of row 0, and the column after it stretches so
    // the filter fields stay packed to the left.
    m_panel->Grid()->addWidget(find, 0, m_panel->FreeColumn());
    m_panel->Grid()->setColumnStretch(m_panel->FreeColumn() + 1, 1);

    m_grid = new TlwDBGrid(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->SetDataSet(m_query->DataSet());
    const int layoutId = book ? BookLayout : JourLayout;
    m_grid->SetLayoutId(layoutId);
    // When no stored layout exists, the columns are fitted to their content after each search
    // instead.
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
    layout->addWidget(m_panel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(960, 520);

    connect(find, &QPushButton::clicked, this, &TWriteoffPickFrm::Button1Click);
    connect(ok, &QPushButton::clicked, this, &TWriteoffPickFrm::BitBtn1Click);
    connect(m_grid, &TLwGrid::DblClick, this, &TWriteoffPickFrm::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TWriteoffPickFrm::~TWriteoffPickFrm()
{
    // Derived members are destroyed before the base class deletes its child widgets, so m_query
    // and its data set go away while the grid still exists. Detaching here keeps the grid from
    // pointing at a destroyed data set.
    m_grid->SetDataSet(nullptr);
}

bool TWriteoffPickFrm::Pick(TOnBookOff onPick, QWidget* parent)
{
    TWriteoffPickFrm form(std::move(onPick), parent);
    // Accepted only comes from BitBtn1Click after the callback took a record, so cancelling or
    // closing the dialog gives false.
    return form.exec() == QDialog::Accepted;
}

bool TWriteoffPickFrm::Pick(TOnJouroff onPick, QWidget* parent)
{
    TWriteoffPickFrm form(std::move(onPick), parent);
    return form.exec() == QDialog::Accepted;
}

void TWriteoffPickFrm::showEvent(QShowEvent* event)
{
    TaFrm::showEvent(event);
    // every write-off of the kind, once, as the picker opens
    if (m_searched)
        return;
    m_searched = true;
    search();
}

void TWriteoffPickFrm::search()
{
    RunGuarded([this] {
        const TWaitCursor wait;
        m_query->Search();
        if (m_fitColumns)
            FitGridColumns(*m_grid);
    });
}

void TWriteoffPickFrm::Button1Click()
{
    // When Apply returns false, no search runs and the grid keeps its current rows.
    if (m_panel->Apply(*m_query->Where()))
        search();
}

void TWriteoffPickFrm::BitBtn1Click()
{
    const TLwDataSet* rows = m_query->DataSet();
    // An unopened or empty result has nothing to hand over, so the click does nothing.
    if (!rows->Active() || rows->IsEmpty())
        return;
    bool taken = false;
    RunGuarded([&] {
        if (m_onBook) {
            RBookOff record;
            // The cast matches the query created by the same public constructor that set m_onBook.
            static_cast<TBookOffQuery*>(m_query.get())->GetRow(record);
            taken = m_onBook(record);
        } else if (m_onJour) {
            RJouroff record;
            static_cast<TJouroffQuery*>(m_query.get())->GetRow(record);
            taken = m_onJour(record);
        }
    });
    // When the callback returns false, the picker stays open for another choice.
    if (taken)
        accept();
}
