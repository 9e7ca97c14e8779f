/*
 * Tests the backup settings window and the backup run at close against the SQLite fixture
 * database. init gives each test a fresh temporary folder and installs two hooks. One answers the
 * window's file question with m_answer and counts the asks in m_asked. The other counts restarts
 * in m_restarts. A test then sets m_answer, clicks a named push button or calls
 * TBackupRunner::AtExit under a fixed clock, and checks the notifier texts, the stored TBackupPlan
 * and the files in the folder. cleanup removes only the file hook; init installs a new restart
 * action each time.
 */
#include "maintenance/MaintenanceFixture.h"
#include "app/WinFrm.h"
#include "maintenance/backup/BackupPlan.h"
#include "maintenance/backup/BackupRunner.h"
#include "maintenance/backup/FrmBackup.h"
#include "support/RecordingNotifier.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace MaintenanceFixture;

// The settings window as a librarian uses it, and the automatic backup at close.
class tst_frmbackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void backupByHandSaysSuccessOnlyWhenItIs();
    void savingChecksTheFolderOnce();
    void restoreWaitsForWorkWindows();
    void restoreByHandReplacesTheDataAndRestarts();
    void automaticBackupFollowsTheSchedule_data();
    void automaticBackupFollowsTheSchedule();
    void automaticBackupRotatesOnlyAfterANewOne();

private:
    QStringList texts() const;
    void click(TFrmBackup& window, const QString& button);

    // Every message the code under test shows lands here, so tests compare texts and kinds.
    TRecordingNotifier m_notifier;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_answer;
    // Stays 0 when the window never reaches the point of asking for a file, as
    // restoreWaitsForWorkWindows checks.
    int m_asked = 0;
    int m_restarts = 0;
};

void tst_frmbackup::init()
{
    // Each test function starts from a freshly opened fixture database and an empty recording
    // notifier.
    QVERIFY(MaintenanceFixture::Open(TTestDatabase::SQLite));
    // An empty time is passed so that no date fixed by an earlier test carries over.
    Clock::SetFixed({});
    m_notifier.Clear();
    m_folder = std::make_unique<QTemporaryDir>();
    m_asked = 0;
    m_restarts = 0;
    // The hook captures this. It is reset in cleanup so that no later code calls into a finished
    // test object.
    TFrmBackup::SetFileAnswer([this](const QString&) {
        ++m_asked;
        return m_answer;
    });
    // Restarting is only counted, so the test process keeps running after a restore.
    TBackupRunner::SetRestartAction([this] { ++m_restarts; });
}

void tst_frmbackup::cleanup()
{
    TFrmBackup::SetFileAnswer({});
}

// Only the texts are kept, in the order shown, so a whole run compares with one QStringList.
QStringList tst_frmbackup::texts() const
{
    QStringList result;
    for (const auto& message : m_notifier.Messages())
        result << message.Text;
    return result;
}

void tst_frmbackup::click(TFrmBackup& window, const QString& button)
{
    auto* push = window.findChild<QPushButton*>(button);
    // QVERIFY returns from this helper only. The test is marked failed but carries on after the
    // call.
    QVERIFY(push);
    push->click();
}

void tst_frmbackup::backupByHandSaysSuccessOnlyWhenItIs()
{
    TFrmBackup window;
    window.show();
    // Before any backup the label holds the no-success text, and after one it starts with the
    // last-success text.
    QCOMPARE(window.findChild<QLabel*>(u"LblLast1"_s)->text(), u"还没有成功的备份."_s);

    m_answer = m_folder->filePath(u"byhand.bak"_s);
    click(window, u"BtnBackup1"_s);
    QCOMPARE(texts(), QStringList{u"备份操作执行成功!"_s});
    // The written file must be recognised as an SQLite backup, not just exist.
    QCOMPARE(TBackup::Identify(m_answer), TBackupKind::SQLite);
    QVERIFY(window.findChild<QLabel*>(u"LblLast1"_s)->text().startsWith(u"上次成功备份"_s));

    m_notifier.Clear();
    // The folder named in the path does not exist, so the backup fails. Exactly one message must
    // appear, a failure text and no success text.
    m_answer = m_folder->filePath(u"no/such/folder/x.bak"_s);
    click(window, u"BtnBackup1"_s);
    QCOMPARE(m_notifier.Messages().size(), 1);
    QVERIFY(!texts().first().contains(u"成功"_s));
    QVERIFY(texts().first().contains(u"无法"_s));
}

