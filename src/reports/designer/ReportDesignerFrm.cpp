/*
 * A designer window for the print template of a TRep. A canvas, a field list, a property panel and
 * a live preview are built around one template editor, m_editor. Every change goes through
 * m_editor and then edited(), which redraws the canvas, reloads the property panel and the command
 * states, and restarts a single-shot timer. When the timer fires, RefreshPreview rebuilds a
 * TReportDocument from the template and the rep's data. The menus and the toolbar share one set of
 * actions, enabled by updateCommands. Save writes back to the rep's stored template by its tag, or
 * offers to add a new one. OpenFile and SaveAs exchange .qrt files, and reject closes only after
 * MayClose has settled unsaved changes.
 */
#include "reports/designer/ReportDesignerFrm.h"

#include "data/DbError.h"
#include "data/Notifier.h"
#include "grids/export/Desktop.h"
#include "reports/chooser/ReportPageView.h"
#include "reports/designer/DesignCanvas.h"
#include "reports/designer/DesignFieldList.h"
#include "reports/designer/DesignProperties.h"
#include "reports/designer/PageSetupFrm.h"
#include "reports/engine/ReportDocument.h"
#include "reports/model/BuiltinTemplates.h"
#include "reports/model/TemplateFile.h"
#include "reports/printing/Rep.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// 96 pixels per inch over 25.4 mm per inch gives about 3.78 pixels per mm at 100%. The zoom list
// scales this, so 150% gives about 5.67.
constexpr double ScreenPixelsPerMm = 96.0 / 25.4;
// This filter is in QFileDialog's ";;" form and is used by OpenFile and the open hook. SaveAs
// passes its own "|"-separated filter to TDesktop::SaveFileName.
const QString FileFilter = u"打印样式文件 (*.qrt);;所有文件 (*)"_s;

// The hook lives in a function-local static, so one hook serves every designer window until
// SetOpenHook replaces it.
TReportDesignerFrm::TOpenHook& openHook()
{
    static TReportDesignerFrm::TOpenHook hook;
    return hook;
}

} // namespace

