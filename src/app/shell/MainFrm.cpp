/*
 * Builds and runs the main window. The constructor makes one action per command, then the menus,
 * the banner, the navigation tabs, both desktops and the footer, in that order. The data desktop
 * is filled at once. The circulation desktop is filled only at the first successful Login, from
 * the operator's stored arrangement, with never-placed icons laid out on the grid. Hover and
 * selection write hints into the footer labels. Closing saves the icon positions, runs the exit
 * steps and disconnects the database, once only.
 */
#include "app/shell/MainFrm.h"

#include "app/shell/Commands.h"
#include "app/HelpViewer.h"
#include "maintenance/tools/ToolsMenu.h"
#include "app/controls/LwImgBtn.h"
#include "app/controls/LwListView.h"
#include "app/controls/LwPopupMenu.h"
#include "app/shell/Mall.h"
#include "app/Product.h"
#include "app/aFrm.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Notifier.h"
#include "project/LoginFrm.h"
#include "project/Operator.h"
#include "maintenance/backup/BackupRunner.h"

#include <QAction>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QStatusBar>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A guarded pointer, so mainFrm() returns null once the window has been destroyed.
QPointer<TmainFrm> g_mainFrm;

const QColor Olive(0xd8, 0xd0, 0x7a); // olive lightened so it reads on the blue banner

TlwImgBtn* makeImage(const QString& name, QWidget* parent)
{
    auto* image = new TlwImgBtn(parent);
    image->setObjectName(name);
    return image;
}

// A band of fixed height whose background picture stretches across it.
TlwImgBtn* makeBand(const QString& name, const QString& picture, int height, QWidget* parent)
{
    TlwImgBtn* band = makeImage(name, parent);
    band->setFixedHeight(height);
    band->setScaledContents(true);
    // The picture is loaded 1600 wide and stretched. The Ignored horizontal policy with a minimum
    // width of 1 keeps the band from setting the window's width.
    const QPixmap background = TmainFrm::LoadPicture(picture, QSize(1600, height));
    band->SetNormalPicture(background);
    // The same picture for hover, so pointing at a band changes nothing.
    band->SetHoverPicture(background);
    band->ShowNormal();
    band->setMinimumWidth(1);
    band->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return band;
}

// The normal ("A") and hover ("B") pictures of `base` on `image`.
void loadPair(TlwImgBtn* image, const QString& base, const QSize& size)
{
    // For base "Z001" this loads "Z001B" as hover and "Z001A" as normal, both scaled to `size`.
    image->SetHoverPicture(TmainFrm::LoadPicture(base + u'B', size));
    image->SetNormalPicture(TmainFrm::LoadPicture(base + u'A', size));
    image->ShowNormal();
    image->setFixedSize(size);
}

} // namespace

TmainFrm* mainFrm()
{
    return g_mainFrm;
}

