#include "app/HelpViewer.h"
#include "app/aFrm.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrm.h"
#include "app/shell/Mall.h"
#include "grids/export/Desktop.h"
#include "project/KeyValue2.h"
#include "support/AsSuperUser.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Windows that have no help: the start-up picture, gone before anyone could ask.
const QSet<QString> kWithoutHelp{u"SplashFrm"_s};

// Commands that open no window of the program: they close it or start another program.
const QHash<QString, QString> kNoWindow{
    {u"N12"_s, u"closes the program"_s},
    {u"N27"_s, u"starts the desktop's text editor"_s},
    {u"N28"_s, u"starts the desktop's calculator"_s},
};

// Every window name the sources give: a string literal ending in "Frm" is how a window names itself
// (and how F1 finds its page), wherever it is set.
QStringList windowNames()
{
    static const QRegularExpression literal(u"\"([A-Za-z][A-Za-z0-9_]*Frm)\""_s);
    QSet<QString> names;
    QDirIterator files(QStringLiteral(QUORIN_SOURCE_DIR), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = literal.globalMatch(text); it.hasNext();)
            names.insert(it.next().captured(1));
    }
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

bool pageExists(const QString& topic)
{
    return QFile::exists(u":/help/%1.htm"_s.arg(topic));
}

// The help topic a window asks for with F1 or its "帮助" button.
QString topicOf(QWidget* window)
{
    if (auto* form = qobject_cast<TaFrm*>(window))
        return form->HelpTopic();
    if (window->objectName() == u"mainFrm"_s)
        return u"main"_s;
    return window->objectName();
}

} // namespace