TReportDesignerFrm::TReportDesignerFrm(TRep& rep, QWidget* parent) : TaFrm(parent), m_rep(rep), m_editor(rep.Template())
{
    setObjectName(u"ReportDesignerFrm"_s);
    SetPosition(TPosition::CenterScreen);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    m_canvas = new TDesignCanvas(m_editor, m_rep.Data(), this);
    m_canvasArea = new QScrollArea(this);
    m_canvasArea->setObjectName(u"CanvasArea1"_s);
    m_canvasArea->setWidget(m_canvas);
    // The canvas is not stretched to the scroll area. It keeps the size set from its sizeHint, so
    // a large page scrolls.
    m_canvasArea->setWidgetResizable(false);
    m_canvasArea->setBackgroundRole(QPalette::Dark);
    m_canvas->resize(m_canvas->sizeHint());

    m_fields = new TDesignFieldList(m_rep.Data(), this);
    m_properties = new TDesignProperties(this);
    auto* propertyArea = new QScrollArea(this);
    propertyArea->setWidget(m_properties);
    propertyArea->setWidgetResizable(true);
    auto* side = new QSplitter(Qt::Vertical, this);
    side->addWidget(m_fields);
    side->addWidget(propertyArea);
    side->setStretchFactor(0, 2);
    side->setStretchFactor(1, 3);
    side->setSizes({260, 520});

    auto* previewPanel = new QWidget(this);
    auto* previewTitle = new QLabel(u"预览 (实际数据)"_s, previewPanel);
    m_previewPage = new QSpinBox(previewPanel);
    m_previewPage->setObjectName(u"PreviewPage1"_s);
    m_previewPage->setPrefix(u"第 "_s);
    m_previewPage->setSuffix(u" 页"_s);
    // The maximum is set by RefreshPreview from the page count of each new preview.
    m_previewPage->setMinimum(1);
    m_previewPages = new QLabel(previewPanel);
    m_previewView = new TReportPageView(previewPanel);
    m_previewArea = new QScrollArea(previewPanel);
    m_previewArea->setWidget(m_previewView);
    m_previewArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_previewArea->setBackgroundRole(QPalette::Dark);
    auto* previewBar = new QHBoxLayout;
    previewBar->addWidget(previewTitle);
    previewBar->addStretch(1);
    previewBar->addWidget(m_previewPage);
    previewBar->addWidget(m_previewPages);
    auto* previewLayout = new QVBoxLayout(previewPanel);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addLayout(previewBar);
    previewLayout->addWidget(m_previewArea, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(side);
    split->addWidget(m_canvasArea);
    split->addWidget(previewPanel);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 1);
    split->setSizes({270, 770, 300});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // buildMenus calls layout(), so it must run after this QVBoxLayout exists. It must also run
    // before the splitter is added, because it adds the toolbar to the layout and the toolbar has
    // to come first, above the splitter.
    buildMenus(this);
    auto* hint =
        new QLabel(u"  拖动对象可移动, 拖动控制点可改变大小, 拖动区域下边可改变区域高度; 方向键微移 (Ctrl: 0.1 mm, "
                   u"Shift: 改变大小); 从左侧字段列表把字段拖到区域中即可打印该字段."_s,
                   this);
    hint->setObjectName(u"Hint1"_s);
    layout->addWidget(split, 1);
    layout->addWidget(hint);

    // Each schedulePreview restarts the timer. A burst of edits therefore builds one preview, 400
    // ms after the last edit.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(400);
    connect(m_previewTimer, &QTimer::timeout, this, &TReportDesignerFrm::RefreshPreview);
    connect(m_previewPage, &QSpinBox::valueChanged, this, &TReportDesignerFrm::showPreviewPage);
    // The canvas reports edits it has already made, so edited is always told that something
    // changed.
    connect(m_canvas, &TDesignCanvas::Edited, this, [this] { edited(true); });
    connect(m_canvas, &TDesignCanvas::SelectionChanged, this, &TReportDesignerFrm::selectionChanged);
    // Once the canvas has placed the pending object, the checked palette action is unchecked so
    // the toolbar no longer shows a kind waiting to be placed.
    connect(m_canvas, &TDesignCanvas::PendingObjectPlaced, this, [this] {
        if (QAction* checked = m_palette->checkedAction())
            checked->setChecked(false);
    });
    // The panel sends back the whole object or band. SetObject's and SetBand's results decide
    // whether edited refreshes anything, so an edit that changes nothing does no work.
    connect(m_properties, &TDesignProperties::ObjectEdited, this,
            [this](RObjectRef ref, const RReportObject& object) { edited(m_editor.SetObject(ref, object)); });
    connect(m_properties, &TDesignProperties::BandEdited, this,
            [this](int band, const RReportBand& settings) { edited(m_editor.SetBand(band, settings)); });
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { AddField(TDesignFieldList::Expression(item)); });

    resize(1340, 820);
    m_canvas->setFocus();
    updateCommands();
    selectionChanged();
    // The preview is built once here. showEvent schedules another build when the window is first
    // shown.
    RefreshPreview();
}

TReportDesignerFrm::~TReportDesignerFrm()
{
    // the page view points at the document
    m_previewView->SetDocument(nullptr);
}

QString TReportDesignerFrm::SaveQuestionText()
{
    return u"打印样式已修改, 是否保存?"_s;
}

QString TReportDesignerFrm::GoneSaveText(const QString& title)
{
    return u"打印样式 \"%1\" 已不存在, 可能已被其他工作站删除.\r\n是否把它保存为本组的一个新打印样式?"_s.arg(title);
}

QString TReportDesignerFrm::BuiltinSaveText(const QString& title)
{
    return u"\"%1\" 是程序内置的打印样式, 不能修改.\r\n是否把它保存为本组的一个新打印样式?"_s.arg(title);
}

