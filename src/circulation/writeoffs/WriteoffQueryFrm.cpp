/*
 * Builds a two-tab window with one page for book write-offs and one for journal write-offs, both
 * made by the same page builder. Each page pairs a filter panel with a grid bound to that page's
 * own query object. The panels and grids sit in two-slot arrays indexed by indexOf, and the tab
 * bar switches the stacked pages. A find click has the panel write its values into the query's
 * condition object and then runs the search. A print click hands the query's rows and its
 * condition data set to the report chooser.
 */
#include "circulation/writeoffs/WriteoffQueryFrm.h"

#include "reports/chooser/ProjRep.h"

#include "app/MessageHelpers.h"
#include "app/shell/Commands.h"
#include "circulation/desk/PendingGrid.h"
#include "circulation/writeoffs/WriteoffFilterPanel.h"
#include "grids/LwDBGrid.h"
#include "holdings/lookups/Uis.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Circulation::TItemKind;

namespace {

// Grid layout ids for the two pages, passed to SetLayoutId as they are.
constexpr int BookLayout = 1020;
constexpr int JourLayout = 1028;

// Slot in m_grids and m_panels: Book gives 0 and Journal gives 1. This matches the order in which
// the constructor adds the tabs and pages, so tab index, page index and array slot always agree.
int indexOf(TItemKind kind)
{
    return kind == TItemKind::Journal ? 1 : 0;
}

// The two panels read alike; the journal tab keeps the book tab's captions.
QList<TWriteoffFilterPanel::TFilter> filtersOf(TItemKind kind)
{
    using K = TWriteoffFilterPanel::TKind;
    // Any kind other than Book falls through to the journal list. Only the Reader row carries a
    // fifth entry, a button name, and buildPage connects that button through ReaderButton().
    if (kind == TItemKind::Book)
        return {
            {u"注销日期"_s, K::Date, u"edtBookOffdate1"_s, u"Offdate1"_s, {}},
            {u"截止"_s, K::Date, u"edtBookOffdate2"_s, u"Offdate2"_s, {}},
            {u"注销经办"_s, K::Operators, u"edtBookOffman1"_s, u"Offman"_s, {}},
            {u"读者"_s, K::Reader, u"edtBookoffReader1"_s, u"ReaderId"_s, u"btnWareClass1"_s},
            {u"图书编号"_s, K::Text, u"edtBookCode1"_s, u"BookCode"_s, {}},
            {u"图书名称"_s, K::Text, u"edtBookName1"_s, u"BookName"_s, {}},
            {u"图书价格"_s, K::Number, u"edtBookPrice1"_s, u"BookPrice1"_s, {}},
            {u"至"_s, K::Number, u"edtBookPrice2"_s, u"BookPrice2"_s, {}},
            {u"罚款金额"_s, K::Number, u"edtBookFine1"_s, u"Finefund1"_s, {}},
            {u"至"_s, K::Number, u"edtBookFine2"_s, u"Finefund2"_s, {}},
            {u"读者编号"_s, K::Text, u"edtBookReaderCode1"_s, u"ReaderCode"_s, {}},
            {u"读者部门"_s, K::Departments, u"edtBookReaderDept1"_s, u"ReaderDept"_s, {}},
            {u"注销原因"_s, K::Text, u"edtBookoffReason1"_s, u"Offreason"_s, {}},
            {u"罚金支付"_s, K::PayTypes, u"edtBookFinetype1"_s, u"FinetypeId"_s, {}},
        };
    return {
        {u"注销日期"_s, K::Date, u"edtJourOffdate1"_s, u"Offdate1"_s, {}},
        {u"截止"_s, K::Date, u"edtJourOffdate2"_s, u"Offdate2"_s, {}},
        {u"注销经办"_s, K::Operators, u"edtJourOffman1"_s, u"Offman"_s, {}},
        {u"读者"_s, K::Reader, u"edtJouroffReader1"_s, u"ReaderId"_s, u"Button4"_s},
        {u"图书编号"_s, K::Text, u"edtJourCode1"_s, u"JourCode"_s, {}},
        {u"图书名称"_s, K::Text, u"edtJourName1"_s, u"JourName"_s, {}},
        {u"图书价格"_s, K::Number, u"edtJourPrice1"_s, u"JourPrice1"_s, {}},
        {u"至"_s, K::Number, u"edtJourPrice2"_s, u"JourPrice2"_s, {}},
        {u"罚款金额"_s, K::Number, u"edtJourfine1"_s, u"Finefund1"_s, {}},
        {u"至"_s, K::Number, u"edtJourfine2"_s, u"Finefund2"_s, {}},
        {u"读者编号"_s, K::Text, u"edtJourReaderCode1"_s, u"ReaderCode"_s, {}},
        {u"读者部门"_s, K::Departments, u"edtJourReaderDept1"_s, u"ReaderDept"_s, {}},
        {u"注销原因"_s, K::Text, u"edtJouroffReason1"_s, u"Offreason"_s, {}},
        {u"罚金支付"_s, K::PayTypes, u"edtJourFinetype1"_s, u"FinetypeId"_s, {}},
    };
}

// Auto-default is turned off so the button is never made the default button that Enter presses.
QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The queries are created in the initializer list because buildPage binds each grid to
// Query(kind)->DataSet(). Building a page before m_books and m_jours exist would dereference a
// null pointer.
TWriteoffQueryFrm::TWriteoffQueryFrm(QWidget* parent)
    : TWinFrm(parent), m_books(std::make_unique<TBookOffQuery>()), m_jours(std::make_unique<TJouroffQuery>())
{
    setObjectName(u"WriteoffQueryFrm"_s);
    setWindowTitle(u"注销记录"_s);
    resize(1100, 680);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(u"TabControl1"_s);
    m_tabs->addTab(u"图书注销记录"_s);
    m_tabs->addTab(u"期刊注销记录"_s);
    m_tabs->setExpanding(false);

    // m_pages must exist before buildPage runs, since each page is created with m_pages as its
    // parent.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildPage(TItemKind::Book));
    m_pages->addWidget(buildPage(TItemKind::Journal));
    // Connected only after both pages are added, so a tab change always finds its page.
    connect(m_tabs, &QTabBar::currentChanged, this, &TWriteoffQueryFrm::TabControl1Change);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);
}

