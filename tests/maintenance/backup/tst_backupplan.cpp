/*
 * Tests TBackupPlan: which schedule backs up on which day, the dated file names and their numbered
 * suffixes, rotation that removes only the oldest of the program's own backups, the overdue
 * warning, folder checks, and the settings and last-success records kept in the database on each
 * engine. The file and date tests work in temporary folders with three fixed days, and the
 * database tests start from a fresh schema.
 */
#include "maintenance/backup/BackupPlan.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The schedule, the dated names and their rotation, the settings and the overdue warning.
class tst_backupplan : public QObject
{
    Q_OBJECT

private slots:
    void scheduleDecidesByDay_data();
    void scheduleDecidesByDay();
    void secondBackupOfADayGetsItsOwnName();
    void rotationKeepsTheNewestOfOurs();
    void overdueWarning_data();
    void overdueWarning();
    void folderProblems();
    void settingsAreWrittenEvenWithoutARow_data() { addEngines(); }
    void settingsAreWrittenEvenWithoutARow();
    void lastBackupIsKept_data() { addEngines(); }
    void lastBackupIsKept();

private:
    // Adds the engine column and one row per test engine, for the tests that read and write the
    // backup settings.
    static void addEngines()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
};

namespace {

// The row names rely on these days: the Monday constant is a Monday and the second of its month,
// the Tuesday constant is the day after it, and FirstOfApril is a Wednesday and the first of its
// month.
const QDate Monday(2026, 3, 2);
const QDate Tuesday(2026, 3, 3);
const QDate FirstOfApril(2026, 4, 1);

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A 16-byte SQLite signature plus zeros, enough for the rotation tests to count the file as one of
// the program's backups.
const QByteArray SqliteHead = QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0');

} // namespace

void tst_backupplan::scheduleDecidesByDay_data()
{
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("backs");
    // Schedule 0 never backs up, 1 backs up every day, 2 only on Mondays and 3 only on the first
    // of a month. Any other number, such as 7, never backs up.
    QTest::newRow("never on a monday") << 0 << Monday << false;
    QTest::newRow("every close on a tuesday") << 1 << Tuesday << true;
    QTest::newRow("mondays on a monday") << 2 << Monday << true;
    QTest::newRow("mondays on a tuesday") << 2 << Tuesday << false;
    QTest::newRow("mondays on the first, a wednesday") << 2 << FirstOfApril << false;
    QTest::newRow("first of month on the first") << 3 << FirstOfApril << true;
    QTest::newRow("first of month on a monday the 2nd") << 3 << Monday << false;
    QTest::newRow("unknown schedule") << 7 << FirstOfApril << false;
}

void tst_backupplan::scheduleDecidesByDay()
{
    QFETCH(int, typeId);
    QFETCH(QDate, day);
    QFETCH(bool, backs);
    QCOMPARE(TBackupPlan::AppliesOn(typeId, day), backs);
}

void tst_backupplan::secondBackupOfADayGetsItsOwnName()
{
    QTemporaryDir folder;
    const QString first = TBackupPlan::DatedFileName(folder.path(), Monday);
    QCOMPARE(QFileInfo(first).fileName(), u"bak20260302.bak"_s);
    writeFile(first, SqliteHead);
    const QString second = TBackupPlan::DatedFileName(folder.path(), Monday);
    // A dated name that already exists gets "-2", then "-3", and so on, so a second backup on the
    // same day never overwrites the first.
    QCOMPARE(QFileInfo(second).fileName(), u"bak20260302-2.bak"_s);
    writeFile(second, SqliteHead);
    QCOMPARE(QFileInfo(TBackupPlan::DatedFileName(folder.path(), Monday)).fileName(), u"bak20260302-3.bak"_s);
    // a folder given with or without its separator names the same file
    QCOMPARE(TBackupPlan::DatedFileName(folder.path() + u"/"_s, Tuesday),
             TBackupPlan::DatedFileName(folder.path(), Tuesday));
}