// The same QAction objects go into both the menus and the toolbar, so enabling one in
// updateCommands affects both places.
void TReportDesignerFrm::buildMenus(QWidget* host)
{
    auto* bar = new QMenuBar(host);
    layout()->setMenuBar(bar);
    auto* tools = new QToolBar(host);
    tools->setObjectName(u"ToolBar1"_s);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The cast relies on the constructor having set a QVBoxLayout as this window's layout.
    static_cast<QVBoxLayout*>(layout())->addWidget(tools);

    QMenu* file = bar->addMenu(u"文件(&F)"_s);
    QAction* open = file->addAction(u"打开(&O)..."_s, this, [this] { OpenFile(); });
    open->setShortcut(QKeySequence::Open);
    open->setToolTip(u"从 .qrt 文件读入打印样式, 仍保存到当前打印样式"_s);
    m_save = file->addAction(u"保存(&S)"_s, this, [this] { Save(); });
    m_save->setShortcut(QKeySequence::Save);
    QAction* saveAs = file->addAction(u"另存为(&A)..."_s, this, [this] { SaveAs(); });
    saveAs->setToolTip(u"把打印样式写入 .qrt 文件"_s);
    file->addSeparator();
    QAction* page = file->addAction(u"页面设置(&U)..."_s, this, [this] { PageSetup(); });
    file->addSeparator();
    file->addAction(u"关闭(&C)"_s, this, &TReportDesignerFrm::reject);

    QMenu* edit = bar->addMenu(u"编辑(&E)"_s);
    m_undo = edit->addAction(u"撤销(&U)"_s, this, &TReportDesignerFrm::Undo);
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo = edit->addAction(u"重做(&R)"_s, this, &TReportDesignerFrm::Redo);
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    m_delete = edit->addAction(u"删除(&D)"_s, this, &TReportDesignerFrm::DeleteSelection);
    m_delete->setShortcut(QKeySequence::Delete);
    // Select all is limited to the objects of the selected band, and does nothing while no band is
    // selected.
    QAction* all = edit->addAction(u"全选区域中的对象(&L)"_s, this, [this] {
        const int band = m_canvas->SelectedBand();
        if (band < 0)
            return;
        QList<RObjectRef> refs;
        for (int i = 0; i < m_editor.Template().Bands.at(band).Objects.size(); ++i)
            refs << RObjectRef{band, i};
        m_canvas->SetSelection(refs);
    });
    all->setShortcut(QKeySequence::SelectAll);
    QMenu* align = edit->addMenu(u"对齐(&A)"_s);
    // Only the first six entries, the edge and centre alignments, are added to the toolbar.
    // SameWidth and SameHeight appear only in the menu.
    const QList<QPair<QString, TAlignment>> alignments{
        {u"左对齐"_s, TAlignment::Lefts},   {u"水平居中"_s, TAlignment::HCenters}, {u"右对齐"_s, TAlignment::Rights},
        {u"顶端对齐"_s, TAlignment::Tops},  {u"垂直居中"_s, TAlignment::VCenters}, {u"底端对齐"_s, TAlignment::Bottoms},
        {u"同宽"_s, TAlignment::SameWidth}, {u"同高"_s, TAlignment::SameHeight}};
    for (const auto& [caption, how] : alignments) {
        QAction* action = align->addAction(caption, this, [this, how] { AlignSelection(how); });
        action->setToolTip(caption + u" (以第一个选中的对象为准)"_s);
        m_alignActions << action;
    }

    QMenu* insert = bar->addMenu(u"插入(&I)"_s);
    m_palette = new QActionGroup(this);
    // ExclusiveOptional allows at most one action to be checked, and lets a click on the checked
    // action uncheck it so that none is checked.
    m_palette->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const QList<QPair<QString, TObjectKind>> kinds{{u"文本"_s, TObjectKind::Text},
                                                   {u"线条"_s, TObjectKind::Line},
                                                   {u"矩形"_s, TObjectKind::Rectangle},
                                                   {u"图片"_s, TObjectKind::Picture},
                                                   {u"条码"_s, TObjectKind::Barcode}};
    for (const auto& [caption, kind] : kinds) {
        QAction* action = insert->addAction(caption);
        action->setCheckable(true);
        action->setToolTip(u"在区域中单击放置%1"_s.arg(caption));
        action->setData(int(kind));
        m_palette->addAction(action);
    }
    // A newly checked action starts placing its kind. Unchecking the same action again cancels the
    // pending object on the canvas.
    connect(m_palette, &QActionGroup::triggered, this, [this](QAction* action) {
        if (action->isChecked())
            PlaceObject(TObjectKind(action->data().toInt()));
        else
            m_canvas->SetPendingObject(std::nullopt);
    });
    QMenu* bands = insert->addMenu(u"区域(&B)"_s);
    // The actions are keyed by int(kind) so updateCommands can disable each kind whose band the
    // template already has.
    for (const TBandKind kind :
         {TBandKind::ReportTitle, TBandKind::PageHeader, TBandKind::ColumnHeader, TBandKind::GroupHeader,
          TBandKind::MasterData, TBandKind::GroupFooter, TBandKind::Summary, TBandKind::PageFooter})
        m_bandActions.insert(int(kind),
                             bands->addAction(TDesignCanvas::BandCaption(kind), this, [this, kind] { AddBand(kind); }));
    insert->addSeparator();
    insert->addAction(u"从通用列表样式开始"_s, this, &TReportDesignerFrm::StartFromList)
        ->setToolTip(u"用数据的各列生成一个列表, 再在此基础上修改"_s);

    tools->addAction(m_save);
    tools->addAction(page);
    tools->addSeparator();
    tools->addAction(m_undo);
    tools->addAction(m_redo);
    tools->addAction(m_delete);
    tools->addSeparator();
    for (QAction* action : m_palette->actions())
        tools->addAction(action);
    auto* bandButton = new QPushButton(u"区域"_s, tools);
    bandButton->setMenu(bands);
    bandButton->setFlat(true);
    tools->addWidget(bandButton);
    tools->addSeparator();
    for (QAction* action : m_alignActions.mid(0, 6))
        tools->addAction(action);
    tools->addSeparator();
    tools->addWidget(new QLabel(u" 缩放 "_s, tools));
    m_zoom = new QComboBox(tools);
    for (const int percent : {50, 75, 100, 125, 150, 200})
        m_zoom->addItem(u"%1%"_s.arg(percent), percent);
    // Index 2 is 100%. Because this setCurrentIndex and the grid's run before the connects below,
    // the canvas is set directly at the end to match both lists.
    m_zoom->setCurrentIndex(2);
    tools->addWidget(m_zoom);
    tools->addWidget(new QLabel(u" 网格 "_s, tools));
    m_grid = new QComboBox(tools);
    m_grid->addItem(u"不对齐"_s, 0.0);
    for (const double grid : {0.5, 1.0, 2.5, 5.0})
        m_grid->addItem(u"%1 mm"_s.arg(grid), grid);
    m_grid->setCurrentIndex(2);
    tools->addWidget(m_grid);
    connect(m_zoom, &QComboBox::currentIndexChanged, this,
            [this] { m_canvas->SetPixelsPerMm(m_zoom->currentData().toInt() / 100.0 * ScreenPixelsPerMm); });
    connect(m_grid, &QComboBox::currentIndexChanged, this,
            [this] { m_canvas->SetGrid(m_grid->currentData().toDouble()); });
    m_canvas->SetPixelsPerMm(ScreenPixelsPerMm);
    m_canvas->SetGrid(1.0);
}