// The member queries are destroyed before the base widget deletes its child grids. Without this
// loop, the grids would briefly point at data sets that are already gone.
TWriteoffQueryFrm::~TWriteoffQueryFrm()
{
    // The grids read the queries' rows until they go.
    for (TlwDBGrid* grid : m_grids)
        grid->SetDataSet(nullptr);
}

// Fills the slot of m_panels and m_grids for this kind. The constructor relies on those slots
// being set before any click handler runs.
QWidget* TWriteoffQueryFrm::buildPage(TItemKind kind)
{
    const bool book = kind == TItemKind::Book;
    auto* page = new QWidget(m_pages);
    page->setObjectName(book ? u"TabSheet1"_s : u"TabSheet2"_s);

    auto* panel = new TWriteoffFilterPanel(filtersOf(kind), 4, page);
    panel->setObjectName(book ? u"Panel1"_s : u"Panel2"_s);
    m_panels[indexOf(kind)] = panel;

    QGridLayout* grid = panel->Grid();
    // The buttons start at the panel's first free grid column. Find and reset are stacked in that
    // column, and print (plus the book-only function button) goes in the next one. Stretching the
    // column after them keeps the buttons packed against the filters.
    const int column = panel->FreeColumn();
    QPushButton* find = button(panel, book ? u"SpeedButton1"_s : u"Button2"_s, u"查找"_s);
    QPushButton* clear = button(panel, book ? u"btnClear1"_s : u"btnClear2"_s, u"重置"_s);
    QPushButton* print = button(panel, book ? u"Button5"_s : u"Button3"_s, u"打印..."_s);
    grid->addWidget(find, 0, column);
    grid->addWidget(clear, 1, column);
    grid->addWidget(print, 0, column + 1);
    // Only the book page gets the function button. On the journal page m_functions is not set, and
    // Button1Click always uses the book grid.
    if (book) {
        m_functions = button(panel, u"Button1"_s, u"功能 ▼"_s);
        grid->addWidget(m_functions, 1, column + 1);
        connect(m_functions, &QPushButton::clicked, this, &TWriteoffQueryFrm::Button1Click);
    }
    grid->setColumnStretch(column + 2, 1);

    auto* list = new TlwDBGrid(page);
    list->setObjectName(book ? u"DBGrid1"_s : u"DBGrid2"_s);
    list->SetDataSet(Query(kind)->DataSet());
    // The book page uses BookLayout (1020) and the journal page JourLayout (1028).
    list->SetLayoutId(book ? BookLayout : JourLayout);
    m_grids[indexOf(kind)] = list;

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->addWidget(list, 1);

    if (book) {
        connect(find, &QPushButton::clicked, this, &TWriteoffQueryFrm::SpeedButton1Click);
        connect(clear, &QPushButton::clicked, this, &TWriteoffQueryFrm::btnClear1Click);
        connect(print, &QPushButton::clicked, this, &TWriteoffQueryFrm::Button5Click);
        connect(panel->ReaderButton(), &QPushButton::clicked, this, &TWriteoffQueryFrm::btnWareClass1Click);
    } else {
        connect(find, &QPushButton::clicked, this, &TWriteoffQueryFrm::Button2Click);
        connect(clear, &QPushButton::clicked, this, &TWriteoffQueryFrm::btnClear2Click);
        connect(print, &QPushButton::clicked, this, &TWriteoffQueryFrm::Button3Click);
        connect(panel->ReaderButton(), &QPushButton::clicked, this, &TWriteoffQueryFrm::Button4Click);
    }
    return page;
}