QPixmap TmainFrm::LoadPicture(const QString& base, const QSize& size)
{
    // The file name has no extension, so the reader decides the format from the content.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(base);
    QString error;
    if (QFileInfo::exists(file)) {
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        if (!image.isNull())
            return QPixmap::fromImage(image).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A file that exists but cannot be read does not fall back to the built-in SVG; its read
        // error is reported.
        error = reader.errorString();
    } else {
        QSvgRenderer renderer(u":/images/%1.svg"_s.arg(base));
        if (renderer.isValid()) {
            // The SVG is drawn at the screen's pixel ratio, so it stays sharp on high-density
            // displays while keeping the logical `size`.
            const qreal ratio = qGuiApp->devicePixelRatio();
            QPixmap picture(size * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
            return picture;
        }
        error = u"找不到图片文件"_s;
    }
    Notifier().Warning(u"%1:%2"_s.arg(base, error));
    return {};
}

TmainFrm::TmainFrm(const QStringList& arguments) : m_arguments(arguments)
{
    // Set first, so code run during construction can already reach the window through mainFrm().
    g_mainFrm = this;
    setObjectName(u"mainFrm"_s);
    setFont(TaFrm::WindowFont());
    setWindowTitle(u"%1 - %2"_s.arg(Product::Name, Product::Edition));
    setWindowState(Qt::WindowMaximized);
    resize(1280, 800);

    // Actions come before menus and desktops, which look them up by name in m_actions.
    buildActions();
    buildMenus();
    // m_tools is set by buildMenus from the menu holding "*"; it stays null when no menu has one.
    ToolsMenu::Rebuild(m_tools);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBanner());
    layout->addWidget(buildNavigation());

    // The circulation desktop stays empty here; Login fills it after the operator is known.
    m_circulation = new TlwListView(central);
    m_circulation->setObjectName(u"ListView1"_s);
    m_circulation->setIconSize(QSize(32, 32));
    m_circulation->setGridSize(QSize(104, 72));
    m_circulation->setSpacing(8);
    m_circulation->setFrameShape(QFrame::NoFrame);
    m_circulation->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_circulation, 1);

    m_data = new TlwListView(central);
    m_data->setObjectName(u"ListView2"_s);
    m_data->setFixedHeight(76);
    m_data->setIconSize(QSize(32, 32));
    m_data->setFlow(QListView::LeftToRight);
    m_data->setMovement(QListView::Static);
    m_data->setWrapping(false);
    m_data->setGridSize(QSize(96, 70));
    m_data->setSelectionMode(QAbstractItemView::SingleSelection);
    m_data->setDragEnabled(false);
    m_data->setFrameShape(QFrame::NoFrame);
    m_data->setStyleSheet(u"TlwListView#ListView2 { border-top: 1px solid #b4c9de; background: #f5f9fd; }"_s);
    for (const QString& name : DataDesktop())
        m_data->AddAction(m_actions.value(name));
    layout->addWidget(m_data);
    layout->addWidget(buildFooter());
    setCentralWidget(central);

    // the circulation desktop's popup menu
    m_popup = new TlwPopupMenu(this);
    m_popup->setObjectName(u"PopupMenu1"_s);
    // Opens the icon under the selection, the same path as activating it.
    m_popup->AddItem(u"打开"_s, false, [this] {
        if (QListWidgetItem* item = m_circulation->currentItem())
            Tmall::Execute(TlwListView::ActionName(item), this);
    });
    m_popup->AddSeparator();
    m_popup->AddItem(u"顶对齐"_s, false, [this] { m_circulation->AlignTop(); });
    m_popup->AddItem(u"左对齐"_s, false, [this] { m_circulation->AlignLeft(); });
    m_popup->AddSeparator();
    // Moves the icons on screen only; nothing is saved until the window closes.
    m_popup->AddItem(u"重新排列我的桌面"_s, false, [this] { rearrange(); });
    connect(m_circulation, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(m_circulation->viewport()->mapToGlobal(at)); });

    for (TlwListView* desktop : {m_circulation, m_data})
        connect(desktop, &TlwListView::actionActivated, this, [this](const QString& name) { Tmall::Execute(name, this); });
    connect(m_circulation, &QListWidget::itemSelectionChanged, this, &TmainFrm::showSelection);

    // A library without a recent good backup hears of it every day, not on the day a disk fails.
    const QString overdue = TBackupRunner::OverdueWarning();
    if (!overdue.isEmpty()) {
        auto* warning = new QLabel(overdue, this);
        warning->setObjectName(u"lblBackupWarning"_s);
        warning->setStyleSheet(u"color: #b00000; font-weight: bold;"_s);
        statusBar()->addWidget(warning, 1);
    }
}

TmainFrm::~TmainFrm() = default;

