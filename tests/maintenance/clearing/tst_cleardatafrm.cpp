/*
 * Tests the data clearing window. It checks that clearing needs a range, that a declined
 * confirmation changes nothing, that a backup is written before clearing and a restart follows,
 * and that a failed backup stops the clearing unless the backup box is cleared. A last test checks
 * that a requested restart keeps the backup at close from running. init opens the SQLite fixture,
 * answers yes to every confirmation, saves a plan with schedule 0 whose folder is a fresh
 * temporary directory, counts restarts and removes any folder-answer hook.
 */
#include "maintenance/MaintenanceFixture.h"
#include "maintenance/backup/BackupPlan.h"
#include "maintenance/backup/BackupRunner.h"
#include "maintenance/clearing/ClearDataFrm.h"
#include "support/RecordingNotifier.h"

#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace MaintenanceFixture;

// The clearing window: its two questions, the backup it makes first, and the restart.
class tst_cleardatafrm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void withoutARangeNothingIsCleared();
    void cancellingTheConfirmationClearsNothing();
    void clearingBacksUpFirstAndRestarts();
    void aFailedBackupStopsTheClearing();
    void theRestartSkipsTheAutomaticBackup();

private:
    TRecordingNotifier m_notifier;
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_restarts = 0;
};

void tst_cleardatafrm::init()
{
    QVERIFY(MaintenanceFixture::Open(TTestDatabase::SQLite));
    Clock::SetFixed({});
    m_notifier.Clear();
    // Confirmations are answered yes unless a test switches the answer off.
    m_notifier.SetConfirmAnswer(true);
    m_folder = std::make_unique<QTemporaryDir>();
    // Schedule 0, but the folder is still where the before-clear backup goes, as
    // clearingBacksUpFirstAndRestarts finds.
    TBackupPlan::Save({0, m_folder->path(), 10});
    m_restarts = 0;
    TBackupRunner::SetRestartAction([this] { ++m_restarts; });
    // This undoes the hook that aFailedBackupStopsTheClearing installs.
    TClearDataFrm::SetFolderAnswer({});
}

void tst_cleardatafrm::withoutARangeNothingIsCleared()
{
    const auto before = Fingerprint();
    TClearDataFrm window;
    window.show();
    // Neither range is preselected, but the backup-first box starts checked.
    QVERIFY(!window.NarrowButton()->isChecked() && !window.WideButton()->isChecked());
    QVERIFY(window.BackupFirst()->isChecked());
    window.accept();
    QVERIFY(window.isVisible());
    // The window stays open with the range message and the data is unchanged.
    QCOMPARE(m_notifier.LastText(), u"必须选择要清除的数据范围!"_s);
    QCOMPARE(Fingerprint(), before);
}

void tst_cleardatafrm::cancellingTheConfirmationClearsNothing()
{
    const auto before = Fingerprint();
    TClearDataFrm window;
    window.show();
    window.WideButton()->setChecked(true);
    m_notifier.SetConfirmAnswer(false);
    window.accept();
    QVERIFY(window.isVisible());
    // The confirmation is the only message. The empty folder shows that no backup was written
    // before it was asked.
    QCOMPARE(m_notifier.Messages().size(), 1);
    QCOMPARE(m_notifier.Messages().first().Kind, u"confirm"_s);
    QCOMPARE(Fingerprint(), before);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList());
}

void tst_cleardatafrm::clearingBacksUpFirstAndRestarts()
{
    const auto before = Fingerprint();
    TClearDataFrm window;
    window.show();
    window.NarrowButton()->setChecked(true);
    window.accept();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(m_notifier.LastText(), u"操作已完成,软件将需要重新启动!"_s);
    // The narrow range empties the loans but keeps the three readers.
    QCOMPARE(Count(u"loans"_s), 0);
    QCOMPARE(Count(u"readers"_s), 3);

    // the backup made first holds everything as it was
    const QStringList backups = QDir(m_folder->path()).entryList({u"before-clear-*.bak"_s});
    QCOMPARE(backups.size(), 1);
    TBackup restore(Database());
    // The before-clear file must restore everything. The restore's own safety copy goes to a
    // separate file, and its error text is printed on failure.
    QVERIFY2(restore.RestoreFrom(m_folder->filePath(backups.first()), m_folder->filePath(u"safety.bak"_s)),
             qPrintable(restore.Error()));
    Database().SetConnected(false);
    QVERIFY(Database().TryConnect(TTestDatabase::LastConnectionString()));
    QCOMPARE(Fingerprint(), before);
}

void tst_cleardatafrm::aFailedBackupStopsTheClearing()
{
    // The plan folder does not exist and the folder hook gives back QString(), so the backup
    // cannot be made. The window stays open and the data is untouched.
    TBackupPlan::Save({0, m_folder->filePath(u"gone"_s), 10});
    const auto before = Fingerprint();
    TClearDataFrm::SetFolderAnswer([] { return QString(); });
    TClearDataFrm window;
    window.show();
    window.WideButton()->setChecked(true);
    window.accept();
    QVERIFY(window.isVisible());
    QCOMPARE(Fingerprint(), before);

    // without the backup the librarian asked away, the clearing goes ahead
    window.BackupFirst()->setChecked(false);
    window.accept();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(Count(u"books"_s), 0);
}

void tst_cleardatafrm::theRestartSkipsTheAutomaticBackup()
{
    TBackupPlan::Save({1, m_folder->path(), 10});
    // Before Restart no restart is pending. After it the action has run once, and AtExit writes no
    // dated backup even on schedule 1.
    QVERIFY(!TBackupRunner::RestartRequested());
    TBackupRunner::Restart();
    QCOMPARE(m_restarts, 1);
    TBackupRunner::AtExit();
    QCOMPARE(TBackupPlan::DatedBackups(m_folder->path()), QStringList());
}

QTEST_MAIN(tst_cleardatafrm)
#include "tst_cleardatafrm.moc"
