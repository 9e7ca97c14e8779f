/*
 * Builds the generic list window: a grid bound to the data set of the list it owns, under a
 * toolbar whose buttons call the list's Add, Edit, Delete, Refresh, Import and Print, plus the
 * grid's export menu, sort command and settings popup. The grid's layout is loaded from layoutId,
 * which is also stored as the grid's tag. ShowPublishers and ShowReaderskinds each build a window
 * over a fresh list, show it modelessly and return at once.
 */
#include "holdings/lookups/InfoListFrm.h"

#include "grids/LwGridcx.h"
#include "holdings/lookups/InfoLists.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// m_list is moved in before the body runs, so m_list->DataSet() is already valid when the grid is
// bound to it.
TInfoListFrm::TInfoListFrm(std::unique_ptr<IViewList> list, const QString& caption, int layoutId, QWidget* parent)
    : TWinFrm(parent), m_list(std::move(list))
{
    setObjectName(u"InfoListFrm"_s);
    setWindowTitle(caption);
    resize(720, 480);

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_grid = new TlwGridcx(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    // The data set belongs to m_list, so the grid only points into it.
    m_grid->SetDataSet(m_list->DataSet());
    m_grid->SetTag(layoutId);
    m_grid->LoadLayout(layoutId);

    tools->addAction(u"添加"_s, this, [this] { m_list->Add(this); });
    tools->addAction(u"修改"_s, this, [this] { m_list->Edit(this); });
    tools->addAction(u"删除"_s, this, [this] { m_list->Delete(this); });
    tools->addAction(u"刷新"_s, this, [this] { m_list->Refresh(); });
    // The rows are requeried only when Import reports success, so a refused or cancelled import
    // leaves the grid as it was.
    tools->addAction(u"导入"_s, this, [this] {
        if (m_list->Import(this))
            m_list->Refresh();
    });
    auto* exportButton = new QToolButton(tools);
    exportButton->setText(u"导出"_s);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setObjectName(u"btnExport1"_s);
    exportButton->setMenu(m_grid->NewExportMenu(TLwGrid::TExportCaptions::Short));
    tools->addWidget(exportButton);
    tools->addAction(u"打印"_s, this, [this] { m_list->Print(this); });
    tools->addAction(u"排序"_s, m_grid, &TLwGrid::SortClick);
    auto* settings = new QToolButton(tools);
    settings->setText(u"设置"_s);
    // The settings button is passed along so the grid's popup opens at it.
    connect(settings, &QToolButton::clicked, this, [this, settings] { m_grid->PopupButtonClick(settings); });
    tools->addWidget(settings);
    tools->addSeparator();
    tools->addAction(u" 退出 "_s, this, &TInfoListFrm::close);

    // A double click does the same as 修改.
    connect(m_grid, &TLwGrid::DblClick, this, [this] { m_list->Edit(this); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_grid, 1);
}

// m_list is destroyed right after this body, while the grid, a child widget, is deleted later by
// the base destructor. Without the unhook, the grid would outlive the rows it points at.
TInfoListFrm::~TInfoListFrm()
{
    // The grid reads the list's rows until it goes.
    m_grid->SetDataSet(nullptr);
}

// The caller gets the window pointer, but the call does not wait for the window to close.
TInfoListFrm* TInfoListFrm::ShowPublishers(QWidget* parent)
{
    Q_UNUSED(parent)
    auto* window = new TInfoListFrm(std::make_unique<TPublisherList>(), u"出版社"_s, 1030);
    window->show();
    return window;
}

TInfoListFrm* TInfoListFrm::ShowReaderskinds(QWidget* parent)
{
    Q_UNUSED(parent)
    auto* window = new TInfoListFrm(std::make_unique<TReaderskindList>(), u"读者类别"_s, 1005);
    window->show();
    return window;
}
