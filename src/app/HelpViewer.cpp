/*
 * Runs the program's single help window, created lazily by ShowTopic and held in a QPointer that
 * clears itself when the window deletes itself on close. Pages reads the help resources once,
 * takes each page's title and plain text, and orders them by the contents page's topic list.
 * buildIndex fills the contents list in that order, and Search with showResults ranks pages by
 * word hits. open loads a page into the browser, whose sourceChanged keeps the contents selection
 * in step. attachTo re-parents the window to a modal dialog or stay-on-top window, and the event
 * filter detaches it when that owner hides.
 */
#include "app/HelpViewer.h"

#include "app/DialogOwner.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QPointer>
#include <QSignalBlocker>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kHome = u":/help/index.htm"_s;

QPointer<THelpViewer>& current()
{
    static QPointer<THelpViewer> viewer;
    return viewer;
}

QUrl pageUrl(const QString& page)
{
    // ":/help/x.htm" becomes "qrc:/help/x.htm", the URL form the browser loads resources from;
    // open compares against this form.
    return QUrl(u"qrc"_s + page);
}

} // namespace

QString THelpViewer::PageFor(const QString& topic)
{
    // A topic names a page; it never reaches outside the help folder.
    static const QRegularExpression name(u"^[A-Za-z0-9_-]+$"_s);
    // The path is returned only after the topic passes the pattern, so "../x" or "a/b" fall back
    // to the home page, as does a valid name with no file.
    const QString page = u":/help/%1.htm"_s.arg(topic);
    if (name.match(topic).hasMatch() && QFile::exists(page))
        return page;
    return kHome;
}

THelpViewer* THelpViewer::Current()
{
    return current();
}

const QList<RHelpPage>& THelpViewer::Pages()
{
    // The lambda runs once, on the first call; the list then stays fixed for the program's life.
    static const QList<RHelpPage> pages = [] {
        QHash<QString, RHelpPage> byTopic;
        for (const QString& name : QDir(u":/help"_s).entryList({u"*.htm"_s}, QDir::Files)) {
            QFile file(u":/help/"_s + name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QTextDocument document;
            document.setHtml(QString::fromUtf8(file.readAll()));
            RHelpPage page;
            // chopped(4) drops ".htm"; the name filter guarantees that suffix.
            page.Topic = name.chopped(4);
            // The title comes from the page's title element, with the topic as fallback.
            page.Title = document.metaInformation(QTextDocument::DocumentTitle).trimmed();
            if (page.Title.isEmpty())
                page.Title = page.Topic;
            page.Text = document.toPlainText();
            byTopic.insert(page.Topic, page);
        }
        // the contents page itself first, then what it lists
        QList<RHelpPage> ordered;
        // take removes the contents page so the topic list cannot add it a second time.
        if (byTopic.contains(u"index"_s))
            ordered.append(byTopic.take(u"index"_s));
        QFile contents(kHome);
        if (contents.open(QIODevice::ReadOnly)) {
            // the topic list: headings, each followed by its links
            static const QRegularExpression entry(u"<h3>([^<]+)</h3>|href=\"([A-Za-z0-9_-]+)\\.htm\""_s);
            QString html = QString::fromUtf8(contents.readAll());
            // Links before the topic list heading are not entries; if the heading is missing,
            // indexOf gives -1, max turns it into 0 and the whole page is scanned.
            html = html.mid(std::max<qsizetype>(0, html.indexOf(u"<h2>帮助主题</h2>"_s)));
            QString group;
            for (auto it = entry.globalMatch(html); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                // Each match is a heading (capture 1) or a link (capture 2). A link to an unknown
                // or already taken topic is skipped, so a page listed twice stays under its first
                // heading; links before any heading get an empty group.
                if (!match.captured(1).isEmpty()) {
                    group = match.captured(1).trimmed();
                } else if (byTopic.contains(match.captured(2))) {
                    RHelpPage page = byTopic.take(match.captured(2));
                    page.Group = group;
                    ordered.append(page);
                }
            }
        }
        // Pages the topic list never links come last, sorted by title in locale order.
        QList<RHelpPage> rest = byTopic.values();
        for (RHelpPage& page : rest)
            page.Group = u"其他"_s;
        std::sort(rest.begin(), rest.end(),
                  [](const RHelpPage& a, const RHelpPage& b) { return a.Title.localeAwareCompare(b.Title) < 0; });
        return ordered + rest;
    }();
    return pages;
}

QStringList THelpViewer::Search(const QString& words)
{
    // Blank input gives no terms and so no results.
    const QStringList terms = words.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    if (terms.isEmpty())
        return {};
    QList<std::pair<qsizetype, QString>> found;
    for (const RHelpPage& page : Pages()) {
        const QString text = page.Title + u'\n' + page.Text;
        qsizetype hits = 0;
        for (const QString& term : terms) {
            // Counts case-insensitive occurrences; one absent term zeroes the page. Example: terms
            // "grid sort" on a page with 3 "grid" and 1 "sort" score 4; a page without "sort" is
            // dropped.
            const qsizetype count = text.count(term, Qt::CaseInsensitive);
            if (count == 0) {
                hits = 0;
                break;
            }
            hits += count;
        }
        if (hits > 0)
            found.append({hits, page.Topic});
    }
    // most hits first; equal counts keep the contents order
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList topics;
    for (const auto& [hits, topic] : std::as_const(found))
        topics.append(topic);
    return topics;
}

namespace {

// The help opens whole on the screen of the window that asked for it: never larger than the room there
// and never past its edges, its frame included.
void keepOnScreen(QWidget* viewer, const QWidget* owner)
{
    // The owner's screen when there is one, else the help window's own.
    const QScreen* screen = owner ? owner->screen() : viewer->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // before the first show the window manager's frame is not known: leave room for a title bar
    QSize frame = viewer->frameGeometry().size() - viewer->size();
    if (frame.width() <= 0 && frame.height() <= 0)
        frame = QSize(8, 40);
    // Only shrinks, never grows, so frame plus content fits the room.
    viewer->resize(viewer->size().boundedTo(room.size() - frame));
    QRect placed(viewer->frameGeometry().topLeft(), viewer->size() + frame);
    // Past the right or bottom edge the window is pushed back, then clamped to the left and top,
    // so the top-left wins when it still does not fit. Example: room right edge 1919, left 1500,
    // width 768 gives right 2267; moved to right 1919, left becomes 1152.
    if (placed.right() > room.right())
        placed.moveRight(room.right());
    if (placed.bottom() > room.bottom())
        placed.moveBottom(room.bottom());
    placed.moveTopLeft(QPoint(std::max(placed.left(), room.left()), std::max(placed.top(), room.top())));
    viewer->move(placed.topLeft());
}

} // namespace

void THelpViewer::ShowTopic(const QString& topic)
{
    QPointer<THelpViewer>& viewer = current();
    // A new window is built when none exists yet or the last one was closed and deleted.
    if (!viewer)
        viewer = new THelpViewer;
    // A modal dialog blocks every window that is not its own, and a work window stays on top of the
    // others: the help either of them asks for goes with it, so it can be read and scrolled.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) {
        // Without a modal dialog, only a stay-on-top current window becomes the owner; an ordinary
        // one leaves owner null.
        QWidget* active = DialogOwner::Current();
        if (active && (active->windowFlags() & Qt::WindowStaysOnTopHint))
            owner = active;
    }
    // With no qualifying owner, or when the owner is the help window itself, the current parent is
    // passed, which makes attachTo return at once, so help still attached to an open dialog stays
    // with it.
    viewer->attachTo(owner && owner != viewer.data() ? owner : viewer->parentWidget());
    viewer->open(PageFor(topic));
    // Fitted before show, so even the first showing lands on screen.
    keepOnScreen(viewer, owner);
    viewer->show();
    // Raising and activating bring a reused window that sits behind others to the front.
    viewer->raise();
    viewer->activateWindow();
}