// Central follow-up to any edit. A false argument, meaning nothing changed, skips all redrawing
// and the preview.
void TReportDesignerFrm::edited(bool changed)
{
    if (!changed)
        return;
    m_canvas->Refresh();
    selectionChanged();
    updateCommands();
    schedulePreview();
}

// One selected object shows its properties. Several objects show only a note with their count.
// With no object selected, the selected band shows its settings, and with nothing selected a
// prompt is shown. updateCommands follows because Delete and Align depend on the selection.
void TReportDesignerFrm::selectionChanged()
{
    const QList<RObjectRef>& selection = m_canvas->Selection();
    if (selection.size() == 1)
        m_properties->ShowObject(selection.first(), *m_editor.Object(selection.first()));
    else if (selection.size() > 1)
        m_properties->ShowNothing(
            u"已选中 %1 个对象. 可用 \"编辑 - 对齐\" 以第一个选中的对象为准排列它们."_s.arg(selection.size()));
    else if (m_canvas->SelectedBand() >= 0)
        m_properties->ShowBand(m_canvas->SelectedBand(), m_editor.Template().Bands.at(m_canvas->SelectedBand()));
    else
        m_properties->ShowNothing(u"请在页面上选中一个对象或区域."_s);
    updateCommands();
}

// Delete works on objects or on a band, and the alignment actions need at least two objects. The
// title falls back to "未命名" when empty and ends with " *" while the editor holds unsaved changes.
void TReportDesignerFrm::updateCommands()
{
    m_undo->setEnabled(m_editor.CanUndo());
    m_redo->setEnabled(m_editor.CanRedo());
    m_delete->setEnabled(!m_canvas->Selection().isEmpty() || m_canvas->SelectedBand() >= 0);
    for (QAction* action : m_alignActions)
        action->setEnabled(m_canvas->Selection().size() > 1);
    for (auto it = m_bandActions.cbegin(); it != m_bandActions.cend(); ++it)
        it.value()->setEnabled(!m_editor.Template().Band(TBandKind(it.key())));
    const QString title = m_editor.Template().Title.isEmpty() ? u"未命名"_s : m_editor.Template().Title;
    setWindowTitle(u"打印样式设计 - %1%2"_s.arg(title, m_editor.IsModified() ? u" *"_s : QString()));
}