void TmainFrm::buildActions()
{
    for (const RCommand& command : Commands()) {
        // The name is copied into the lambda, so each action runs its own command whatever happens
        // to `command` later.
        auto* action = new QAction(CommandIcon(command), command.Caption, this);
        action->setObjectName(command.Name);
        action->setStatusTip(command.Hint);
        action->setToolTip(command.Hint);
        const QString name = command.Name;
        connect(action, &QAction::triggered, this, [this, name] { Tmall::Execute(name, this); });
        m_actions.insert(name, action);
        // The list keeps the order of Commands(), which Login passes on as the arrangement's
        // action names.
        m_actionList.append(action);
    }
}

void TmainFrm::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(u"MainMenu1"_s);
    for (const RMenu& menu : MainMenu()) {
        QMenu* sub = bar->addMenu(menu.Caption);
        for (const QString& item : menu.Items) {
            if (item == u"-"_s)
                sub->addSeparator();
            else if (item != u"*"_s)
                sub->addAction(m_actions.value(item));
        }
        if (menu.Items.contains(u"*"_s))
            m_tools = sub;
    }
}

QWidget* TmainFrm::buildBanner()
{
    m_top = makeBand(u"imgTop1"_s, u"banner"_s, 100, this);
    m_logo = makeImage(u"imgTitleLog1"_s, m_top);
    m_logo->SetNormalPicture(LoadPicture(u"logo"_s, QSize(84, 84)));
    m_logo->ShowNormal();
    // the title's two pictures are the one picture of the hidden imgTitle2
    const QPixmap title = LoadPicture(u"title"_s, QSize(420, 84));
    m_title = makeImage(u"imgTitle1"_s, m_top);
    m_title->SetHoverPicture(title);
    m_title->SetNormalPicture(title);
    // Hover is on so that pointing at the title shows its tooltip in the footer; the picture stays
    // the same.
    m_title->SetHover(true);
    m_title->ShowNormal();
    m_title->setToolTip(Product::Name);
    m_version = new QLabel(Product::Edition, m_top);
    m_version->setObjectName(u"lblVersion1"_s);
    QPalette olive = m_version->palette();
    olive.setColor(QPalette::WindowText, Olive);
    m_version->setPalette(olive);
    m_exit = makeImage(u"imgExit1"_s, m_top);
    loadPair(m_exit, u"Z001"_s, QSize(72, 64));
    m_exit->SetHover(true);
    m_exit->setCursor(Qt::PointingHandCursor);
    m_exit->setToolTip(u"退出系统"_s);
    // Closing goes through closeEvent, which runs the whole exit sequence.
    connect(m_exit, &TlwImgBtn::clicked, this, &TmainFrm::close);

    auto* row = new QHBoxLayout(m_top);
    row->setContentsMargins(16, 0, 20, 0);
    row->setSpacing(6);
    row->addWidget(m_logo, 0, Qt::AlignTop);
    row->addWidget(m_title, 0, Qt::AlignTop);
    row->addWidget(m_version, 0, Qt::AlignBottom);
    row->addStretch(1);
    row->addWidget(m_exit, 0, Qt::AlignVCenter);
    for (TlwImgBtn* image : {m_title, m_exit}) {
        connect(image, &TlwImgBtn::mouseEntered, this, [this, image] { hoverHint(image, true); });
        connect(image, &TlwImgBtn::mouseLeft, this, [this, image] { hoverHint(image, false); });
    }
    return m_top;
}