class tst_HelpPages : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { delete THelpViewer::Current(); }

    // Every window the program has must have its page. A window added without one fails here.
    void everyWindowHasAPage_data()
    {
        QTest::addColumn<QString>("window");
        const QStringList names = windowNames();
        QVERIFY2(names.contains(u"mainFrm"_s), "the source tree was not read");
        for (const QString& name : names)
            if (!kWithoutHelp.contains(name))
                QTest::newRow(qPrintable(name)) << name;
    }
    void everyWindowHasAPage()
    {
        QFETCH(QString, window);
        const QString topic = window == u"mainFrm"_s ? u"main"_s : window.chopped(3);
        QVERIFY2(pageExists(topic), qPrintable(u"no help page %1.htm for %2"_s.arg(topic, window)));
    }

    // Every command of the main window does something: it opens a window of the program, whose help
    // page exists, or shows a help page.
    void everyCommandOpensAPageThatExists_data()
    {
        QTest::addColumn<QString>("command");
        for (const RCommand& command : Commands())
            if (!kNoWindow.contains(command.Name))
                QTest::newRow(qPrintable(command.Name + u' ' + command.Caption)) << command.Name;
    }
    void everyCommandOpensAPageThatExists()
    {
        QFETCH(QString, command);
        const RCommand* found = FindCommand(command);
        QVERIFY(found);
        QVERIFY2(bool(found->Run), "the command still answers that its window is to come");

        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        KeyValues().Close();
        const TAsSuperUser super;
        TRecordingNotifier notes;
        notes.SetConfirmAnswer(false);
        TDesktop::SetOpenHook([](const QString&) { return false; });
        TmainFrm main(QStringList{});

        QStringList topics;
        const QWidgetList before = QApplication::topLevelWidgets();
        // each modal window met is noted and closed, so the command runs to its end
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [&topics] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            topics.append(topicOf(modal));
            modal->close();
        });
        closer.start();
        Tmall::Execute(command, &main);
        closer.stop();
        TDesktop::SetOpenHook({});

        const QWidgetList after = QApplication::topLevelWidgets();
        for (QWidget* window : after) {
            if (before.contains(window) || !window->isVisible() || window == &main ||
                qobject_cast<THelpViewer*>(window))
                continue;
            topics.append(topicOf(window));
            window->close();
        }
        if (THelpViewer* viewer = THelpViewer::Current(); viewer && viewer->isVisible()) {
            const QString file = viewer->Source().fileName();
            // a shipped text file shows as itself; a help page by its topic
            topics.append(file.endsWith(u".htm"_s) ? file.chopped(4) : QString());
            if (!file.endsWith(u".htm"_s))
                QVERIFY(!viewer->Browser()->toPlainText().isEmpty());
        }
        QVERIFY2(!topics.isEmpty(), "the command opened nothing");
        for (const QString& topic : std::as_const(topics))
            QVERIFY2(topic.isEmpty() || pageExists(topic), qPrintable(u"no help page %1.htm"_s.arg(topic)));
        for (const auto& message : notes.Messages())
            QVERIFY(message.Text != LaterText());
    }

    // The contents list holds every page once, those of the contents page first in its order.
    void contentsListsEveryPage()
    {
        THelpViewer::ShowTopic(u"main"_s);
        THelpViewer* viewer = THelpViewer::Current();
        QVERIFY(viewer);
        QStringList listed;
        QStringList headings;
        for (int i = 0; i < viewer->ContentsList()->count(); ++i) {
            const QListWidgetItem* item = viewer->ContentsList()->item(i);
            if (item->flags() == Qt::NoItemFlags)
                headings.append(item->text());
            else
                listed.append(item->data(Qt::UserRole).toString());
        }
        // the groups of the contents page, in its order; no page falls outside them
        QCOMPARE(headings.first(), u"开始"_s);
        QVERIFY(!headings.contains(u"其他"_s));
        QCOMPARE(listed.mid(0, 3), (QStringList{u"index"_s, u"main"_s, u"faq"_s}));
        QStringList files = QDir(u":/help"_s).entryList({u"*.htm"_s}, QDir::Files);
        for (QString& file : files)
            file.chop(4);
        QCOMPARE(QSet<QString>(listed.begin(), listed.end()), QSet<QString>(files.begin(), files.end()));
        QCOMPARE(listed.size(), files.size());
        QCOMPARE(viewer->ContentsList()->currentItem()->data(Qt::UserRole).toString(), u"main"_s);

        const QList<QListWidgetItem*> faq = viewer->ContentsList()->findItems(u"常见问题"_s, Qt::MatchEndsWith);
        QCOMPARE(faq.size(), 1);
        emit viewer->ContentsList()->itemClicked(faq.first());
        QCOMPARE(viewer->Source().fileName(), u"faq.htm"_s);
    }

    void search_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("expected"); // a topic that must be found; empty for none found
        QTest::newRow("one word") << u"罚款"_s << u"FineQuery"_s;
        QTest::newRow("two words narrow") << u"工具 链接"_s << u"ToolEditor"_s;
        QTest::newRow("letter case ignored") << u"f1"_s << u"index"_s;
        QTest::newRow("blanks around") << u"  每日一贴  "_s << u"Tips"_s;
        QTest::newRow("nothing") << u"不存在的词语组合XYZ"_s << QString();
        QTest::newRow("empty") << u"   "_s << QString();
    }
    void search()
    {
        QFETCH(QString, words);
        QFETCH(QString, expected);
        const QStringList found = THelpViewer::Search(words);
        if (expected.isEmpty()) {
            QVERIFY(found.isEmpty());
            return;
        }
        QVERIFY2(found.contains(expected), qPrintable(found.join(u' ')));
        for (const QString& topic : found) {
            const auto page = std::find_if(THelpViewer::Pages().begin(), THelpViewer::Pages().end(),
                                           [&topic](const RHelpPage& p) { return p.Topic == topic; });
            for (const QString& word : words.split(u' ', Qt::SkipEmptyParts))
                QVERIFY((page->Title + page->Text).contains(word, Qt::CaseInsensitive));
        }
    }

    void searchBoxListsAndOpens()
    {
        THelpViewer::ShowTopic(u"main"_s);
        THelpViewer* viewer = THelpViewer::Current();
        viewer->SearchEdit()->setText(u"押金"_s);
        QListWidget* results = viewer->SearchResults();
        QVERIFY(results->count() > 0);
        QCOMPARE(results->count(), THelpViewer::Search(u"押金"_s).size());
        emit results->itemClicked(results->item(0));
        QCOMPARE(viewer->Source().fileName(), THelpViewer::Search(u"押金"_s).first() + u".htm"_s);
        QVERIFY(viewer->Browser()->textCursor().hasSelection());

        viewer->SearchEdit()->setText(u"不存在的词语组合XYZ"_s);
        QCOMPARE(results->count(), 1);
        QCOMPARE(results->item(0)->flags(), Qt::NoItemFlags);
    }
};

QTEST_MAIN(tst_HelpPages)
#include "tst_helppages.moc"