void THelpViewer::ShowDocument(const QString& path)
{
    QFile file(path);
    // An unreadable file shows the "main" topic, or the home page when there is none.
    if (!file.open(QIODevice::ReadOnly)) {
        ShowTopic(u"main"_s);
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // ShowTopic makes sure the window exists and is placed, so current() is set on the next line;
    // the text then replaces the page it opened.
    ShowTopic(u"index"_s);
    THelpViewer* viewer = current();
    viewer->m_browser->setPlainText(text);
}

THelpViewer::THelpViewer()
{
    setObjectName(u"HelpViewer"_s);
    // Closing destroys the window; the next ShowTopic builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"帮助"_s);
    resize(760, 580);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(u"Browser"_s);
    // Links to outside URLs open in the system browser; resource links load here.
    m_browser->setOpenExternalLinks(true);
    setCentralWidget(m_browser);

    auto* bar = addToolBar(u"导航"_s);
    bar->setObjectName(u"NavigationBar"_s);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* back =
        bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), u"后退"_s, m_browser, &QTextBrowser::backward);
    back->setObjectName(u"BackAction"_s);
    back->setShortcut(QKeySequence::Back);
    // Back and forward start disabled and then follow the browser's availability signals.
    back->setEnabled(false);
    auto* forward =
        bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), u"前进"_s, m_browser, &QTextBrowser::forward);
    forward->setObjectName(u"ForwardAction"_s);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    auto* home =
        bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), u"主页"_s, this, [this] { open(kHome); });
    home->setObjectName(u"HomeAction"_s);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    buildIndex();

    // A window still open when the program ends goes with it.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
}