void TReportDesignerFrm::showEvent(QShowEvent* event)
{
    TaFrm::showEvent(event);
    // the preview fits the width its pane has once the window is laid out
    schedulePreview();
}

void TReportDesignerFrm::schedulePreview()
{
    m_previewTimer->start();
}

// The timer is stopped so a rebuild it was about to start does not repeat this one. The view is
// detached first, because assigning m_preview destroys the old document the view still points at.
// Signals are blocked while the maximum changes, since clamping the value would call
// showPreviewPage early. The explicit call at the end shows the page instead. The maximum is at
// least 1 to suit the box's minimum, even when there are no pages.
void TReportDesignerFrm::RefreshPreview()
{
    m_previewTimer->stop();
    m_previewView->SetDocument(nullptr);
    m_preview = std::make_unique<TReportDocument>(m_editor.Template(), m_rep.Data());
    m_preview->Prepare();
    const int pages = m_preview->PageCount();
    m_previewPage->blockSignals(true);
    m_previewPage->setMaximum(std::max(1, pages));
    m_previewPage->blockSignals(false);
    m_previewPages->setText(u"共 %1 页"_s.arg(pages));
    m_previewView->SetDocument(m_preview.get());
    // The zoom is fitted to the preview pane's visible area less 12 pixels each way.
    m_previewView->SetZoom(m_previewView->FitZoom(m_previewArea->viewport()->size() - QSize(12, 12), true));
    showPreviewPage();
}

// The box counts from 1 and SetPage from 0. The value is also clamped to the page count, so box
// value 5 with 3 pages shows index 2. With no document or no pages, nothing is shown.
void TReportDesignerFrm::showPreviewPage()
{
    if (!m_preview || m_preview->PageCount() == 0)
        return;
    m_previewView->SetPage(std::min(m_previewPage->value(), m_preview->PageCount()) - 1);
    m_previewView->resize(m_previewView->sizeHint());
}

// The default height is taken from this table, indexed by int(kind). A negative result means the
// editor added no band; then edited does nothing and no band is selected.
int TReportDesignerFrm::AddBand(TBandKind kind)
{
    const double heights[] = {12, 8, 8, 8, 6, 8, 8, 8};
    const int band = m_editor.AddBand(kind, heights[int(kind)]);
    edited(band >= 0);
    if (band >= 0)
        m_canvas->SelectBand(band);
    return band;
}