void tst_frmbackup::savingChecksTheFolderOnce()
{
    TFrmBackup window;
    window.show();
    // Schedule 2, keep 4 and a folder that does not exist. Saving must refuse, keep the window
    // shown and store nothing, so the loaded TypeId is still 0.
    window.findChild<QRadioButton*>(u"RbSchedule2"_s)->setChecked(true);
    window.findChild<QSpinBox*>(u"SpnKeep1"_s)->setValue(4);
    window.findChild<QLineEdit*>(u"EdtFolder1"_s)->setText(m_folder->filePath(u"absent"_s));
    window.accept();
    QVERIFY(window.isVisible());
    QVERIFY(texts().last().contains(u"不存在"_s));
    QCOMPARE(TBackupPlan::Load().TypeId, 0);

    window.findChild<QLineEdit*>(u"EdtFolder1"_s)->setText(m_folder->path());
    window.accept();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    const RBackupPlan stored = TBackupPlan::Load();
    QCOMPARE(stored.TypeId, 2);
    // The stored folder gets a trailing "/" appended to the path that was typed.
    QCOMPARE(stored.BackDir, m_folder->path() + u"/"_s);
    QCOMPARE(stored.Keep, 4);

    // without a schedule no folder is needed
    TFrmBackup again;
    again.show();
    QVERIFY(again.findChild<QRadioButton*>(u"RbSchedule2"_s)->isChecked());
    again.findChild<QRadioButton*>(u"RbSchedule0"_s)->setChecked(true);
    again.findChild<QLineEdit*>(u"EdtFolder1"_s)->clear();
    again.accept();
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QCOMPARE(TBackupPlan::Load().TypeId, 0);
}

void tst_frmbackup::restoreWaitsForWorkWindows()
{
    // An open work window with this title blocks a restore. The message names that title, and no
    // file is asked for and no restart is counted.
    TWinFrm work;
    work.setWindowTitle(u"图书借阅"_s);
    work.show();
    TFrmBackup window;
    window.show();
    click(window, u"BtnRestore1"_s);
    QCOMPARE(m_asked, 0);
    QVERIFY(texts().last().contains(u"图书借阅"_s));
    QCOMPARE(m_restarts, 0);
}

void tst_frmbackup::restoreByHandReplacesTheDataAndRestarts()
{
    const QString file = m_folder->filePath(u"library.bak"_s);
    // This is the state that goes into the backup. Deleting the loans after it gives a different
    // fingerprint, so the restore can be told apart.
    const auto backedUp = Fingerprint();
    {
        TBackup backup(Database());
        QVERIFY(backup.BackupTo(file));
    }
    Database().Execute(u"delete from loans"_s);
    const auto changed = Fingerprint();
    m_answer = file;

    TFrmBackup window;
    window.show();
    // When confirmation is declined, the data and the restart count stay as they were.
    m_notifier.SetConfirmAnswer(false);
    click(window, u"BtnRestore1"_s);
    QCOMPARE(m_notifier.Messages().last().Kind, u"confirm"_s);
    QCOMPARE(Fingerprint(), changed);
    QCOMPARE(m_restarts, 0);

    m_notifier.SetConfirmAnswer(true);
    click(window, u"BtnRestore1"_s);
    QCOMPARE(texts().last(), u"恢复操作执行成功!\r\n软件将需要重新启动."_s);
    QCOMPARE(m_restarts, 1);
    // The connection is dropped and opened again so that the fingerprint is read from the restored
    // database.
    Database().SetConnected(false);
    QVERIFY(Database().TryConnect(TTestDatabase::LastConnectionString()));
    QCOMPARE(Fingerprint(), backedUp);
    // the safety copy sits in the chosen folder, a restorable backup of what was replaced
    const QStringList safety = QDir(m_folder->path()).entryList({u"before-restore-*.bak"_s});
    QCOMPARE(safety.size(), 1);
    TBackup check(Database());
    // The safety copy must pass Check, not merely exist.
    QVERIFY(check.Check(m_folder->filePath(safety.first())));
}

