// Backup and restore of a full library: 100,000 titles, 20,000 readers each with a photo, 500,000
// loans, about 500 MB on SQLite. Each figure is the median of several runs, set beside the engine's
// own tools on the same database: the sqlite3 shell's ".backup" and ".restore", and pg_dump -Fc /
// pg_restore --clean --single-transaction run by hand. Ours include what the tools do not: the check of
// every backup (quick_check and the schema version; a full read of a PostgreSQL archive) and, for a
// restore, the check of the file and the safety copy of the current database.
//
// Also reported: the peak memory of a backup and of a restore over what the process held before it
// (VmHWM after resetting it), and the longest pause between two progress reports, which is the
// longest the window goes without repainting.
//
//   bench_backup [--runs N] [--scale F] [--photo-kb K] [--pg] [--file FILE] [--json]
//   --scale shrinks every row count (0.1 is a tenth of the library); --pg also measures the PostgreSQL
//   server named by QUORIN_TEST_PG; --file keeps the SQLite database (an existing one is used as it is).

#include "BenchLibrary.h"
#include "BenchOut.h"
#include "data/Database.h"
#include "data/LocalTime.h"
#include "data/schema/Schema.h"
#include "maintenance/backup/Backup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

int g_titles = 100000;
int g_readers = 20000;
int g_loans = 500000;
int g_photoBytes = 24 * 1024;

// Rows written straight through the driver, many to a statement, in one transaction.
void fill()
{
    QSqlDatabase db = Database().Connection();
    QRandomGenerator random(20261212);
    db.transaction();
    Bench::FillReaderKinds();
    Bench::InsertAll(u"insert into readers(Id, Code, Name, Sex, KindId, Tel, Dept, StateId, Deposit) "
                     u"values(?, ?, ?, '女', ?, '5550123', ?, 1, 0)"_s,
                     g_readers, [](int i) {
                         return QVariantList{i, u"R%1"_s.arg(i, 6, 10, QLatin1Char('0')), u"读者%1"_s.arg(i), i % 4 + 1,
                                             u"部门%1"_s.arg(i % 30)};
                     });
    // photos do not compress, like the JPEG files they stand for; a few to a statement, which keeps
    // one statement near half a megabyte
    const int photosPerStatement = std::max(1, 512 * 1024 / std::max(1, g_photoBytes));
    QByteArray photo(g_photoBytes, '\0');
    Bench::InsertAll(
        u"insert into readersphoto(ReaderId, Ext, Photo) values(?, 'jpg', ?)"_s, g_readers,
        [&](int i) {
            for (qsizetype b = 0; b + 4 <= photo.size(); b += 4) {
                const quint32 word = random.generate();
                memcpy(photo.data() + b, &word, 4);
            }
            return QVariantList{i, photo};
        },
        photosPerStatement);
    Bench::InsertAll(u"insert into books(Id, Code, Name, ISBN, Author, Publisher, Price, QtyLib, QtyLoan, QtyOff) "
                     u"values(?, ?, ?, ?, '作者', '出版社', ?, 3, 0, 0)"_s,
                     g_titles, [](int i) {
                         return QVariantList{i, u"B%1"_s.arg(i, 7, 10, QLatin1Char('0')), u"图书%1"_s.arg(i),
                                             u"978-7-%1"_s.arg(i), 10.0 + i % 90};
                     });
    Bench::InsertAll(u"insert into loans(Id, LoanDate, ReaderId, BookId, Loanman, ShldretDate, ReturnDate, Returnman) "
                     u"values(?, ?, ?, ?, 'sa', ?, ?, 'sa')"_s,
                     g_loans, [&](int i) {
                         const QDate lent = QDate(2026, 12, 1).addDays(-int(random.bounded(730)));
                         return QVariantList{i,
                                             Database().ToDb(lent.startOfDay()),
                                             1 + int(random.bounded(g_readers)),
                                             1 + int(random.bounded(g_titles)),
                                             Database().ToDb(lent.addDays(30).startOfDay()),
                                             Database().ToDb(lent.addDays(20).startOfDay())};
                     });
    db.commit();
}

long statusKb(const char* key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
    return -1;
}

// Resets the peak so the next reading is the peak of what follows.
void resetPeak()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct TFigure
{
    QList<double> Seconds;
    long PeakKb = 0;
    double LongestPauseMs = 0;
};

double median(const QList<double>& values)
{
    return Bench::Median(values);
}