void TReportDesignerFrm::PlaceObject(TObjectKind kind)
{
    m_canvas->SetPendingObject(kind);
    m_canvas->setFocus();
}

// The field goes into the selected band. Without one, it goes into the last master data band,
// since the loop keeps overwriting band. The text object starts at 0,0, and its default height is
// cut to the band's height, so a band 6 high gets an object at most 6 high. An empty expression,
// or no band at all, returns an empty reference.
RObjectRef TReportDesignerFrm::AddField(const QString& expression)
{
    if (expression.isEmpty())
        return {};
    int band = m_canvas->SelectedBand();
    if (band < 0) {
        const QList<RReportBand>& bands = m_editor.Template().Bands;
        for (int i = 0; i < bands.size(); ++i)
            if (bands.at(i).Kind == TBandKind::MasterData)
                band = i;
    }
    if (band < 0) {
        Notifier().Info(u"请先选中要放置字段的区域."_s);
        return {};
    }
    RReportObject object = TDesignCanvas::MakeObject(TObjectKind::Text, QPointF(0, 0));
    object.Text = expression;
    object.Rect.setHeight(std::min(object.Rect.height(), m_editor.Template().Bands.at(band).Height));
    const RObjectRef added = m_editor.AddObject(band, object);
    edited(added.IsValid());
    m_canvas->SetSelection({added});
    return added;
}

void TReportDesignerFrm::Undo()
{
    edited(m_editor.Undo());
}

void TReportDesignerFrm::Redo()
{
    edited(m_editor.Redo());
}

// Selected objects take priority, and a selected band is removed only when no objects are
// selected. The selection is cleared before removal so the canvas is not left holding references
// that the removal makes stale.
void TReportDesignerFrm::DeleteSelection()
{
    const QList<RObjectRef> selection = m_canvas->Selection();
    if (!selection.isEmpty()) {
        m_canvas->SetSelection({});
        edited(m_editor.RemoveObjects(selection));
        return;
    }
    const int band = m_canvas->SelectedBand();
    if (band >= 0) {
        m_canvas->SelectBand(-1);
        edited(m_editor.RemoveBand(band));
    }
}

void TReportDesignerFrm::AlignSelection(TAlignment how)
{
    edited(m_editor.Align(m_canvas->Selection(), how));
}

// Confirmation is asked only when the template already has content. The list is generated from the
// rep's data sets "d0" and "d1", keeps the current title, and replaces the template through the
// editor.
void TReportDesignerFrm::StartFromList()
{
    if (!m_editor.Template().IsEmpty() &&
        !Notifier().Confirm(u"当前页面上的内容将被通用列表样式取代 (可以撤销). 继续吗?"_s))
        return;
    TReportTemplate list = TBuiltinTemplates::Make(TBuiltinTemplates::ListId, m_rep.Data().DataSet(u"d0"_s),
                                                   m_rep.Data().DataSet(u"d1"_s));
    list.Title = m_editor.Template().Title;
    m_canvas->SetSelection({});
    m_canvas->SelectBand(-1);
    edited(m_editor.Replace(list));
}