void THelpViewer::buildIndex()
{
    auto* dock = new QDockWidget(u"帮助主题"_s, this);
    dock->setObjectName(u"IndexDock"_s);
    // The dock cannot be closed, moved or floated.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* tabs = new QTabWidget(dock);
    tabs->setObjectName(u"IndexTabs"_s);

    m_contents = new QListWidget(tabs);
    m_contents->setObjectName(u"ContentsList"_s);
    QString group;
    for (const RHelpPage& page : Pages()) {
        // A heading row is added each time the group changes in Pages order; the contents page has
        // an empty group, equal to the initial one, so it gets no heading.
        if (page.Group != group) {
            group = page.Group;
            // a heading: shown, never opened
            auto* heading = new QListWidgetItem(group, m_contents);
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            // Not selectable or enabled; the foreground is set so the disabled heading is not
            // drawn greyed.
            heading->setFlags(Qt::NoItemFlags);
            heading->setForeground(palette().color(QPalette::WindowText));
        }
        // Pages under a heading are indented; the ungrouped contents page is not.
        auto* item = new QListWidgetItem((group.isEmpty() ? QString() : u"    "_s) + page.Title, m_contents);
        item->setData(Qt::UserRole, page.Topic);
    }
    tabs->addTab(m_contents, u"目录"_s);

    auto* searchPage = new QWidget(tabs);
    m_search = new QLineEdit(searchPage);
    m_search->setObjectName(u"SearchEdit"_s);
    m_search->setPlaceholderText(u"输入要查找的词"_s);
    m_search->setClearButtonEnabled(true);
    m_results = new QListWidget(searchPage);
    m_results->setObjectName(u"SearchResults"_s);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(4, 4, 4, 4);
    searchLayout->addWidget(m_search);
    searchLayout->addWidget(m_results, 1);
    tabs->addTab(searchPage, u"搜索"_s);

    dock->setWidget(tabs);
    dock->setMinimumWidth(180);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    // Starts the dock 200 wide, above its 180 minimum.
    resizeDocks({dock}, {200}, Qt::Horizontal);

    // Every opening goes through PageFor, so an item's topic is checked the same way as
    // ShowTopic's.
    const auto openItem = [this](QListWidgetItem* item) {
        if (item)
            open(PageFor(item->data(Qt::UserRole).toString()));
    };
    connect(m_contents, &QListWidget::itemClicked, this, openItem);
    connect(m_contents, &QListWidget::itemActivated, this, openItem);
    connect(m_results, &QListWidget::itemActivated, this, openItem);
    connect(m_results, &QListWidget::itemClicked, this, [this, openItem](QListWidgetItem* item) {
        openItem(item);
        // the first word found is shown selected on the page
        const QStringList terms = m_search->text().split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        if (!terms.isEmpty())
            m_browser->find(terms.first());
    });
    // Results are rebuilt on every change to the search text.
    connect(m_search, &QLineEdit::textChanged, this, &THelpViewer::showResults);
    // the list follows the page on show, however it was reached
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        // The topic is the file name less ".htm"; the min guard keeps chopped within size for
        // names shorter than four characters, such as an empty URL.
        const QString topic = url.fileName().chopped(std::min<qsizetype>(4, url.fileName().size()));
        for (int i = 0; i < m_contents->count(); ++i)
            if (m_contents->item(i)->data(Qt::UserRole).toString() == topic) {
                // Blocked so listeners of the list's own signals do not react to a selection the
                // browser caused.
                const QSignalBlocker blocker(m_contents);
                m_contents->setCurrentRow(i);
                return;
            }
        // A page the contents list lacks leaves no row selected.
        m_contents->clearSelection();
    });
}

void THelpViewer::showResults(const QString& words)
{
    m_results->clear();
    const QStringList topics = Search(words);
    // Items follow Search's ranking; the inner loop finds each topic's title.
    for (const QString& topic : topics)
        for (const RHelpPage& page : Pages())
            if (page.Topic == topic) {
                auto* item = new QListWidgetItem(page.Title, m_results);
                item->setData(Qt::UserRole, topic);
            }
    // The not-found row appears only when words were typed; blank input leaves the list empty.
    if (topics.isEmpty() && !words.trimmed().isEmpty()) {
        auto* none = new QListWidgetItem(u"没有找到包含这些词的页面"_s, m_results);
        none->setFlags(Qt::NoItemFlags);
    }
}

QUrl THelpViewer::Source() const
{
    return m_browser->source();
}

void THelpViewer::open(const QString& page)
{
    const QUrl url = pageUrl(page);
    // The browser is left alone when the page is already shown.
    if (m_browser->source() != url)
        m_browser->setSource(url);
}

void THelpViewer::attachTo(QWidget* owner)
{
    // Returning for an unchanged owner keeps the filter from being installed twice.
    if (parentWidget() == owner)
        return;
    // Otherwise a later hide of the old owner would still detach the window.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    const bool visible = isVisible();
    const QRect place = geometry();
    // Re-parenting hides a window; it comes back where it was. A stay-on-top work window's help stays
    // on top with it, or the window manager keeps it beneath.
    Qt::WindowFlags flags = Qt::Window;
    if (owner && (owner->window()->windowFlags() & Qt::WindowStaysOnTopHint))
        flags |= Qt::WindowStaysOnTopHint;
    setParent(owner, flags);
    if (visible) {
        setGeometry(place);
        show();
    }
    // The owner is watched so its hide can detach the help.
    if (owner)
        owner->installEventFilter(this);
}

bool THelpViewer::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog is going: stay open as a window of our own.
    if (watched == parentWidget() && event->type() == QEvent::Hide)
        attachTo(nullptr);
    // Events are never consumed here, so the owner hides as usual.
    return QMainWindow::eventFilter(watched, event);
}
