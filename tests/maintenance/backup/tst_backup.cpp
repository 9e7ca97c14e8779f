/*
 * Tests TBackup on each test engine: backups taken while the same connection keeps writing,
 * restores compared table by table through Fingerprint, bad files refused before anything is
 * written, a restore cancelled in its replacement step, a server restore refused while another
 * connection to the same schema is open, backup kinds told from their leading bytes, and a failed
 * backup leaving the older file as it was. Most tests start from MaintenanceFixture::Open, whose
 * large reader photo makes a copy report progress several times, and use the progress callback
 * both to slip in writes and to cancel. After a restore each test reconnects before reading.
 */
#include "maintenance/MaintenanceFixture.h"
#include "maintenance/backup/Backup.h"
#include "data/DbError.h"
#include "data/schema/Schema.h"
#include "support/RecordingNotifier.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace MaintenanceFixture;

// Backups of the connected database and restores from them, on each engine.
class tst_backup : public QObject
{
    Q_OBJECT

private slots:
    // Passes an empty value to the clock before each test, so that the fixed time the fixture sets
    // does not carry into the next test's setup.
    void init() { Clock::SetFixed({}); }

    void backupWhileAnotherConnectionWrites_data() { CirculationFixture::EngineRows(); }
    void backupWhileAnotherConnectionWrites();
    void restoreBringsBackExactlyTheBackedUpRows_data() { CirculationFixture::EngineRows(); }
    void restoreBringsBackExactlyTheBackedUpRows();
    void badFilesAreRefusedAndChangeNothing_data();
    void badFilesAreRefusedAndChangeNothing();
    void restoreStoppedHalfWayLeavesTheOldDatabase_data() { CirculationFixture::EngineRows(); }
    void restoreStoppedHalfWayLeavesTheOldDatabase();
    void restoreRefusedWhileAnotherWorkstationIsConnected();
    void backupsAreToldApartByTheirFirstBytes();
    void backupByTheEnginesToolIsRestorable_data() { CirculationFixture::EngineRows(); }
    void backupByTheEnginesToolIsRestorable();
    void failedBackupLeavesNoFileBehind_data() { CirculationFixture::EngineRows(); }
    void failedBackupLeavesNoFileBehind();

private:
    TRecordingNotifier m_notifier;
};