QWidget* TmainFrm::buildNavigation()
{
    TlwImgBtn* band = makeBand(u"imgNav1"_s, u"nav"_s, 50, this);
    m_circulationTab = makeImage(u"imgJxc1"_s, band);
    loadPair(m_circulationTab, u"Z003"_s, QSize(150, 50));
    // No hover hint for the circulation tab; clicking it fills the desktop, which happens at most
    // once.
    m_circulationTab->SetHover(false);
    m_circulationTab->setToolTip(u"借阅管理"_s);
    m_financeTab = makeImage(u"imgFinance1"_s, band);
    loadPair(m_financeTab, u"Z004"_s, QSize(150, 50));
    m_financeTab->SetHover(true);
    m_financeTab->setToolTip(u"财务管理"_s);
    connect(m_circulationTab, &TlwImgBtn::clicked, this, &TmainFrm::fillCirculationDesktop);
    connect(m_financeTab, &TlwImgBtn::mouseEntered, this, [this] { hoverHint(m_financeTab, true); });
    connect(m_financeTab, &TlwImgBtn::mouseLeft, this, [this] { hoverHint(m_financeTab, false); });
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_circulationTab, 0, Qt::AlignTop);
    row->addWidget(m_financeTab, 0, Qt::AlignTop);
    row->addStretch(1);
    return band;
}

QWidget* TmainFrm::buildFooter()
{
    TlwImgBtn* band = makeBand(u"imgBtm1"_s, u"footer"_s, 118, this);
    m_hint1 = new QLabel(band);
    m_hint1->setObjectName(u"lblHint1"_s);
    m_hint2 = new QLabel(band);
    m_hint2->setObjectName(u"lblHint2"_s);
    // white on the blue band: silver there was too faint to read
    for (QLabel* label : {m_hint1, m_hint2}) {
        QPalette light = label->palette();
        light.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(light);
    }
    QFont larger = m_hint1->font();
    larger.setPixelSize(16);
    larger.setBold(true);
    m_hint1->setFont(larger);
    auto* column = new QVBoxLayout(band);
    column->setContentsMargins(28, 22, 28, 22);
    column->setSpacing(10);
    column->addWidget(m_hint1);
    column->addWidget(m_hint2);
    column->addStretch(1);
    return band;
}

void TmainFrm::hoverHint(TlwImgBtn* image, bool entered)
{
    // Images whose hover flag is off neither change picture nor write a hint.
    if (!image->Hover())
        return;
    if (entered) {
        image->ShowHover();
        m_hint2->setText(image->toolTip());
    } else {
        image->ShowNormal();
        m_hint2->clear();
    }
}

bool TmainFrm::Login(bool first)
{
    // Only the first login reads the command line; later logins start from a blank form.
    if (!TLoginFrm::Login(first, first ? m_arguments : QStringList(), this))
        return false;
    QStringList names;
    for (QAction* action : std::as_const(m_actionList))
        names.append(action->objectName());
    try {
        // The names come from every command, not just the circulation desktop, so the saved text
        // covers all actions.
        m_arrangement = TDesktopArrangement::Load(names, CurrentOperator().LoginId);
    } catch (const EDatabaseError& error) {
        // The desktop still works with every icon at its first place.
        m_arrangement = TDesktopArrangement::FromText(names, QString());
        Notifier().Info(error.Message());
    }
    // Shows the circulation tab in its selected look.
    m_circulationTab->ShowHover();
    fillCirculationDesktop();
    showWelcome();
    return true;
}

void TmainFrm::fillCirculationDesktop()
{
    // Only the first login fills the desktop; a re-login keeps the icons where they are.
    if (m_desktopFilled)
        return;
    // Set before the icons are added, so a click on the tab while they are being placed does
    // nothing.
    m_desktopFilled = true;
    m_financeTab->ShowNormal();
    // The finance tab is hidden once the circulation desktop is shown.
    m_financeTab->hide();
    m_financeTab->SetHover(true);
    m_circulationTab->SetHover(false);
    for (const QString& name : CirculationDesktop())
        m_circulation->AddAction(m_actions.value(name));
    placeIcons();
}

