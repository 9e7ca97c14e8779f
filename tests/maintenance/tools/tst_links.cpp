/*
 * Tests the link records kept in the link table (TLink), the Tools menu built from them,
 * LinkLauncher that opens or starts them, the property dialog TToolEditorFrm with its checks, and
 * the settings window TToolsFrm reached through a command. The test object takes over the http,
 * https and file URL handlers of QDesktopServices, so every address a link hands to the desktop
 * lands in m_opened; init clears that list and resets the current operator. Most tests run once
 * per engine row on a fresh schema, insert rows through addLink and find the newest with
 * lastLinkId. Modal windows are driven by TModalScript steps, each acting on the named window in
 * turn.
 */
#include "app/controls/LwEdit.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrm.h"
#include "app/shell/Mall.h"
#include "data/Database.h"
#include "maintenance/tools/Link.h"
#include "maintenance/tools/LinkLauncher.h"
#include "maintenance/tools/ToolEditorFrm.h"
#include "maintenance/tools/ToolsFrm.h"
#include "maintenance/tools/ToolsMenu.h"
#include "project/ModalScript.h"
#include "project/Operator.h"
#include "support/AsSuperUser.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Fills only the four fields the tests vary and returns Insert's result; the object's Id is not
// updated by Insert, so callers find the new row with lastLinkId.
bool addLink(const QString& title, const QString& file, const QString& parameters, const QString& note = QString())
{
    TLink link;
    link.Title = title;
    link.lpFile = file;
    link.lpParameters = parameters;
    link.Note = note;
    return link.Insert();
}

int lastLinkId()
{
    // An empty result gives -1. On an empty table, max(Id) returns one NULL row, which toInt turns
    // into 0; the dialog test relies on that 0 to mean nothing was stored.
    QSqlQuery query = Database().Select(u"select max(Id) from link"_s);
    return query.next() ? query.value(0).toInt() : -1;
}

QStringList linkTitles(const QMenu* menu)
{
    QStringList titles;
    const QList<QAction*> actions = menu->actions();
    // Starts after the fixed entries, so only link entries are returned, in menu order.
    for (qsizetype i = ToolsMenu::FixedEntries; i < actions.size(); ++i)
        titles.append(actions.at(i)->text());
    return titles;
}

} // namespace

class tst_Links : public QObject
{
    Q_OBJECT

public slots:
    // stands in for the desktop's browser and document programs
    void openUrl(const QUrl& url) { m_opened.append(url); }

private slots:
    void initTestCase()
    {
        // The handler is registered by slot name; Qt calls openUrl with the QUrl instead of
        // starting the desktop program.
        QDesktopServices::setUrlHandler(u"http"_s, this, "openUrl");
        QDesktopServices::setUrlHandler(u"https"_s, this, "openUrl");
        QDesktopServices::setUrlHandler(u"file"_s, this, "openUrl");
    }
    void cleanupTestCase()
    {
        // URL handlers are registered globally with QDesktopServices, so they are removed once the
        // test object is done.
        for (const QString& scheme : {u"http"_s, u"https"_s, u"file"_s})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    void init()
    {
        // Both are reset before every test so that opened addresses and operator rights cannot
        // carry over from the previous one.
        m_opened.clear();
        CurrentOperator() = TOperator();
    }

    void linkRowsRoundTrip_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void linkRowsRoundTrip()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TLink link;
        link.Title = u"馆际互借"_s;
        // A web link keeps WebProgram in lpFile and its address in lpParameters; IsWebLink is
        // checked against that pair after reloading.
        link.lpFile = TLink::WebProgram;
        link.lpParameters = u"https://example.org/ill"_s;
        link.Note = u"兄弟馆的目录"_s;
        QVERIFY(link.Insert());
        // Insert leaves the object's Id at -1, so the stored Id is read back from the table.
        QCOMPARE(link.Id, -1);
        const int id = lastLinkId();

        TLink read;
        QVERIFY(read.Load(id));
        QCOMPARE(read.Id, id);
        QCOMPARE(read.Title, link.Title);
        QCOMPARE(read.lpParameters, link.lpParameters);
        QCOMPARE(read.Note, link.Note);
        QVERIFY(read.IsWebLink());

        // Replacing WebProgram with a program path makes the reloaded link a non-web link.
        read.lpFile = u"/usr/bin/true"_s;
        read.Title = u"本机程序"_s;
        QVERIFY(read.Update());
        TLink again;
        QVERIFY(again.Load(id));
        QCOMPARE(again.Title, u"本机程序"_s);
        QVERIFY(!again.IsWebLink());

        // Once the row is gone, Load fails, and both a second Delete and an Update report failure
        // rather than success.
        QVERIFY(again.Delete());
        QVERIFY(!TLink().Load(id));
        QVERIFY(!again.Delete());
        QVERIFY(!again.Update());
    }

