/*
 * Tests the program's start-up path, its database settings dialog and its splash hints, each test
 * working on its own temporary folder and config file. Modal dialogs block the call under test, so
 * timers poll for the active modal widget and press its buttons from inside the dialog's own event
 * loop. A recording notifier captures every message the code reports, so each test can count and
 * compare them. The shared Database() connection is released before every test, and a test that
 * creates the default database file removes it again at the end.
 */
#include "app/controls/LwComboBox.h"
#include "app/controls/LwEdit.h"
#include "app/shell/MainFrm.h"
#include "app/shell/SplashFrm.h"
#include "app/shell/StartUp.h"
#include "data/config/AppPaths.h"
#include "data/config/Configer.h"
#include "data/config/DBConfigFrm.h"
#include "data/Database.h"
#include "data/schema/Schema.h"
#include "project/LoginFrm.h"
#include "project/Operator.h"
#include "support/RecordingNotifier.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs `act` on the first modal TDBConfigFrm that appears, from inside its event loop, for as long
// as the script lives.
class TDialogScript
{
public:
    explicit TDialogScript(std::function<void(TDBConfigFrm*)> act) : m_act(std::move(act))
    {
        // Polls every 20 ms because exec() of the dialog only returns after the script acts, so
        // the script can only act from timer events that the dialog's nested event loop delivers.
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<TDBConfigFrm*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopping before acting means the script handles only the first dialog; later dialogs
            // stay open, and Shown() never goes past 1.
            m_timer.stop();
            ++m_shown;
            m_act(dialog);
        });
        m_timer.start();
    }
    // Stays 0 when no config dialog ever became the active modal widget, which lets a test prove
    // that the dialog was never needed.
    int Shown() const { return m_shown; }

private:
    // The timer belongs to the script, so destroying the script also ends the polling and the
    // lambda that captures this.
    QTimer m_timer;
    std::function<void(TDBConfigFrm*)> m_act;
    int m_shown = 0;
};