void TmainFrm::placeIcons()
{
    // Icons the operator never placed go to the next free cell in reading order rather than all onto
    // 10,10, where they would hide one another.
    const QSize grid = m_circulation->gridSize();
    // Before the window is first shown the desktop has no width yet; it opens maximised.
    const int width = m_circulation->isVisible() || !screen() ? m_circulation->viewport()->width()
                                                              : screen()->availableGeometry().width();
    // For a width of 1280: (1280 - 20) / 104 = 12 icons per row.
    const int perRow = qMax(1, (width - 20) / grid.width());
    int next = 0;
    for (int row = 0; row < m_circulation->count(); ++row) {
        QListWidgetItem* item = m_circulation->item(row);
        const QString name = TlwListView::ActionName(item);
        QPoint position = m_arrangement.Position(name);
        if (!m_arrangement.Stored(name)) {
            // `next` counts only the unplaced icons. With 12 per row the third one (next 2) goes
            // to 218,10 and the thirteenth (next 12) to 10,82. Icons with a stored place keep it.
            position = QPoint(10 + (next % perRow) * grid.width(), 10 + (next / perRow) * grid.height());
            ++next;
        }
        m_circulation->SetItemPosition(item, position);
    }
}

void TmainFrm::rearrange()
{
    // Icons in reading order, on the view's own grid.
    const QSize grid = m_circulation->gridSize();
    // Uses the viewport directly, because the window is on screen by the time the menu item can be
    // chosen.
    const int perRow = qMax(1, (m_circulation->viewport()->width() - 20) / grid.width());
    for (int row = 0; row < m_circulation->count(); ++row) {
        // Unlike placeIcons this ignores stored positions and lays every icon out by its row in
        // the list.
        const QPoint position(10 + (row % perRow) * grid.width(), 10 + (row / perRow) * grid.height());
        m_circulation->SetItemPosition(m_circulation->item(row), position);
    }
}

void TmainFrm::showWelcome()
{
    m_hint1->setText(u"%1: 您好! 欢迎您使用本系统."_s.arg(CurrentOperator().LoginId));
    m_hint2->setText(u"请从桌面或菜单中选择您要的操作."_s);
}

void TmainFrm::showSelection()
{
    QListWidgetItem* item = m_circulation->currentItem();
    // A cleared selection puts the welcome text back.
    if (!item || !item->isSelected()) {
        showWelcome();
        return;
    }
    QAction* action = m_actions.value(TlwListView::ActionName(item));
    // An item with no matching action leaves the hints as they are.
    if (!action)
        return;
    m_hint1->setText(action->text());
    m_hint2->setText(action->statusTip());
}

void TmainFrm::storeArrangement()
{
    for (int row = 0; row < m_circulation->count(); ++row) {
        QListWidgetItem* item = m_circulation->item(row);
        // Every icon's current position is copied in and marked stored, so the next login keeps
        // all of them where they were.
        m_arrangement.SetPosition(TlwListView::ActionName(item), m_circulation->ItemPosition(item));
    }
    // With no logged-in operator there is no row to save to.
    if (CurrentOperator().LoginId.isEmpty())
        return;
    try {
        m_arrangement.Save(CurrentOperator().LoginId);
    } catch (const EDatabaseError& error) {
        // Closing goes on: the arrangement is a convenience, the day's work is already saved.
        Notifier().Info(error.Message());
    }
}

void TmainFrm::keyPressEvent(QKeyEvent* event)
{
    // Only a bare F1 opens help; F1 with modifiers and all other keys go to the base class.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpViewer::ShowTopic(u"main"_s);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TmainFrm::closeEvent(QCloseEvent* event)
{
    // The flag makes a second close skip the sequence, so positions are not saved twice and the
    // exit steps do not run twice.
    if (!m_closed) {
        m_closed = true;
        // Hidden first, so the window is gone from the screen while saving and the exit steps run.
        hide();
        // Only a filled desktop has positions to save. Before that the arrangement holds no
        // actions and would write empty text over the stored one.
        if (m_desktopFilled)
            storeArrangement();
        Tmall::OnExit();
        Tmall::BackupAtExit();
        // The connection is dropped last, after the exit steps.
        Database().SetConnected(false);
    }
    event->accept();
}