namespace {

// Reconnects the program's connection, as the restarted program would.
bool reconnect()
{
    // Drops the connection first, so that the reads after it go through a connection opened after
    // the restore.
    Database().SetConnected(false);
    QString error;
    if (!Database().TryConnect(TTestDatabase::LastConnectionString(), &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

// A top-up and its deposit change in one transaction, as the top-up window writes them.
void topUpInOneTransaction(TDatabase& db, int readerId, double amount)
{
    db.BeginTrans();
    QSqlQuery max = db.Select(u"select max(Id) from charges"_s);
    // On an empty table max(Id) still returns one row holding NULL, which toInt turns into 0, so
    // the first Id is 1; the fallback of 1 is used only when no row comes back.
    const int id = max.next() ? max.value(0).toInt() + 1 : 1;
    db.Execute(u"insert into charges(Id, Chardate, Charfund, ReaderId, Charman) values(:Id, :D, :F, :R, 'sa')"_s,
               {MakeParam(u"Id"_s, id), MakeParam(u"D"_s, CirculationFixture::Day0), MakeParam(u"F"_s, amount),
                MakeParam(u"R"_s, readerId)});
    // The charge and the deposit change are written in one transaction, so a consistent copy holds
    // both or neither; the deposit check after the restore relies on this.
    db.Execute(u"update readers set Deposit=Deposit+:F where Id=:R"_s,
               {MakeParam(u"F"_s, amount), MakeParam(u"R"_s, readerId)});
    db.CommitTrans();
}

// A backup made by the engine's own tool, as an administrator would by hand.
bool toolBackup(const QString& file)
{
    TDatabase& db = Database();
    QProcess tool;
    // SQLite is copied by the sqlite3 shell's .backup command on the database file. PostgreSQL is
    // copied by pg_dump in custom format, limited to the connection's schema, with the password
    // passed in the PGPASSWORD environment variable and not as an argument.
    if (db.Engine() == TEngine::SQLite) {
        tool.start(u"sqlite3"_s, {db.DataSourceName(), u".backup '%1'"_s.arg(file)});
    } else {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PGPASSWORD"_s, db.ConnectionValue(u"Password"_s));
        tool.setProcessEnvironment(environment);
        tool.start(TBackup::ClientProgram(u"pg_dump"_s),
                   {u"--format=custom"_s, u"--file="_s + file, u"--schema="_s + db.ConnectionValue(u"Schema"_s),
                    u"--host="_s + db.DataSourceName(), u"--port="_s + db.ConnectionValue(u"Port"_s),
                    u"--username="_s + db.ConnectionValue(u"User ID"_s),
                    u"--dbname="_s + db.ConnectionValue(u"Initial Catalog"_s)});
    }
    // Waits at most 60 seconds; a timeout or a nonzero exit code prints the tool's error output
    // and fails.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        qWarning("%s", tool.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace

void tst_backup::backupWhileAnotherConnectionWrites()
{
    QFETCH(QString, engine);
    QVERIFY(MaintenanceFixture::Open(engine));
    const auto before = CirculationInvariants::Take();
    const int chargesBefore = Count(u"charges"_s);
    QTemporaryDir folder;
    const QString file = folder.filePath(u"during.bak"_s);

    // Between the pieces of the copy the program keeps saving top-ups on its own connection.
    int writes = 0;
    TBackup backup(Database());
    // For the first five reports that are not the final one (done below total, or total still 0)
    // it saves a one-unit top-up for reader 3 on the program's own connection, and it always
    // returns true so the copy goes on.
    backup.SetProgress([&](qint64 done, qint64 total) {
        if (writes < 5 && (total == 0 || done < total)) {
            topUpInOneTransaction(Database(), 3, 1.0);
            ++writes;
        }
        return true;
    });
    QVERIFY2(backup.BackupTo(file), qPrintable(backup.Error()));
    // At least one write must land during the copy, or the test shows nothing about concurrent
    // writes.
    QVERIFY(writes > 0);
    QVERIFY(backup.Check(file));

    // Whatever moment the copy caught, restoring it gives a database whose rows agree.
    const int chargesAfterWrites = Count(u"charges"_s);
    TBackup restore(Database());
    QVERIFY2(restore.RestoreFrom(file, folder.filePath(u"safety.bak"_s)), qPrintable(restore.Error()));
    QVERIFY(reconnect());
    QCOMPARE(CirculationInvariants::Broken(before), QString());
    const int restoredCharges = Count(u"charges"_s);
    // The copy may have caught any moment between the start and the end. For example, with N
    // charges at first and three top-ups written, any count from N to N+3 passes.
    QVERIFY(restoredCharges >= chargesBefore && restoredCharges <= chargesAfterWrites);
    QSqlQuery deposit = Database().Select(
        u"select r.Deposit, (select sum(Charfund) from charges c where c.ReaderId=r.Id) from readers r where r.Id=3"_s);
    QVERIFY(deposit.next());
    // Reader 3's deposit must equal the sum of its charges; a copy holding a charge without its
    // deposit update would fail here.
    QCOMPARE(deposit.value(0).toDouble(), deposit.value(1).toDouble());
}

void tst_backup::restoreBringsBackExactlyTheBackedUpRows()
{
    QFETCH(QString, engine);
    QVERIFY(MaintenanceFixture::Open(engine));
    QTemporaryDir folder;
    const QString file = folder.filePath(u"library.bak"_s);
    // Fingerprint over every table, taken before the backup so the restore can be compared with it
    // exactly.
    const auto backedUp = Fingerprint();
    TBackup backup(Database());
    QVERIFY2(backup.BackupTo(file), qPrintable(backup.Error()));

    // the day goes on after the backup: a new reader, a loan, a changed setting, a deleted photo
    CirculationFixture::AddReader(9);
    QVERIFY(CirculationFixture::LendBooks({4}, 9, 21));
    Database().Execute(u"update backup set TypeId=3"_s);
    Database().Execute(u"delete from readersphoto"_s);
    const auto beforeRestore = Fingerprint();
    // Makes sure the later changes show in the fingerprints, so the equality after the restore
    // means something.
    QVERIFY(beforeRestore != backedUp);

    const QString safety = folder.filePath(u"safety.bak"_s);
    TBackup restore(Database());
    // The second path is where RestoreFrom writes a safety copy of the current database before it
    // replaces it.
    QVERIFY2(restore.RestoreFrom(file, safety), qPrintable(restore.Error()));
    QVERIFY(reconnect());
    QCOMPARE(Fingerprint(), backedUp);

    // the safety copy holds the database as it was just before the restore
    TBackup undo(Database());
    // Restoring the safety copy must give back the state with the later reader, loan, setting and
    // deleted photo.
    QVERIFY2(undo.RestoreFrom(safety, folder.filePath(u"safety2.bak"_s)), qPrintable(undo.Error()));
    QVERIFY(reconnect());
    QCOMPARE(Fingerprint(), beforeRestore);
}

void tst_backup::badFilesAreRefusedAndChangeNothing_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    for (const QString& engine : TTestDatabase::Engines()) {
        const auto row = [&](const char* fault, const QString& message) {
            QTest::addRow("%s %s", qPrintable(engine), fault) << engine << QString::fromLatin1(fault) << message;
        };
        // Each row pairs a fault with a fragment of the expected error. For a truncated file and
        // for a file from the other engine the fragment depends on the engine under test.
        row("truncated", engine == TTestDatabase::SQLite ? u"已损坏"_s : u"无法读取"_s);
        row("foreign", u"不是本程序的备份文件"_s);
        row("empty", u"不是本程序的备份文件"_s);
        row("newer", u"较新版本"_s);
        row("missing", u"不存在"_s);
        row("other engine", engine == TTestDatabase::SQLite ? u"服务器数据库的备份"_s : u"本机数据库文件的备份"_s);
        // A live-database row exists only for SQLite, where a backup is a database file and the
        // connected file itself can be named as the source.
        if (engine == TTestDatabase::SQLite)
            row("live database", u"正在使用的数据库"_s);
        else // a file backup replaces the whole file, a server's restore only the tables it holds
            row("older", u"较早的数据库版本"_s);
    }
}

void tst_backup::badFilesAreRefusedAndChangeNothing()
{
    QFETCH(QString, engine);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QVERIFY(MaintenanceFixture::Open(engine));
    QTemporaryDir folder;
    QString file = folder.filePath(u"bad.bak"_s);

    if (fault == u"truncated"_s) {
        TBackup backup(Database());
        QVERIFY2(backup.BackupTo(file), qPrintable(backup.Error()));
        QFile cut(file);
        // Cutting a real backup to half its size gives a file with a valid start and a broken
        // rest.
        QVERIFY(cut.resize(cut.size() / 2));
    } else if (fault == u"foreign"_s) {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Reader list exported on Monday\r\n");
    } else if (fault == u"empty"_s) {
        QFile empty(file);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    } else if (fault == u"newer"_s) {
        // a backup of the database a later version of the program made (our own backup would not
        // keep such a copy, so the engine's tool makes it)
        Database().Execute(u"insert into schemaversion(Version) values(:V)"_s,
                           {MakeParam(u"V"_s, TSchema::CurrentVersion() + 1)});
        QVERIFY(toolBackup(file));
        Database().Execute(u"delete from schemaversion where Version>:V"_s,
                           {MakeParam(u"V"_s, TSchema::CurrentVersion())});
    } else if (fault == u"older"_s) {
        // a backup made before this program's last schema step
        const int current = TSchema::CurrentVersion();
        // Lowers the stored schema version by one for the backup only and sets it back right
        // after, so the live database stays current.
        Database().Execute(u"update schemaversion set Version=:V"_s, {MakeParam(u"V"_s, current - 1)});
        TBackup backup(Database());
        QVERIFY2(backup.BackupTo(file), qPrintable(backup.Error()));
        Database().Execute(u"update schemaversion set Version=:V"_s, {MakeParam(u"V"_s, current)});
    } else if (fault == u"missing"_s) {
        file = folder.filePath(u"nowhere.bak"_s);
    } else if (fault == u"other engine"_s) {
        QFile other(file);
        QVERIFY(other.open(QIODevice::WriteOnly));
        // Writes the leading bytes of the engine not under test. The SQLite header is padded with
        // zeros to 4096 bytes (16 + 4080).
        other.write(engine == TTestDatabase::SQLite ? QByteArray("PGDMP\x01\x0e\x00", 8)
                                                    : QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    } else if (fault == u"live database"_s) {
        // Names the connected database file itself as the backup to restore from.
        file = Database().DataSourceName();
    }

    const auto before = Fingerprint();
    const QString safety = folder.filePath(u"safety.bak"_s);
    TBackup restore(Database());
    // Every fault must make RestoreFrom return false.
    QVERIFY(!restore.RestoreFrom(file, safety));
    QVERIFY2(restore.Error().contains(message), qPrintable(restore.Error()));
    // refused before anything was written, the safety copy included
    QVERIFY(!QFile::exists(safety));
    QCOMPARE(Fingerprint(), before);
    QVERIFY(reconnect());
    // Checked both on the existing connection and on a new one, so that a change held back in the
    // old connection cannot hide.
    QCOMPARE(Fingerprint(), before);
}

void tst_backup::restoreStoppedHalfWayLeavesTheOldDatabase()
{
    QFETCH(QString, engine);
    QVERIFY(MaintenanceFixture::Open(engine));
    QTemporaryDir folder;
    const QString file = folder.filePath(u"library.bak"_s);
    TBackup backup(Database());
    QVERIFY2(backup.BackupTo(file), qPrintable(backup.Error()));
    Database().Execute(u"delete from loans"_s);
    Database().Execute(u"delete from readersphoto"_s);
    // The data now differs from the backup (no loans, reader 3 with a 2 MiB photo), so a partial
    // replacement would show in the fingerprints.
    AddPhoto(3, 2 << 20);
    const auto before = Fingerprint();

    // The safety copy finishes (it reports the whole done); the replacement is stopped in its middle.
    bool safetyDone = false;
    int replacementSteps = 0;
    TBackup restore(Database());
    // Until a report arrives with done equal to a nonzero total, the callback counts the reports
    // as the safety copy's and returns true. The first report after that belongs to the
    // replacement, and returning false cancels it, so exactly one replacement step is counted.
    restore.SetProgress([&](qint64 done, qint64 total) {
        if (!safetyDone) {
            safetyDone = total > 0 && done == total;
            return true;
        }
        ++replacementSteps;
        return false;
    });
    QVERIFY(!restore.RestoreFrom(file, folder.filePath(u"safety.bak"_s)));
    QVERIFY(restore.Cancelled());
    QCOMPARE(replacementSteps, 1);
    // the program's connection goes on working on the old rows, and so does a new one
    QCOMPARE(Fingerprint(), before);
    CirculationFixture::AddReader(8);
    QVERIFY(reconnect());
    // Four readers includes reader 8, written after the cancelled restore. No loans shows that the
    // backed-up loans were not brought back.
    QCOMPARE(Count(u"readers"_s), 4);
    QCOMPARE(Count(u"loans"_s), 0);
}

void tst_backup::restoreRefusedWhileAnotherWorkstationIsConnected()
{
    // Needs a PostgreSQL server in the test engines; on SQLite alone the test is skipped.
    if (!TTestDatabase::Engines().contains(TTestDatabase::PostgreSQL))
        QSKIP("needs QUORIN_TEST_PG");
    QVERIFY(MaintenanceFixture::Open(TTestDatabase::PostgreSQL));
    QTemporaryDir folder;
    const QString file = folder.filePath(u"library.bak"_s);
    TBackup backup(Database());
    QVERIFY2(backup.BackupTo(file), qPrintable(backup.Error()));
    Database().Execute(u"delete from loans"_s);
    const auto before = Fingerprint();

    // A second TDatabase on the same connection string stands for another workstation using the
    // schema.
    TDatabase other;
    QVERIFY(other.TryConnect(TTestDatabase::LastConnectionString()));
    TBackup restore(Database());
    QVERIFY(!restore.RestoreFrom(file, folder.filePath(u"safety.bak"_s)));
    QVERIFY2(restore.Error().contains(u"工作站"_s), qPrintable(restore.Error()));
    // The refusal comes before any change to the data.
    QCOMPARE(Fingerprint(), before);

    // once the other workstation has left, the restore goes ahead (its server process ends a moment
    // after the connection closes)
    other.SetConnected(false);
    QTRY_COMPARE_WITH_TIMEOUT(
        [] {
            // Counts the server sessions other than this one whose application name is "quorin:"
            // followed by the schema, which is how this query tells the program's own connections
            // apart. A missing row gives -1, so the polling goes on.
            QSqlQuery left =
                Database().Select(u"select count(*) from pg_stat_activity where "
                                  "pid<>pg_backend_pid() and application_name=:A"_s,
                                  {MakeParam(u"A"_s, u"quorin:"_s + Database().ConnectionValue(u"Schema"_s))});
            return left.next() ? left.value(0).toInt() : -1;
        }(),
        0, 5000);
    // The same TBackup object is reused after its refusal, and this time the restore succeeds and
    // the loans come back.
    QVERIFY2(restore.RestoreFrom(file, folder.filePath(u"safety.bak"_s)), qPrintable(restore.Error()));
    QVERIFY(reconnect());
    QVERIFY(Count(u"loans"_s) > 0);
}

void tst_backup::backupsAreToldApartByTheirFirstBytes()
{
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // names that say the opposite of what the files are
    write(u"server.db"_s, QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\0'));
    write(u"embedded.dump"_s, QByteArray("PGDMP\x01\x0e\x00", 8));
    write(u"notes.bak"_s, QByteArray("SQLite format 2 and more text"));
    write(u"short.bak"_s, QByteArray("PGD"));
    QCOMPARE(TBackup::Identify(folder.filePath(u"server.db"_s)), TBackupKind::SQLite);
    QCOMPARE(TBackup::Identify(folder.filePath(u"embedded.dump"_s)), TBackupKind::PostgreSQL);
    QCOMPARE(TBackup::Identify(folder.filePath(u"notes.bak"_s)), TBackupKind::Unknown);
    QCOMPARE(TBackup::Identify(folder.filePath(u"short.bak"_s)), TBackupKind::Unknown);
    QCOMPARE(TBackup::Identify(folder.filePath(u"absent.bak"_s)), TBackupKind::Unknown);
}

void tst_backup::failedBackupLeavesNoFileBehind()
{
    QFETCH(QString, engine);
    QVERIFY(MaintenanceFixture::Open(engine));
    QTemporaryDir folder;
    const QString file = folder.filePath(u"kept.bak"_s);
    TBackup first(Database());
    QVERIFY2(first.BackupTo(file), qPrintable(first.Error()));
    // Keeps the bytes of the first, good backup to compare with after the failed one.
    const QByteArray good = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // cancelled at its first report: the earlier backup under that name stays as it was
    TBackup second(Database());
    // Cancels at the very first report, before any of the copy is known to be written.
    second.SetProgress([](qint64, qint64) { return false; });
    QVERIFY(!second.BackupTo(file));
    QVERIFY(second.Cancelled());
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), good);
    // The folder holds only the earlier file, with hidden files included in the listing, so a
    // failed backup leaves no partial file beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kept.bak"_s});

    // a folder that does not exist
    TBackup third(Database());
    // The parent folder does not exist, so the backup must fail and give a message.
    QVERIFY(!third.BackupTo(folder.filePath(u"missing/x.bak"_s)));
    QVERIFY(!third.Error().isEmpty());
}

void tst_backup::backupByTheEnginesToolIsRestorable()
{
    // An administrator's own copy (the sqlite3 shell's ".backup", pg_dump -Fc of the schema) is a
    // backup of ours too.
    QFETCH(QString, engine);
    QVERIFY(MaintenanceFixture::Open(engine));
    QTemporaryDir folder;
    const QString file = folder.filePath(u"by-hand.bak"_s);
    const auto backedUp = Fingerprint();
    QVERIFY(toolBackup(file));
    // Deleting every reader makes a restore that did nothing fail the fingerprint comparison.
    Database().Execute(u"delete from readers"_s);
    TBackup restore(Database());
    QVERIFY2(restore.RestoreFrom(file, folder.filePath(u"safety.bak"_s)), qPrintable(restore.Error()));
    QVERIFY(reconnect());
    QCOMPARE(Fingerprint(), backedUp);
}

QTEST_GUILESS_MAIN(tst_backup)
#include "tst_backup.moc"