    // Five fixed entries, then one per link in Id order with its hint; a rebuild after a deletion
    // drops that entry and keeps the fixed ones.
    void menuHoldsTheLinksAfterTheFixedEntries_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void menuHoldsTheLinksAfterTheFixedEntries()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        // Ids rise in the order 丙, 甲, 乙, which is not title order, so the menu is shown to follow
        // Id order rather than sorting titles.
        addLink(u"丙 网页"_s, TLink::WebProgram, u"https://example.org/c"_s, u"第一条"_s);
        addLink(u"甲 文档"_s, u"/etc/hostname"_s, QString(), u"第二条"_s);
        addLink(u"乙 程序"_s, u"/usr/bin/true"_s, u"-x"_s, u"第三条"_s);

        // The main window builds its Tools menu from the link table when it is constructed.
        TmainFrm main(QStringList{});
        QMenu* tools = main.ToolsMenu();
        QVERIFY(tools);
        const QList<QAction*> actions = tools->actions();
        QCOMPARE(actions.size(), ToolsMenu::FixedEntries + 3);
        QCOMPARE(actions.at(0)->text(), u"记事本"_s);
        QCOMPARE(actions.at(1)->text(), u"计算器"_s);
        QVERIFY(actions.at(2)->isSeparator());
        QCOMPARE(actions.at(3)->text(), u"设置..."_s);
        QVERIFY(actions.at(4)->isSeparator());
        QCOMPARE(linkTitles(tools), (QStringList{u"丙 网页"_s, u"甲 文档"_s, u"乙 程序"_s}));
        // Entries 0 to 4 are fixed, so the links sit at 5 to 7; the second link's note becomes its
        // status tip.
        QCOMPARE(actions.at(6)->statusTip(), u"第二条"_s);