void tst_backupplan::rotationKeepsTheNewestOfOurs()
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // twelve days of backups, the last day twice; day 10 comes after day 9 by date, not by name length
    for (int day = 1; day <= 12; ++day)
        writeFile(dir.filePath(u"bak202603%1.bak"_s.arg(day, 2, 10, QChar(u'0'))), SqliteHead);
    // Files for days 1 to 12, plus two more for day 12: one that starts with PGDMP and one with
    // the suffix -10. The test expects "-10" to sort after "-2" as a number, not as text.
    writeFile(dir.filePath(u"bak20260312-2.bak"_s), QByteArray("PGDMP") + QByteArray(50, '\1'));
    writeFile(dir.filePath(u"bak20260312-10.bak"_s), SqliteHead);
    // files that are not ours: a dated name holding something else, a hand-made backup, a note
    writeFile(dir.filePath(u"bak20260101.bak"_s), "not a backup");
    writeFile(dir.filePath(u"before-restore-20260101-101010.bak"_s), SqliteHead);
    writeFile(dir.filePath(u"readme.txt"_s), "keep");

    const QStringList removed = TBackupPlan::Rotate(folder.path(), 10);
    QStringList removedNames;
    for (const QString& path : removed)
        removedNames << QFileInfo(path).fileName();
    // Fourteen files count as backups, so keeping 10 removes the four oldest, oldest first. Of the
    // 17 files in the folder, 13 are left.
    QCOMPARE(removedNames,
             (QStringList{u"bak20260301.bak"_s, u"bak20260302.bak"_s, u"bak20260303.bak"_s, u"bak20260304.bak"_s}));
    const QStringList left = dir.entryList(QDir::Files, QDir::Name);
    QCOMPARE(left.size(), 13);
    for (const QString& name : {u"bak20260312-10.bak"_s, u"bak20260312-2.bak"_s, u"bak20260305.bak"_s,
                                u"bak20260101.bak"_s, u"before-restore-20260101-101010.bak"_s, u"readme.txt"_s})
        QVERIFY2(left.contains(name), qPrintable(name));

    // keeping at least one even when asked for none
    TBackupPlan::Rotate(folder.path(), 0);
    // Even asked to keep 0, Rotate keeps the newest backup. DatedBackups still lists the dated
    // text file, which Rotate never removes.
    QCOMPARE(TBackupPlan::DatedBackups(folder.path()).size(), 2); // the newest and the foreign one
    QVERIFY(QFile::exists(dir.filePath(u"bak20260312-10.bak"_s)));
}

void tst_backupplan::overdueWarning_data()
{
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QDateTime>("last");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("warns");
    const QDateTime mondayNoon(Monday, QTime(12, 0));
    QTest::newRow("never scheduled, never backed up") << 0 << QDateTime() << Tuesday << false;
    QTest::newRow("scheduled, never backed up") << 2 << QDateTime() << Tuesday << true;
    // Schedule 2 last ran on a Monday; six days later, on Sunday, no Monday has been missed. A run
    // a week before the Monday, checked on the Tuesday, has missed one.
    QTest::newRow("mondays, backed up this monday") << 2 << mondayNoon << Monday.addDays(6) << false;
    QTest::newRow("mondays, last one a week before") << 2 << mondayNoon.addDays(-7) << Tuesday << true;
    // For schedule 1, a backup the day before is enough; two days ago warns.
    QTest::newRow("every close, backed up yesterday") << 1 << mondayNoon << Tuesday << false;
    QTest::newRow("every close, two days ago") << 1 << mondayNoon << Tuesday.addDays(1) << true;
    // For schedule 3, a backup on the first covers the next 20 days. A backup from the month
    // before, checked on the third, has missed the first.
    QTest::newRow("first of month, since the first")
        << 3 << QDateTime(FirstOfApril, QTime(9, 0)) << FirstOfApril.addDays(20) << false;
    QTest::newRow("first of month, only last month")
        << 3 << QDateTime(FirstOfApril.addDays(-20), QTime(9, 0)) << FirstOfApril.addDays(2) << true;
}