// Times `work` `runs` times; the progress it reports is timed for the longest pause.
TFigure measure(int runs, const std::function<bool(TBackupProgress)>& work)
{
    TFigure figure;
    for (int run = 0; run < runs; ++run) {
        resetPeak();
        const long before = statusKb("VmRSS:");
        QElapsedTimer clock, pause;
        clock.start();
        pause.start();
        const bool ok = work([&](qint64, qint64) {
            figure.LongestPauseMs = std::max(figure.LongestPauseMs, pause.nsecsElapsed() / 1e6);
            pause.restart();
            return true;
        });
        figure.Seconds.append(clock.nsecsElapsed() / 1e9);
        if (!ok)
            qFatal("run failed");
        figure.PeakKb = std::max(figure.PeakKb, statusKb("VmHWM:") - before);
    }
    return figure;
}

TFigure measureTool(int runs, const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    TFigure figure;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        if (!env.isEmpty())
            process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(program, args);
        process.waitForFinished(-1);
        figure.Seconds.append(clock.nsecsElapsed() / 1e9);
        if (process.exitCode() != 0)
            qFatal("%s: %s", qPrintable(program), process.readAllStandardError().constData());
    }
    return figure;
}

// One of the engine's figures beside its tool's: `op` is "Backup" or "Restore".
void print(const QString& op, const TFigure& ours, const TFigure& tool)
{
    std::fprintf(
        Bench::Out(), "%-28s ours %8.2f s   tool %8.2f s   ratio %5.2f   peak +%6.1f MB   longest pause %7.1f ms\n",
        qPrintable((Database().Engine() == TEngine::PostgreSQL ? u"PostgreSQL "_s : u"SQLite "_s) + op.toLower()),
        median(ours.Seconds), median(tool.Seconds), median(ours.Seconds) / median(tool.Seconds), ours.PeakKb / 1024.0,
        ours.LongestPauseMs);
    std::fflush(Bench::Out());
    const QString engine = Bench::EngineName(Database().Engine() == TEngine::PostgreSQL);
    Bench::Figure(op, engine, median(ours.Seconds) * 1000, median(tool.Seconds) * 1000, -1);
    Bench::Figure(op + u", peak memory added"_s, engine, ours.PeakKb / 1024.0, -1, -1, u"MB"_s);
    Bench::Figure(op + u", longest pause"_s, engine, ours.LongestPauseMs, -1, -1);
}

void runEngine(const QString& name, int runs, bool needFill, const QString& folder)
{
    if (needFill) {
        QElapsedTimer clock;
        clock.start();
        fill();
        std::fprintf(Bench::Out(), "%s: filled in %.1f s\n", qPrintable(name), clock.nsecsElapsed() / 1e9);
    }
    const QString ours = folder + u"/ours.bak"_s;
    const QString tool = folder + u"/tool.bak"_s;
    TBackup backup(Database());
    const TFigure backupOurs = measure(runs, [&](TBackupProgress progress) {
        backup.SetProgress(std::move(progress));
        const bool ok = backup.BackupTo(ours);
        if (!ok)
            qWarning("%s", qPrintable(backup.Error()));
        return ok;
    });
    std::fprintf(Bench::Out(), "%s: backup file %.1f MB\n", qPrintable(name), QFileInfo(ours).size() / 1048576.0);
    TFigure restoreOurs = measure(runs, [&](TBackupProgress progress) {
        backup.SetProgress(std::move(progress));
        const bool ok = backup.RestoreFrom(ours, folder + u"/safety.bak"_s);
        if (!ok)
            qWarning("%s", qPrintable(backup.Error()));
        return ok;
    });
    if (Database().Engine() == TEngine::SQLite) {
        const QString file = Database().DataSourceName();
        const TFigure backupTool = measureTool(runs, u"sqlite3"_s, {file, u".backup '%1'"_s.arg(tool)});
        const TFigure restoreTool = measureTool(runs, u"sqlite3"_s, {file, u".restore '%1'"_s.arg(tool)});
        print(u"Backup"_s, backupOurs, backupTool);
        print(u"Restore"_s, restoreOurs, restoreTool);
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PGPASSWORD"_s, Database().ConnectionValue(u"Password"_s));
    const QStringList connect{u"--host="_s + Database().DataSourceName(),
                              u"--port="_s + Database().ConnectionValue(u"Port"_s),
                              u"--username="_s + Database().ConnectionValue(u"User ID"_s),
                              u"--dbname="_s + Database().ConnectionValue(u"Initial Catalog"_s)};
    const QString schema = Database().ConnectionValue(u"Schema"_s);
    const TFigure backupTool =
        measureTool(runs, TBackup::ClientProgram(u"pg_dump"_s),
                    QStringList{u"--format=custom"_s, u"--file="_s + tool, u"--schema="_s + schema} + connect, env);
    // the archive's schema entry is left out, as the program does, so the schema itself stays
    QProcess list;
    list.start(TBackup::ClientProgram(u"pg_restore"_s), {u"--list"_s, tool});
    list.waitForFinished(-1);
    QStringList entries;
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n'))
        if (!line.contains(u" SCHEMA "_s))
            entries.append(line);
    QFile listFile(folder + u"/tool.list"_s);
    if (!listFile.open(QIODevice::WriteOnly))
        qFatal("list file");
    listFile.write(entries.join(u'\n').toUtf8());
    listFile.close();
    const TFigure restoreTool =
        measureTool(runs, TBackup::ClientProgram(u"pg_restore"_s),
                    QStringList{u"--clean"_s, u"--if-exists"_s, u"--single-transaction"_s, u"--exit-on-error"_s,
                                u"--no-owner"_s, u"--use-list="_s + listFile.fileName()} +
                        connect + QStringList{tool},
                    env);
    print(u"Backup"_s, backupOurs, backupTool);
    print(u"Restore"_s, restoreOurs, restoreTool);
}

} // namespace