void tst_frmbackup::automaticBackupFollowsTheSchedule_data()
{
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("backs");
    // Per the row names, type 2 backs up on Mondays (2 March 2026) and skips Tuesdays, type 3
    // backs up on the first of the month, and type 0 never backs up.
    QTest::newRow("mondays on a monday") << 2 << QDate(2026, 3, 2) << true;
    QTest::newRow("mondays on a tuesday") << 2 << QDate(2026, 3, 3) << false;
    QTest::newRow("first of month on the first") << 3 << QDate(2026, 4, 1) << true;
    QTest::newRow("never") << 0 << QDate(2026, 4, 1) << false;
}

void tst_frmbackup::automaticBackupFollowsTheSchedule()
{
    QFETCH(int, typeId);
    QFETCH(QDate, day);
    QFETCH(bool, backs);
    // The plan is the type, the folder and 10 kept backups.
    TBackupPlan::Save({typeId, m_folder->path(), 10});
    Clock::SetFixed(QDateTime(day, QTime(18, 0)));
    TBackupRunner::AtExit();
    // The file name is "bak" plus the date, e.g. 2 March 2026 gives bak20260302.bak.
    const QString expected = m_folder->filePath(u"bak%1.bak"_s.arg(day.toString(u"yyyyMMdd"_s)));
    QCOMPARE(QFile::exists(expected), backs);
    QCOMPARE(TBackupPlan::LastSuccess().Valid(), backs);
    // The backup at close shows no message, whether it ran or was skipped.
    QCOMPARE(texts(), QStringList());
}

void tst_frmbackup::automaticBackupRotatesOnlyAfterANewOne()
{
    const QDir dir(m_folder->path());
    // Type 1 makes a backup on each of 1, 2 and 3 March, and keep is 3, so the folder then holds
    // exactly three dated backups.
    TBackupPlan::Save({1, m_folder->path(), 3});
    for (int day = 1; day <= 3; ++day) {
        Clock::SetFixed(QDateTime(QDate(2026, 3, day), QTime(18, 0)));
        TBackupRunner::AtExit();
    }
    QCOMPARE(TBackupPlan::DatedBackups(m_folder->path()).size(), 3);

    // a failed backup deletes nothing: the folder holds a file under the name the new one would take
    // and cannot be written
    Clock::SetFixed(QDateTime(QDate(2026, 3, 4), QTime(18, 0)));
    QFile::setPermissions(m_folder->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Some accounts can still write to the folder after its permissions are lowered. The failure
    // check only runs where the folder really became read-only.
    if (!QFileInfo(m_folder->path()).isWritable()) {
        TBackupRunner::AtExit();
        QCOMPARE(TBackupPlan::DatedBackups(m_folder->path()).size(), 3);
        QVERIFY(texts().last().contains(u"不可写"_s));
    }
    // Write permission is restored so the two runs below succeed.
    QFile::setPermissions(m_folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    TBackupRunner::AtExit();
    // The second run on the same day gets the suffix "-2". Keeping 3 then drops the 1 and 2 March
    // files, and the list comes back in the order compared.
    TBackupRunner::AtExit();
    const QStringList left = TBackupPlan::DatedBackups(m_folder->path());
    QStringList names;
    for (const QString& path : left)
        names << QFileInfo(path).fileName();
    QCOMPARE(names, (QStringList{u"bak20260303.bak"_s, u"bak20260304.bak"_s, u"bak20260304-2.bak"_s}));
}

QTEST_MAIN(tst_frmbackup)
#include "tst_frmbackup.moc"