void tst_backupplan::overdueWarning()
{
    QFETCH(int, typeId);
    QFETCH(QDateTime, last);
    QFETCH(QDate, today);
    QFETCH(bool, warns);
    RBackupPlan plan;
    plan.TypeId = typeId;
    RLastBackup backup;
    backup.When = last;
    // Only whether a warning text is returned is checked, not its wording.
    QCOMPARE(!TBackupPlan::OverdueWarning(plan, backup, today).isEmpty(), warns);
}

void tst_backupplan::folderProblems()
{
    QTemporaryDir folder;
    // An existing, writable temporary folder gives an empty result.
    QCOMPARE(TBackupPlan::FolderProblem(folder.path()), QString());
    QVERIFY(TBackupPlan::FolderProblem(folder.filePath(u"missing"_s)).contains(u"不存在"_s));
    QVERIFY(TBackupPlan::FolderProblem(QString()).contains(u"没有指定"_s));
    writeFile(folder.filePath(u"file"_s), "x");
    QVERIFY(TBackupPlan::FolderProblem(folder.filePath(u"file"_s)).contains(u"不是文件夹"_s));
    QDir(folder.path()).mkdir(u"locked"_s);
    const QString locked = folder.filePath(u"locked"_s);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The "not writable" message is checked only when the read-and-execute permission really made
    // the folder unwritable; the check is skipped otherwise.
    if (!QFileInfo(locked).isWritable())
        QVERIFY(TBackupPlan::FolderProblem(locked).contains(u"不可写"_s));
    // Gives the owner write access back to the folder afterwards.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tst_backupplan::settingsAreWrittenEvenWithoutARow()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    RBackupPlan fresh = TBackupPlan::Load();
    QCOMPARE(fresh.TypeId, 0);
    // A fresh schema loads schedule 0 and the DefaultKeep count.
    QCOMPARE(fresh.Keep, TBackupPlan::DefaultKeep);

    Database().Execute(u"delete from backup"_s);
    // With the settings row deleted, Load still returns schedule 0 instead of failing.
    QCOMPARE(TBackupPlan::Load().TypeId, 0);
    RBackupPlan plan;
    plan.TypeId = 2;
    plan.BackDir = u"/srv/backups"_s;
    plan.Keep = 30;
    TBackupPlan::Save(plan);
    const RBackupPlan stored = TBackupPlan::Load();
    QCOMPARE(stored.TypeId, 2);
    // Save writes a row even though none exists, and the folder comes back with a trailing
    // separator added.
    QCOMPARE(stored.BackDir, u"/srv/backups/"_s);
    QCOMPARE(stored.Keep, 30);

    // saved again, the one row changes and no second appears
    plan.TypeId = 3;
    plan.BackDir = u"/srv/backups/"_s;
    TBackupPlan::Save(plan);
    QSqlQuery rows = Database().Select(u"select count(*), max(TypeId), max(BackDir) from backup"_s);
    QVERIFY(rows.next());
    // Saving again updates the single row: count 1, schedule 3, and a folder given with its
    // separator is stored once, not doubled.
    QCOMPARE(rows.value(0).toInt(), 1);
    QCOMPARE(rows.value(1).toInt(), 3);
    QCOMPARE(rows.value(2).toString(), u"/srv/backups/"_s);
}

void tst_backupplan::lastBackupIsKept()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    // Before any backup is recorded, LastSuccess is not valid.
    QVERIFY(!TBackupPlan::LastSuccess().Valid());
    const QDateTime when(Monday, QTime(17, 45, 12));
    TBackupPlan::RecordSuccess(when, 123456789);
    TBackupPlan::RecordSuccess(when.addDays(1), 987654321);
    const RLastBackup last = TBackupPlan::LastSuccess();
    QCOMPARE(last.When, when.addDays(1));
    // The second record replaces the first: both the time and the size are those of the later
    // call.
    QCOMPARE(last.Size, 987654321);
}

QTEST_GUILESS_MAIN(tst_backupplan)
#include "tst_backupplan.moc"
