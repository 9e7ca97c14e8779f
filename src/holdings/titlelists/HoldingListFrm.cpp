/*
 * Builds and drives a title list window, with a catalog tree panel beside a keyword row and a
 * multi-select grid bound to the list's data set, all under a toolbar of list commands. Each
 * search path rewrites the conditions of the list's holding set and then calls search, which runs
 * under the wait cursor and drops EAbort. The three paths are a tree class, the keyword and the
 * advanced dialog. Toolbar and double-click commands go to the owned THoldingListBase. As the
 * setup says, the tree is filled either inside the constructor or once, queued after the first
 * show.
 */
#include "holdings/titlelists/HoldingListFrm.h"

#include "app/controls/LwEdit.h"
#include "data/DbError.h"
#include "grids/LwDBGrid.h"
#include "holdings/catalog/CatalogEditFrm.h"
#include "holdings/catalog/CatalogTree.h"
#include "holdings/titlelists/HoldingList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The wait cursor for the length of one search.
class TBusy
{
public:
    // Sets the override cursor on construction and restores it in the destructor, so the cursor
    // comes back even when the guarded call throws. Copying is deleted so each set is matched by
    // one restore.
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;
};

} // namespace

// The widgets are built in dependency order. The grid and tree panel must exist before
// buildToolbar, which uses m_grid's sort and menus and m_treePanel's visibility. The tree signal
// is connected before any reload, so a class change emitted while reloading already reaches
// ClassSearch.
THoldingListFrm::THoldingListFrm(std::unique_ptr<THoldingListBase> list, TSetup setup, QWidget* parent)
    : TWinFrm(parent), m_list(std::move(list)), m_setup(std::move(setup))
{
    setObjectName(m_setup.ObjectName);
    m_list->SetReportGroup(m_setup.ReportGroup);
    setWindowTitle(m_setup.Caption);
    resize(800, 600);
    move(20, 20);

    m_grid = new TlwDBGrid(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->SetDataSet(m_list->DataSet());
    m_grid->SetTag(m_setup.LayoutId);
    m_grid->SetLayoutId(m_setup.LayoutId);
    // When no saved layout exists for this id, the columns get default widths from fitColumns.
    if (!m_grid->LoadLayout(m_setup.LayoutId))
        fitColumns();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Multiple selection lets Print hand several bookmarks to the list.
    m_grid->SetMultiSelect(true);
    connect(m_grid, &TLwGrid::DblClick, this, [this] { m_list->Edit(this); });

    m_keyword = new TlwEdit(this);
    m_keyword->setObjectName(u"edtKeyword1"_s);
    m_keyword->SetTabOnEnter(false);
    m_keyword->setMaxLength(50);
    m_keyword->setPlaceholderText(u"编号、名称、拼音简码或作者中的文字"_s);
    m_keyword->clear();
    auto* searchButton = new QPushButton(u"搜索一下"_s, this);
    searchButton->setObjectName(u"SearchBtn1"_s);
    auto* findButton = new QPushButton(u"高级..."_s, this);
    findButton->setObjectName(u"FindBtn1"_s);
    connect(m_keyword, &QLineEdit::returnPressed, this, &THoldingListFrm::KeywordSearch);
    connect(searchButton, &QPushButton::clicked, this, &THoldingListFrm::KeywordSearch);
    connect(findButton, &QPushButton::clicked, this, &THoldingListFrm::AdvancedSearch);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(4, 4, 4, 4);
    searchRow->addWidget(m_keyword, 1);
    searchRow->addWidget(searchButton);
    searchRow->addWidget(findButton);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addLayout(searchRow);
    rightLayout->addWidget(m_grid, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(buildTreePanel());
    splitter->addWidget(right);
    // Only the right-hand side grows when the window is resized. The initial 200/600 split adds up
    // to the 800-pixel width set above.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 600});

    buildToolbar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tools);
    layout->addWidget(splitter, 1);

    // The class is handed to the list before the search runs on its code.
    connect(m_tree, &TCatalogTree::ClassChanged, this, [this](const RCatalog& record) {
        m_list->SetNewTitleClass(record);
        ClassSearch(record.Code);
    });
    if (m_setup.TreeAtCreation)
        reloadTree();
}

// m_list is a member and is freed right after this body, while the grid is a child widget that the
// base class destroys later. The grid is therefore detached from the data set first.
THoldingListFrm::~THoldingListFrm()
{
    // The grid reads the list's rows until it goes.
    m_grid->SetDataSet(nullptr);
}

// m_tree is set here and must exist before the constructor connects ClassChanged and before
// reloadTree runs.
QWidget* THoldingListFrm::buildTreePanel()
{
    m_treePanel = new QWidget(this);
    m_treePanel->setObjectName(u"TreePanel1"_s);
    auto* catalog = new QPushButton(u"分类设置..."_s, m_treePanel);
    catalog->setObjectName(u"CatalogBtn1"_s);
    auto* refresh = new QPushButton(u"刷新"_s, m_treePanel);
    refresh->setObjectName(u"TreeRefreshBtn1"_s);
    m_tree = new TCatalogTree(m_treePanel);
    m_tree->setObjectName(u"CatalogTree1"_s);
    // maintenance only: this tree keeps what it shows until "刷新"
    connect(catalog, &QPushButton::clicked, this, [this] { ShowCatalog({}, this); });
    connect(refresh, &QPushButton::clicked, this, [this] {
        TBusy busy;
        m_tree->RefreshKeep();
    });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addWidget(catalog, 1);
    buttons->addWidget(refresh);
    auto* layout = new QVBoxLayout(m_treePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(m_tree, 1);
    return m_treePanel;
}

// These six columns get default widths only when LoadLayout found no saved layout.
void THoldingListFrm::fitColumns()
{
    m_grid->FitDefaultColumns({u"Name"_s, u"CataName"_s, u"Belongs"_s, u"Contents"_s, u"Notes"_s, u"Publisher"_s});
}

// Runs after buildTreePanel and after m_grid exists, since the 分类 toggle, the sort action and both
// drop-down menus refer to them.
void THoldingListFrm::buildToolbar()
{
    m_tools = new QToolBar(this);
    m_tools->setObjectName(u"ToolBar1"_s);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* classes = m_tools->addAction(u"分类"_s);
    classes->setCheckable(true);
    // Checked at start because the tree panel starts visible; toggling the action hides or shows
    // it.
    classes->setChecked(true);
    connect(classes, &QAction::toggled, m_treePanel, &QWidget::setVisible);
    m_tools->addAction(u"添加"_s, this, [this] { m_list->Add(this); });
    m_tools->addAction(u"修改"_s, this, [this] { m_list->Edit(this); });
    m_tools->addAction(u"删除"_s, this, [this] { m_list->Delete(this); });
    m_tools->addAction(u"查找"_s, this, &THoldingListFrm::AdvancedSearch);
    m_tools->addAction(u"排序"_s, m_grid, &TLwGrid::SortClick);
    m_tools->addAction(u"刷新"_s, this, [this] {
        TBusy busy;
        // An EAbort from the refresh is dropped so the action ends quietly; TBusy still restores
        // the cursor.
        try {
            m_list->Refresh();
        } catch (const EAbort&) {
        }
    });
    m_tools->addAction(u"打印"_s, this, [this] {
        // The grid's selected bookmarks are handed over first, so Print works on the rows selected
        // now.
        m_list->SetSelection(m_grid->SelectedBookmarks());
        m_list->Print(this);
    });
    m_tools->addAction(u"导入"_s, this, [this] {
        // The list is refreshed only when Import reports success.
        if (m_list->Import(this))
            m_list->Refresh();
    });
    auto dropDown = [this](const QString& caption, const QString& name, QMenu* menu) {
        auto* button = new QToolButton(m_tools);
        button->setObjectName(name);
        button->setText(caption);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(menu);
        // addWidget returns the widget's QAction. Giving it the caption lets ToolAction find the
        // drop-down buttons too: after trimming, " 设置 " matches a lookup for "设置".
        m_tools->addWidget(button)->setText(caption);
    };
    dropDown(u"导出"_s, u"ExportBtn1"_s, m_grid->NewExportMenu());
    dropDown(u" 设置 "_s, u"SetupBtn1"_s, m_grid->NewSettingsMenu());
    m_tools->addSeparator();
    m_tools->addAction(u"退出"_s, this, &QWidget::close);
}

// Compares trimmed texts and returns the first match, or nullptr when no action has the caption.
QAction* THoldingListFrm::ToolAction(const QString& caption) const
{
    for (QAction* action : m_tools->actions()) {
        if (action->text().trimmed() == caption.trimmed())
            return action;
    }
    return nullptr;
}

void THoldingListFrm::showEvent(QShowEvent* event)
{
    TWinFrm::showEvent(event);
    // Only the first show goes on; showing again after a hide does nothing here.
    if (m_shown)
        return;
    m_shown = true;
    // The tree load is queued to the event loop, so the window appears before the wait cursor and
    // the load begin.
    if (!m_setup.TreeAtCreation)
        QTimer::singleShot(0, this, &THoldingListFrm::reloadTree);
}

// With an empty tree, topLevelItem(0) is nullptr and no item becomes current.
void THoldingListFrm::reloadTree()
{
    TBusy busy;
    m_tree->Reload();
    // selecting the root lists every title
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

// Every search path ends here. Only EAbort is caught, so any other exception from Search reaches
// the caller after TBusy restores the cursor.
void THoldingListFrm::search()
{
    TBusy busy;
    try {
        m_list->HoldingSet().Search();
    } catch (const EAbort&) {
        // the failing statement has been shown; the list stays closed
    }
}

void THoldingListFrm::ClassSearch(const QString& classCode)
{
    // Clearing first keeps conditions from an earlier keyword or advanced search from narrowing
    // the class search.
    THoldingWhere* where = m_list->HoldingSet().Where();
    where->Clear();
    where->SetCondition(u"CataCode"_s, classCode);
    search();
    // Cleared after the new rows arrive, so bookmarks from the previous class are not kept.
    m_grid->clearSelection();
}

void THoldingListFrm::KeywordSearch()
{
    // The conditions are cleared as in ClassSearch, so the keyword search ignores the tree's
    // class. An empty box sets an empty Keyword condition.
    THoldingWhere* where = m_list->HoldingSet().Where();
    where->Clear();
    where->SetCondition(u"Keyword"_s, m_keyword->text());
    search();
}

bool THoldingListFrm::AdvancedSearch()
{
    // The dialog is given the list's own condition object. When it returns false no search runs
    // and the grid keeps its rows.
    if (!THoldingFindFrm::Execute(m_setup.FindCaption, m_setup.FindRows, m_list->HoldingSet().Where(), this))
        return false;
    search();
    return true;
}