        TLink second;
        // Each link action carries its link Id as data, which lets the test load and delete
        // exactly that row.
        QVERIFY(second.Load(actions.at(6)->data().toInt()));
        QVERIFY(second.Delete());
        // Rebuilding twice shows that a rebuild replaces the link entries rather than appending
        // them: the count is still FixedEntries + 2.
        ToolsMenu::Rebuild(tools);
        ToolsMenu::Rebuild(tools);
        QCOMPARE(tools->actions().size(), ToolsMenu::FixedEntries + 2);
        QCOMPARE(linkTitles(tools), (QStringList{u"丙 网页"_s, u"乙 程序"_s}));
        QCOMPARE(tools->actions().at(3)->text(), u"设置..."_s);
    }

    // A web link hands its address to the browser; a document goes to its desktop program; a program
    // starts with its parameters split as a shell would, spaces inside quotes kept.
    void linksStart_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void linksStart()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        // touch creates the files it is given, so the files appearing on disk prove which
        // arguments the program received.
        const QString touch = QStandardPaths::findExecutable(u"touch"_s);
        if (touch.isEmpty())
            QSKIP("no touch program on this computer");
        QTemporaryDir dir;
        const QString document = dir.filePath(u"借阅规则.txt"_s);
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        addLink(u"网页"_s, TLink::WebProgram, u"https://example.org/opac?q=1"_s);
        addLink(u"文档"_s, document, QString());
        // The single quotes keep the space in a b.txt inside one argument; splitting at that space
        // would create two other files.
        addLink(u"程序"_s, touch, u"'%1' %2"_s.arg(dir.filePath(u"a b.txt"_s), dir.filePath(u"c.txt"_s)));
        TmainFrm main(QStringList{});
        QMenu* tools = main.ToolsMenu();
        // Collects any notices; a start that fails would add one, and none are expected here.
        TRecordingNotifier notes;
        // Triggering each link action runs the same start that a user's menu click does.
        for (qsizetype i = ToolsMenu::FixedEntries; i < tools->actions().size(); ++i)
            tools->actions().at(i)->trigger();
        // Only the web link and the document reach the URL handlers, the document as a file URL;
        // the program is started directly.
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(u"https://example.org/opac?q=1"_s), QUrl::fromLocalFile(document)}));
        // The program runs as a separate process, so its files are waited for with QTRY rather
        // than checked at once.
        QTRY_VERIFY(QFileInfo::exists(dir.filePath(u"a b.txt"_s)));
        QTRY_VERIFY(QFileInfo::exists(dir.filePath(u"c.txt"_s)));
        QCOMPARE(notes.Messages().size(), 0);
    }

    // What cannot be started is said, not silently dropped.
    void failedStartsAreReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("message");
        // A missing path and a bare name not found on the search path get the same 不存在 message.
        QTest::newRow("missing document")
            << u"/nonexistent/规则.doc"_s << QString() << u"文件 /nonexistent/规则.doc 不存在."_s;
        QTest::newRow("unknown program") << u"no-such-program-xyz"_s << QString()
                                         << u"文件 no-such-program-xyz 不存在."_s;
        // For web links the message names the link's title and its address; a scheme with no host
        // is refused.
        QTest::newRow("web link without host")
            << TLink::WebProgram << u"http://"_s << u"\"链接\" 的网址 \"http://\" 无效, 无法打开."_s;
        // Only http and https count as web addresses, so ftp is refused like a bad address.
        QTest::newRow("web link of another scheme") << TLink::WebProgram << u"ftp://example.org"_s
                                                    << u"\"链接\" 的网址 \"ftp://example.org\" 无效, 无法打开."_s;
    }
    void failedStartsAreReported()
    {
        QFETCH(QString, file);
        QFETCH(QString, parameters);
        QFETCH(QString, message);
        TLink link;
        link.Title = u"链接"_s;
        link.lpFile = file;
        link.lpParameters = parameters;
        TRecordingNotifier notes;
        // Start returns false, leaves exactly the expected notice, and hands nothing to the URL
        // handlers.
        QVERIFY(!LinkLauncher::Start(link));
        QCOMPARE(notes.LastText(), message);
        QVERIFY(m_opened.isEmpty());
    }

    void parametersSplitLikeAShell_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("empty") << QString() << QStringList{};
        // Spaces and tabs both separate words, and runs of them or blanks at either end produce no
        // empty words.
        QTest::newRow("blanks") << u"  -a   b\tc "_s << QStringList{u"-a"_s, u"b"_s, u"c"_s};
        QTest::newRow("double quotes") << u"\"/home/馆 员/x.txt\" -n"_s << QStringList{u"/home/馆 员/x.txt"_s, u"-n"_s};
        QTest::newRow("single quotes keep everything") << u"'a \"b\" $c \\d'"_s << QStringList{u"a \"b\" $c \\d"_s};
        // Inside double quotes a backslash escapes a quote, but \n stays as a backslash followed
        // by n.
        QTest::newRow("escapes in double quotes") << u"\"say \\\"hi\\\" \\n\""_s << QStringList{u"say \"hi\" \\n"_s};
        QTest::newRow("backslash outside quotes") << u"a\\ b c"_s << QStringList{u"a b"_s, u"c"_s};
        // An empty quoted pair still yields an empty argument, unlike a run of blanks.
        QTest::newRow("empty quoted word") << u"'' x"_s << QStringList{QString(), u"x"_s};
        // Quoted and unquoted pieces with no blank between them join into one word: --file= plus a
        // b plus c.
        QTest::newRow("joined quoting") << u"--file=\"a b\"'c'"_s << QStringList{u"--file=a bc"_s};
        // No variable, tilde or glob expansion happens, and ; has no special meaning, so the text
        // is only split into words.
        QTest::newRow("no expansion") << u"$HOME ~ *.txt; rm -rf /"_s
                                      << QStringList{u"$HOME"_s, u"~"_s, u"*.txt;"_s, u"rm"_s, u"-rf"_s, u"/"_s};
    }
    void parametersSplitLikeAShell()
    {
        QFETCH(QString, parameters);
        QFETCH(QStringList, arguments);
        QCOMPARE(LinkLauncher::SplitParameters(parameters), arguments);
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("http") << u"http://example.org"_s << true;
        QTest::newRow("https with path") << u"https://example.org/a?b=c"_s << true;
        // The scheme and host are accepted in any case.
        QTest::newRow("upper case scheme") << u"HTTP://EXAMPLE.ORG"_s << true;
        QTest::newRow("no host") << u"http://"_s << false;
        QTest::newRow("no scheme") << u"example.org"_s << false;
        // A file URL is refused even though it is a valid URL; only http and https pass.
        QTest::newRow("other scheme") << u"file:///etc/passwd"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void webAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(LinkLauncher::IsWebAddress(address), valid);
    }

    // The property dialog's checks, one line each.
    void propertyChecks_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("problems");
        // The problem texts as Problems() returns them; the notice shown on accept joins them with
        // \r and ends with a full stop.
        const QString noTitle = u"\"标题\" 不能为空"_s;
        const QString badAddress = u"\"网址\" 不能为空且应以 \"http://\" 或 \"https://\" 开头"_s;
        QTest::newRow("web link complete")
            << u"目录"_s << true << u"https://example.org"_s << QString() << QStringList{};
        // A title made only of blanks counts as empty.
        QTest::newRow("title only blanks")
            << u"   "_s << true << u"http://example.org"_s << QString() << QStringList{noTitle};
        QTest::newRow("empty address") << u"目录"_s << true << QString() << QString() << QStringList{badAddress};
        QTest::newRow("address without scheme")
            << u"目录"_s << true << u"www.example.org"_s << QString() << QStringList{badAddress};
        // A scheme with no host gets its own, more specific message instead of badAddress.
        QTest::newRow("address without host")
            << u"目录"_s << true << u"http://"_s << QString()
            << QStringList{u"\"网址\" 应在 \"http://\" 或 \"https://\" 之后写明网站地址"_s};
        // Both problems are listed, title first.
        QTest::newRow("both wrong") << QString() << true << QString() << QString() << QStringList{noTitle, badAddress};
        QTest::newRow("document empty") << u"文档"_s << false << QString() << QString()
                                        << QStringList{u"\"文件地址\" 不能为空"_s};
        QTest::newRow("document missing") << u"文档"_s << false << QString() << u"/nonexistent/a.doc"_s
                                          << QStringList{u"文件 /nonexistent/a.doc 不存在"_s};
        QTest::newRow("document present") << u"文档"_s << false << QString() << u"/etc/hostname"_s << QStringList{};
        // A bare program name passes when it can be found on the search path, as sh is.
        QTest::newRow("program on the path") << u"程序"_s << false << QString() << u"sh"_s << QStringList{};
    }
    void propertyChecks()
    {
        QFETCH(QString, title);
        QFETCH(bool, web);
        QFETCH(QString, address);
        QFETCH(QString, file);
        QFETCH(QStringList, problems);
        TLink link;
        // Only Problems() is called, so nothing is stored and no notice is shown.
        TToolEditorFrm dialog(link);
        dialog.edtTitle1()->setText(title);
        dialog.SetWebLink(web);
        dialog.edtUrl1()->setText(address);
        // For a web link the file field keeps WebProgram and is disabled, so only the other kind
        // takes a path.
        if (!web)
            dialog.edtFile1()->setText(file);
        QCOMPARE(dialog.Problems(), problems);
    }

    // A new link starts as a web link at "http://"; the kind switches the fields; a wrong entry is
    // listed in one box and the dialog stays; a right one is stored.
    void propertyDialogStoresALink_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void propertyDialogStoresALink()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TLink link;
        TToolEditorFrm dialog(link);
        QVERIFY(dialog.rbWeb1()->isChecked());
        QCOMPARE(dialog.edtUrl1()->text(), u"http://"_s);
        QCOMPARE(dialog.edtFile1()->text(), TLink::WebProgram);
        QVERIFY(!dialog.edtFile1()->isEnabled());
        QVERIFY(!dialog.btnBrowse1()->isEnabled());
        dialog.rbFile1()->setChecked(true);
        QVERIFY(dialog.edtFile1()->isEnabled());
        QVERIFY(dialog.btnBrowse1()->isEnabled());
        QVERIFY(!dialog.edtUrl1()->isEnabled());
        // Switching the kind only enables or disables fields; the address text survives the
        // switch.
        QCOMPARE(dialog.edtUrl1()->text(), u"http://"_s);
        dialog.rbWeb1()->setChecked(true);

        TRecordingNotifier notes;
        dialog.accept();
        QCOMPARE(notes.LastText(), u"请按以下提示完成各项内容:\t\r\r\"标题\" 不能为空\r\"网址\" 应在 \"http://\" 或 "
                                   u"\"https://\" 之后写明网站地址."_s);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Zero is what lastLinkId returns for the empty table, so the refused accept stored
        // nothing.
        QCOMPARE(lastLinkId(), 0);

        dialog.edtTitle1()->setText(u"图书馆主页"_s);
        dialog.edtUrl1()->setText(u"https://example.org/"_s);
        dialog.edtNote1()->setText(u"本馆网站"_s);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        TLink stored;
        QVERIFY(stored.Load(lastLinkId()));
        // The dialog stores a web link the same way the record does: WebProgram in lpFile, the
        // address in lpParameters.
        QCOMPARE(stored.lpFile, TLink::WebProgram);
        QCOMPARE(stored.lpParameters, u"https://example.org/"_s);
        QCOMPARE(stored.Note, u"本馆网站"_s);
    }

    // A document whose file has since gone is refused when edited again.
    void deletedDocumentIsRefusedOnEdit_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void deletedDocumentIsRefusedOnEdit()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        QTemporaryDir dir;
        const QString path = dir.filePath(u"规则.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        addLink(u"规则"_s, path, QString());
        // The file is removed after the link is stored, so the row exists but points at nothing.
        QVERIFY(QFile::remove(path));

        TLink link;
        QVERIFY(link.Load(lastLinkId()));
        TToolEditorFrm dialog(link);
        // A stored non-web link opens with the file kind selected and its path in the field.
        QVERIFY(dialog.rbFile1()->isChecked());
        QCOMPARE(dialog.edtFile1()->text(), path);
        TRecordingNotifier notes;
        dialog.accept();
        QCOMPARE(notes.LastText(), u"请按以下提示完成各项内容:\t\r\r文件 %1 不存在."_s.arg(path));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // "设置..." asks for its right; the window lists, edits and deletes; the menu follows it on close.
    void settingsWindow_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void settingsWindow()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        addLink(u"一"_s, TLink::WebProgram, u"https://example.org/1"_s);
        addLink(u"二"_s, TLink::WebProgram, u"https://example.org/2"_s);
        TmainFrm main(QStringList{});
        TRecordingNotifier notes;

        CurrentOperator().LoginId = u"clerk"_s;
        // With only the rights string ",10002,", the command is refused with the refusal text for
        // TRight::ToolsMenu.
        CurrentOperator().Rights = u",10002,"_s;
        Tmall::Execute(u"N42"_s, &main);
        QCOMPARE(notes.LastText(), TOperator::RefusalText(TRight::ToolsMenu));

        // With TAsSuperUser held for the rest of the test, the same command opens the settings
        // window.
        const TAsSuperUser super;
        notes.Clear();
        // Deletion asks for confirmation, and the notifier answers yes.
        notes.SetConfirmAnswer(true);
        TModalScript script;
        QStringList listed;
        // Each step waits for a modal window of the given object name and runs once it shows; the
        // steps run in the listed order.
        script
            .Then(u"ToolsFrm"_s,
                  [&](QWidget* window) {
                      auto* tools = static_cast<TToolsFrm*>(window);
                      for (int i = 0; i < tools->lstLinks1()->count(); ++i)
                          listed.append(tools->lstLinks1()->item(i)->text());
                      tools->btnProp1()->click();
                      // Properties and Delete with nothing selected give the same notice, so there
                      // are two messages after both clicks.
                      QCOMPARE(notes.LastText(), u"请先从列表中选中一个项目再操作."_s);
                      tools->btnDelete1()->click();
                      QCOMPARE(notes.Messages().size(), 2);
                      tools->lstLinks1()->setCurrentRow(0);
                      tools->btnDelete1()->click();
                      // The confirmation names the title, and after the yes answer the list drops
                      // to one item.
                      QCOMPARE(notes.LastText(), u"\r您确定要删除 一 吗?\t\t"_s);
                      QCOMPARE(tools->lstLinks1()->count(), 1);
                      tools->lstLinks1()->item(0)->setSelected(true);
                      // the property dialog's own loop must not run inside this step
                      QTimer::singleShot(0, tools->btnProp1(), &QPushButton::click);
                  })
            .Then(u"ToolEditorFrm"_s,
                  [](QWidget* window) {
                      auto* editor = static_cast<TToolEditorFrm*>(window);
                      editor->edtTitle1()->setText(u"二 改"_s);
                      editor->accept();
                  })
            .Then(u"ToolsFrm"_s,
                  [&](QWidget* window) {
                      auto* tools = static_cast<TToolsFrm*>(window);
                      // After the editor accepts, the list shows the changed title.
                      QCOMPARE(tools->lstLinks1()->item(0)->text(), u"二 改"_s);
                      QTimer::singleShot(0, tools->btnNew1(), &QPushButton::click);
                  })
            .Then(u"ToolEditorFrm"_s,
                  [](QWidget* window) {
                      auto* editor = static_cast<TToolEditorFrm*>(window);
                      editor->edtTitle1()->setText(u"三"_s);
                      editor->edtUrl1()->setText(u"https://example.org/3"_s);
                      editor->accept();
                  })
            .Then(u"ToolsFrm"_s, [&](QWidget* window) {
                auto* tools = static_cast<TToolsFrm*>(window);
                // The new link is added at the end of the list.
                QCOMPARE(tools->lstLinks1()->count(), 2);
                QCOMPARE(tools->lstLinks1()->item(1)->text(), u"三"_s);
                // Closing the window ends the last step; only then does Execute return.
                tools->CloseBtn1()->click();
            });
        // Execute blocks while the window is modal, and the script drives it from inside that
        // loop.
        Tmall::Execute(u"N42"_s, &main);
        QVERIFY(!script.TimedOut());
        QVERIFY(script.Finished());
        QCOMPARE(listed, (QStringList{u"一"_s, u"二"_s}));
        // After the window closes, the Tools menu reflects the edit and the addition but not the
        // deleted link.
        QCOMPARE(linkTitles(main.ToolsMenu()), (QStringList{u"二 改"_s, u"三"_s}));
    }

private:
    // Every URL the desktop handlers received, in order; it is cleared before each test.
    QList<QUrl> m_opened;
};

QTEST_MAIN(tst_Links)
#include "tst_links.moc"