int main(int argc, char** argv)
{
    LocalTime::CacheSystemZone();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"runs"_s, u"Runs per figure."_s, u"N"_s, u"3"_s});
    parser.addOption({u"scale"_s, u"Share of the full row counts."_s, u"F"_s, u"1"_s});
    parser.addOption({u"photo-kb"_s, u"Size of each reader photo in KB."_s, u"K"_s, u"24"_s});
    parser.addOption({u"pg"_s, u"Also measure PostgreSQL (QUORIN_TEST_PG)."_s});
    parser.addOption({u"file"_s, u"Keep the SQLite database in FILE."_s, u"FILE"_s});
    Bench::AddJsonOption(parser);
    parser.process(app);
    Bench::Setup(parser, u"bench_backup"_s);
    const int runs = std::max(1, parser.value(u"runs"_s).toInt());
    const double scale = std::clamp(parser.value(u"scale"_s).toDouble(), 0.001, 1.0);
    g_titles = std::max(1, int(g_titles * scale));
    g_readers = std::max(1, int(g_readers * scale));
    g_loans = std::max(1, int(g_loans * scale));
    g_photoBytes = std::max(4, parser.value(u"photo-kb"_s).toInt() * 1024);
    std::fprintf(Bench::Out(), "%d titles, %d readers with %d KB photos, %d loans; median of %d runs\n", g_titles,
                 g_readers, g_photoBytes / 1024, g_loans, runs);
    QTemporaryDir folder;
    {
        const QString file = parser.isSet(u"file"_s) ? parser.value(u"file"_s) : folder.filePath(u"bench.db"_s);
        const bool filled = QFileInfo::exists(file);
        QString error;
        if (!TSchema::CreateDatabase(Database(), u"Provider=QSQLITE;Data Source=%1"_s.arg(file), &error))
            qFatal("sqlite: %s", qPrintable(error));
        std::fprintf(Bench::Out(), "SQLite database %.1f MB\n", QFileInfo(file).size() / 1048576.0);
        runEngine(u"SQLite"_s, runs, !filled, folder.path());
        std::fprintf(Bench::Out(), "SQLite database %.1f MB\n", QFileInfo(file).size() / 1048576.0);
        Database().Release();
    }
    if (parser.isSet(u"pg"_s)) {
        const QString server = qEnvironmentVariable("QUORIN_TEST_PG");
        const QString schema = u"bench_backup_%1"_s.arg(QCoreApplication::applicationPid());
        QString error;
        if (server.isEmpty() || !Database().TryConnect(server, &error))
            qFatal("postgresql: %s", qPrintable(server.isEmpty() ? u"QUORIN_TEST_PG is empty"_s : error));
        Database().Execute(u"create schema %1"_s.arg(schema));
        if (!Database().TryConnect(server + u";Schema="_s + schema, &error))
            qFatal("postgresql: %s", qPrintable(error));
        TSchema::Create(Database());
        runEngine(u"PostgreSQL"_s, runs, true, folder.path());
        Database().Execute(u"drop schema %1 cascade"_s.arg(schema));
        Database().Release();
    }
    return 0;
}