// The window is shown maximized with empty grids, because nothing is searched until a find button
// is clicked.
TWriteoffQueryFrm* TWriteoffQueryFrm::ShowWriteoffQuery(QWidget* parent)
{
    auto* window = new TWriteoffQueryFrm(parent);
    window->showMaximized();
    return window;
}

// Any index other than 1, including -1 for an empty tab bar, counts as Book.
TItemKind TWriteoffQueryFrm::CurrentKind() const
{
    return m_tabs->currentIndex() == 1 ? TItemKind::Journal : TItemKind::Book;
}

TWriteoffQuery* TWriteoffQueryFrm::Query(TItemKind kind) const
{
    if (kind == TItemKind::Journal)
        return m_jours.get();
    return m_books.get();
}

TlwDBGrid* TWriteoffQueryFrm::Grid(TItemKind kind) const
{
    return m_grids[indexOf(kind)];
}

TWriteoffFilterPanel* TWriteoffQueryFrm::Panel(TItemKind kind) const
{
    return m_panels[indexOf(kind)];
}

// Index 1 shows the journal page; any other index, -1 included, shows the book page.
void TWriteoffQueryFrm::TabControl1Change(int index)
{
    m_pages->setCurrentIndex(index == 1 ? 1 : 0);
}

// Apply fills the query's shared condition object from the panel. If Apply returns false, the
// search is skipped and the grid keeps its previous rows.
void TWriteoffQueryFrm::search(TItemKind kind)
{
    TWriteoffQuery* query = Query(kind);
    if (!Panel(kind)->Apply(*query->Where()))
        return;
    // The TWaitCursor lives inside the lambda, so the wait cursor lasts exactly as long as
    // query->Search().
    RunGuarded([query] {
        const TWaitCursor wait;
        query->Search();
    });
}

void TWriteoffQueryFrm::print(TItemKind kind, int reportGroup)
{
    TWriteoffQuery* query = Query(kind);
    // The report receives two data sets: the query's result rows and the condition data set that
    // the last search was built from.
    TProjRep::PrintReport({query->DataSet(), query->Where()->DataSet()}, reportGroup, this);
}

void TWriteoffQueryFrm::SpeedButton1Click()
{
    search(TItemKind::Book);
}

void TWriteoffQueryFrm::Button2Click()
{
    search(TItemKind::Journal);
}

void TWriteoffQueryFrm::Button1Click()
{
    // The popup menu of the book grid opens anchored at the function button.
    Grid(TItemKind::Book)->PopupButtonClick(m_functions);
}

void TWriteoffQueryFrm::btnWareClass1Click()
{
    Panel(TItemKind::Book)->ReaderBox()->PickReader();
}

void TWriteoffQueryFrm::Button4Click()
{
    Panel(TItemKind::Journal)->ReaderBox()->PickReader();
}

void TWriteoffQueryFrm::btnClear1Click()
{
    Panel(TItemKind::Book)->Clear();
}

void TWriteoffQueryFrm::btnClear2Click()
{
    Panel(TItemKind::Journal)->Clear();
}

void TWriteoffQueryFrm::Button5Click()
{
    // The book list prints with report group 1003, and Button3Click prints the journal list with
    // group 1005.
    print(TItemKind::Book, BookReportGroup);
}

void TWriteoffQueryFrm::Button3Click()
{
    print(TItemKind::Journal, JourReportGroup);
}