// Returns false when the dialog is cancelled. Otherwise the new page goes through the editor, and
// edited follows only if SetPage reports a change.
bool TReportDesignerFrm::PageSetup()
{
    TPageSetupFrm dialog(m_editor.Template().Page, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edited(m_editor.SetPage(dialog.Page()));
    return true;
}

void TReportDesignerFrm::SetOpenHook(TOpenHook hook)
{
    openHook() = std::move(hook);
}

// The path is chosen in order: the argument, then the open hook, then a file dialog. A hook that
// returns an empty path cancels the open without showing the dialog. A load failure shows the
// loader's reason and leaves the template untouched.
bool TReportDesignerFrm::OpenFile(const QString& path)
{
    QString chosen = path;
    const QString caption = u"打开打印样式文件"_s;
    if (chosen.isEmpty() && openHook()) {
        chosen = openHook()(caption, FileFilter);
        if (chosen.isEmpty())
            return false;
    }
    if (chosen.isEmpty()) {
        QFileDialog dialog(this, caption, QString(), FileFilter);
        dialog.setObjectName(u"OpenDialog1"_s);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        chosen = dialog.selectedFiles().first();
    }
    TReportTemplate read;
    QString reason;
    if (!TTemplateFile::Load(chosen, read, &reason)) {
        Notifier().Warning(u"无法读入打印样式文件: %1"_s.arg(reason));
        return false;
    }
    // the file's content goes into the template opened here: its row and its name stay
    read.Title = m_editor.Template().Title;
    m_canvas->SetSelection({});
    m_canvas->SelectBand(-1);
    m_editor.Replace(read);
    edited(true);
    return true;
}

// Marks the editor clean and hands the template to the rep, then updateCommands drops the " *"
// from the title.
void TReportDesignerFrm::saved()
{
    m_editor.SetClean();
    m_rep.SetTemplate(m_editor.Template());
    updateCommands();
}

// Commit first, so a field still being edited is part of what is saved. A builtin template or a
// tag of 0 skips straight to the question. So does a SaveTemplate call that returns false. After
// SaveAsNewTemplate, the rep's tag holds the new id, so the next Save writes to that row. EAbort
// ends the save quietly, while a database error is shown and the save reports failure.
bool TReportDesignerFrm::Save()
{
    m_properties->Commit();
    const TReportTemplate& report = m_editor.Template();
    const int id = m_rep.Tag();
    const bool builtin = TBuiltinTemplates::IsBuiltin(id);
    try {
        if (!builtin && id != 0 && TRep::SaveTemplate(id, report)) {
            saved();
            return true;
        }
        // the row is gone: a row made with no group or title would never be listed, so ask
        const QString title = report.Title.trimmed().isEmpty() ? u"新打印样式"_s : report.Title;
        if (!Notifier().Confirm(builtin ? BuiltinSaveText(title) : GoneSaveText(title)))
            return false;
        const int added = TRep::SaveAsNewTemplate(title, m_rep.GroupId(), report);
        m_rep.SetTag(added);
        saved();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const EDatabaseError& error) {
        Notifier().Error(error.Message());
        return false;
    }
}

// Writes only the .qrt file. The modified flag and the rep's template stay as they were, so
// closing still asks about saving. The suggested name is the title plus ".qrt", or none when the
// title is blank.
bool TReportDesignerFrm::SaveAs()
{
    m_properties->Commit();
    const QString title = m_editor.Template().Title.trimmed();
    const QString path = TDesktop::SaveFileName(this, u"另存为打印样式文件"_s, u"打印样式文件(*.qrt)|*.qrt"_s, u"qrt"_s,
                                                title.isEmpty() ? QString() : title + u".qrt"_s);
    if (path.isEmpty())
        return false;
    QString reason;
    if (!TTemplateFile::Save(path, m_editor.Template(), &reason)) {
        Notifier().Warning(reason);
        return false;
    }
    return true;
}

// Save returns Save()'s own result, so a failed or declined save keeps the window open. Cancel, or
// closing the box, also returns false.
bool TReportDesignerFrm::MayClose()
{
    m_properties->Commit();
    if (!m_editor.IsModified())
        return true;
    QMessageBox box(QMessageBox::Question, windowTitle(), SaveQuestionText(),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(u"SaveQuestion1"_s);
    box.button(QMessageBox::Save)->setText(u"保存"_s);
    box.button(QMessageBox::Discard)->setText(u"不保存"_s);
    box.button(QMessageBox::Cancel)->setText(u"取消"_s);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return Save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// The "关闭" menu action is connected here, so closing from the menu goes through MayClose too.
void TReportDesignerFrm::reject()
{
    if (MayClose())
        TaFrm::reject();
}