// cfg.ini for a database file, written the way the dialog writes it.
void writeFileConfig(const QString& configPath, const QString& databaseFile)
{
    TConfiger configer(configPath);
    // Clearing defaultCon makes the file path in jetfile the one to use;
    // firstStartCreatesTheEmbeddedDatabase shows that defaultCon is saved as true when the default
    // database is used.
    configer.providerIdx = TConfiger::FileKind;
    configer.defaultCon = false;
    configer.jetfile = databaseFile;
    QVERIFY(configer.SaveConfig());
}

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    // QStandardPaths test mode points the standard locations at test-only directories, so paths
    // built from them never reach the user's real files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Releases the connection before each test, so no test starts with the connection that an
    // earlier test left open.
    void init() { Database().Release(); }

    void splashTextsInOrderWithWorkingSettings()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(u"library.db"_s);
        {
            // The maker lives in its own scope, so its connection to the new file is gone before
            // start-up opens that same file.
            TDatabase maker;
            QString error;
            QVERIFY2(TSchema::CreateDatabase(maker, TConfiger::FileConnectionString(file), &error), qPrintable(error));
        }
        const QString config = folder.filePath(u"cfg.ini"_s);
        writeFileConfig(config, file);

        TRecordingNotifier notes;
        // Rejecting is only a fallback; the Shown() check below proves that valid settings open no
        // dialog.
        TDialogScript script([](TDBConfigFrm* dialog) { dialog->reject(); });
        TStartUp startUp({config, folder.path()});
        TmainFrm* main = startUp.Start({u"sa"_s, QString(), u"x"_s});
        QVERIFY(main);
        // The third text has one more dot than the second, which is what an empty ShowHint does
        // (see splashHintAddsDots).
        QCOMPARE(startUp.SplashHistory(),
                 QStringList({u"正在连接数据库,请稍候..."_s, u"正在创建公共对象,请稍候..."_s,
                              u"正在创建公共对象,请稍候...."_s, u"正在创建主程序,请稍候..."_s}));
        QCOMPARE(script.Shown(), 0);
        // "sa" of a new database has no password yet, and is told so once
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.LastText(), TOperator::EmptyPasswordNotice());
        QCOMPARE(CurrentOperator().LoginId, u"sa"_s);
        QVERIFY(Database().Connected());
        QCOMPARE(Database().DataSourceName(), file);
        QCOMPARE(main->windowTitle(), u"澄岳图书管理系统 - 网络版 2013.1.11.0326"_s);
        // Start hands the main window back without showing it.
        QVERIFY(!main->isVisible());
    }

    void cancelledConnectionEndsStartUp()
    {
        QTemporaryDir folder;
        const QString config = folder.filePath(u"cfg.ini"_s);
        // The config names a file that does not exist, so the first connection attempt fails and
        // opens the dialog.
        writeFileConfig(config, folder.filePath(u"missing.db"_s));

        TRecordingNotifier notes;
        // Button2 ends the dialog without saving, and that makes Start give up.
        TDialogScript script([](TDBConfigFrm* dialog) { QTest::mouseClick(dialog->Button2(), Qt::LeftButton); });
        TStartUp startUp({config, folder.path()});
        QVERIFY(!startUp.Start({}));
        QCOMPARE(script.Shown(), 1);
        // the failed attempt was reported, and nothing after the cancel
        QCOMPARE(notes.Messages().size(), 1);
        QVERIFY(notes.LastText().startsWith(u"连接时失败,提示如下:\r\n"_s));
        // Only the first hint appears, because start-up stops before it creates the shared
        // objects.
        QCOMPARE(startUp.SplashHistory(), QStringList{u"正在连接数据库,请稍候..."_s});
        QVERIFY(!Database().Connected());
    }

    void okSavesAndRetries()
    {
        QTemporaryDir folder;
        const QString good = folder.filePath(u"good.db"_s);
        {
            TDatabase maker;
            QVERIFY(TSchema::CreateDatabase(maker, TConfiger::FileConnectionString(good), nullptr));
        }
        const QString config = folder.filePath(u"cfg.ini"_s);
        writeFileConfig(config, folder.filePath(u"missing.db"_s));

        TRecordingNotifier notes;
        TDialogScript script([good](TDBConfigFrm* dialog) {
            // Puts the good file in the dialog and presses Button1, which saves the settings and
            // lets ConnectDatabase try again with them.
            dialog->jetfileEdit1()->setText(good);
            QTest::mouseClick(dialog->Button1(), Qt::LeftButton);
        });
        // On failure, the last reported message is printed as the reason.
        QVERIFY2(ConnectDatabase(config), qPrintable(notes.LastText()));
        QCOMPARE(Database().DataSourceName(), good);
        // the choice was saved before the attempt that succeeded
        QCOMPARE(TConfiger(config).jetfile, good);
    }

    void databaseWithoutOurTablesIsRefused()
    {
        QTemporaryDir folder;
        const QString empty = folder.filePath(u"empty.db"_s);
        {
            TDatabase maker;
            QVERIFY(maker.TryConnect(TConfiger::FileConnectionString(empty), nullptr, true));
            // The file opens and has a table, but none of the schema's tables.
            maker.Execute(u"create table other (Id integer)"_s);
        }
        const QString config = folder.filePath(u"cfg.ini"_s);
        writeFileConfig(config, empty);
        TRecordingNotifier notes;
        TDialogScript script([](TDBConfigFrm* dialog) { dialog->reject(); });
        // The refusal is reported once, and the rejected dialog adds no second message.
        QVERIFY(!ConnectDatabase(config));
        QVERIFY2(notes.LastText().contains(u"没有本程序的数据表"_s), qPrintable(notes.LastText()));
        QCOMPARE(notes.Messages().size(), 1);
    }

    void firstStartCreatesTheEmbeddedDatabase()
    {
        QTemporaryDir folder;
        const QString config = folder.filePath(u"cfg.ini"_s);
        // Removes the default database first, so this run really is a first start with no config
        // file and no database.
        QFile::remove(AppPaths::DefaultDatabasePath());
        TRecordingNotifier notes;
        QVERIFY(ConnectDatabase(config));
        QVERIFY(notes.Messages().isEmpty());
        QCOMPARE(Database().DataSourceName(), AppPaths::DefaultDatabasePath());
        // The created file carries the current schema version and is reported without any message.
        QCOMPARE(TSchema::StoredVersion(Database()), TSchema::CurrentVersion());
        const TConfiger saved(config);
        QCOMPARE(saved.providerIdx, TConfiger::FileKind);
        QVERIFY(saved.defaultCon);
        // the next start finds it as it is
        Database().Release();
        // A second start must accept the file the first one made, without recreating or refusing
        // it.
        QVERIFY(ConnectDatabase(config));
        Database().Release();
        // Removes the default database again, so later runs also start from nothing.
        QFile::remove(AppPaths::DefaultDatabasePath());
    }

    void cancelledLoginEndsStartUp()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(u"library.db"_s);
        {
            TDatabase maker;
            QVERIFY(TSchema::CreateDatabase(maker, TConfiger::FileConnectionString(file), nullptr));
        }
        const QString config = folder.filePath(u"cfg.ini"_s);
        writeFileConfig(config, file);
        TRecordingNotifier notes;
        int logins = 0;
        QTimer timer;
        timer.setInterval(20);
        // The timer is never stopped, so every login dialog is rejected and counted; logins == 1
        // proves the dialog came up only once.
        connect(&timer, &QTimer::timeout, this, [&] {
            if (auto* login = qobject_cast<TLoginFrm*>(QApplication::activeModalWidget())) {
                ++logins;
                login->reject();
            }
        });
        timer.start();
        TStartUp startUp({config, folder.path()});
        // a wrong password on the command line leads to the dialog
        QVERIFY(!startUp.Start({u"sa"_s, u"wrong"_s, u"x"_s}));
        QCOMPARE(logins, 1);
        // the close sequence ran: the connection is closed
        QVERIFY(!Database().Connected());
        QVERIFY(notes.Messages().isEmpty());
    }

    void dialogShowsAndSavesSettings()
    {
        QTemporaryDir folder;
        const QString config = folder.filePath(u"cfg.ini"_s);
        {
            TConfiger configer(config);
            configer.providerIdx = TConfiger::ServerKind;
            configer.mssqlServer = u"db.example"_s;
            configer.mssqlPort = 6543;
            configer.mssqlDb = u"lib"_s;
            configer.mssqlUser = u"librarian"_s;
            configer.mssqlPw = u"秘密"_s;
            configer.defaultCon = true;
            QVERIFY(configer.SaveConfig());
        }
        TDBConfigFrm dialog(nullptr, config);
        // Index 0 and the "mssql" page stand for ServerKind as saved above.
        QCOMPARE(dialog.ComboBox1()->currentIndex(), 0);
        QCOMPARE(dialog.Notebook1()->currentWidget()->objectName(), u"mssql"_s);
        QCOMPARE(dialog.mssqlPortEdit1()->text(), u"6543"_s);
        QCOMPARE(dialog.mssqlPwEdit1()->text(), u"秘密"_s);
        // The saved defaultCon shows up in jetDefaultCheckBox1, not in CheckBox1.
        QVERIFY(!dialog.CheckBox1()->isChecked());
        // the default-file box disables the file, its button, user and password
        QVERIFY(dialog.jetDefaultCheckBox1()->isChecked());
        for (QWidget* control : std::initializer_list<QWidget*>{dialog.jetfileEdit1(), dialog.jetFileButton1(),
                                                               dialog.jetUserEdit1(), dialog.jetPwEdit1()})
            QVERIFY(!control->isEnabled());
        dialog.jetDefaultCheckBox1()->setChecked(false);
        QVERIFY(dialog.jetfileEdit1()->isEnabled() && dialog.jetPwEdit1()->isEnabled());

        // Index 2 shows the page named "lwdip"; the test then goes back to index 0, so the server
        // settings are what accept saves.
        dialog.ComboBox1()->setCurrentIndex(2);
        QCOMPARE(dialog.Notebook1()->currentWidget()->objectName(), u"lwdip"_s);
        dialog.ComboBox1()->setCurrentIndex(0);
        dialog.mssqlServerEdit1()->setText(u"127.0.0.1"_s);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const TConfiger saved(config);
        QCOMPARE(saved.mssqlServer, u"127.0.0.1"_s);
        QCOMPARE(saved.mssqlPort, 6543);
        // The default box was unchecked at the step above, so false is saved even though the file
        // kind was not chosen.
        QVERIFY(!saved.defaultCon);
        // The port is passed to the connection string as text, the same text the edit shows.
        QCOMPARE(dialog.ConnectionString(),
                 TConfiger::ServerConnectionString(u"127.0.0.1"_s, u"6543"_s, u"lib"_s, u"librarian"_s, u"秘密"_s));
    }

    void badPortSavesNothing()
    {
        QTemporaryDir folder;
        const QString config = folder.filePath(u"cfg.ini"_s);
        TRecordingNotifier notes;
        TDBConfigFrm dialog(nullptr, config);
        // "54x" is not a number, so accept reports PortError, writes no config file and leaves the
        // dialog unaccepted.
        dialog.mssqlPortEdit1()->setText(u"54x"_s);
        dialog.mssqlServerEdit1()->setText(u"host"_s);
        dialog.accept();
        QCOMPARE(notes.LastText(), TConfiger::PortError());
        QVERIFY(!QFile::exists(config));
        QVERIFY(dialog.result() != QDialog::Accepted);
    }

    void createDatabaseButtonMakesTheFile()
    {
        QTemporaryDir folder;
        // The file sits in a subfolder that does not exist yet, and the button still produces a
        // file that opens.
        const QString file = folder.filePath(u"new/library.db"_s);
        TRecordingNotifier notes;
        TDBConfigFrm dialog(nullptr, folder.filePath(u"cfg.ini"_s));
        // Index 1 with the default box unchecked enables the file edit, as the previous test shows
        // for the file controls.
        dialog.ComboBox1()->setCurrentIndex(1);
        dialog.jetDefaultCheckBox1()->setChecked(false);
        dialog.jetfileEdit1()->setText(file);
        QTest::mouseClick(dialog.btnCreateDb1(), Qt::LeftButton);
        QVERIFY2(notes.LastText().startsWith(u"数据库已经就绪"_s), qPrintable(notes.LastText()));
        TDatabase check;
        QVERIFY(check.TryConnect(TConfiger::FileConnectionString(file)));
        QCOMPARE(TSchema::StoredVersion(check), TSchema::CurrentVersion());
        // pressed again, it keeps what is there
        QTest::mouseClick(dialog.btnCreateDb1(), Qt::LeftButton);
        QVERIFY(notes.LastText().startsWith(u"数据库已经就绪"_s));
        // the program's own connection was never touched
        QVERIFY(!Database().Connected());
    }

    // Each empty ShowHint appends one dot to the current hint and records it, and a non-empty one
    // replaces the hint; the history does not hold the initial hint. Trace: three dots, then four,
    // then five, then "甲".
    void splashHintAddsDots()
    {
        TSplashFrm splash;
        QCOMPARE(splash.Hint(), u"正在创建数据连接..."_s);
        splash.ShowHint(QString());
        splash.ShowHint(QString());
        QCOMPARE(splash.Hint(), u"正在创建数据连接....."_s);
        splash.ShowHint(u"甲"_s);
        QCOMPARE(splash.History(), QStringList({u"正在创建数据连接...."_s, u"正在创建数据连接....."_s, u"甲"_s}));
    }
};

// With QApplication included, QTEST_MAIN builds a QApplication, which the widget tests need.
QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
