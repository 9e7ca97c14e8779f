// Data-layer figures: opening 100,000 rows of 30 columns into a query set, locating by key, and
// 10,000 single-row inserts in one transaction. Each figure is the median of several runs and is
// set beside the same work done on the engine directly through QSqlQuery, so a noisy machine still
// shows what our layer costs.
//
//   bench_data [--rows N] [--runs N] [--pg] [--json]
//   --pg also measures the PostgreSQL server named by QUORIN_TEST_PG (in a schema of its own, dropped
//   afterwards).

#include "BenchLibrary.h"
#include "BenchOut.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/LocalTime.h"
#include "data/sets/QuerySet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumns = 30;
constexpr int kInserts = 10000;
constexpr int kLocates = 200;

// Column c of the bench table: ten integers, ten texts, five floats, five dates.
TFieldType typeOf(int c)
{
    if (c < 10)
        return TFieldType::Integer;
    if (c < 20)
        return TFieldType::WideString;
    if (c < 25)
        return TFieldType::Float;
    return TFieldType::DateTime;
}

QString columnName(int c)
{
    return c == 0 ? u"Id"_s : u"C%1"_s.arg(c, 2, 10, QLatin1Char('0'));
}

QString sqlType(int c)
{
    switch (typeOf(c)) {
    case TFieldType::Integer:
        return c == 0 ? u"integer primary key"_s : u"integer"_s;
    case TFieldType::WideString:
        return u"varchar(50)"_s;
    case TFieldType::Float:
        return u"double precision"_s;
    default:
        return Database().Engine() == TEngine::SQLite ? u"text"_s : u"timestamp(0)"_s;
    }
}

QVariant valueOf(int row, int c)
{
    switch (typeOf(c)) {
    case TFieldType::Integer:
        return c == 0 ? row : row * 7 + c;
    case TFieldType::WideString:
        return u"图书馆藏 %1-%2"_s.arg(row).arg(c);
    case TFieldType::Float:
        return row * 0.25 + c;
    default:
        return QDateTime(QDate(2020, 1, 1).addDays(row % 2000), QTime(0, 0));
    }
}

QString columnList()
{
    QStringList names;
    for (int c = 0; c < kColumns; ++c)
        names.append(columnName(c));
    return names.join(u',');
}

QString insertSql(const QString& table)
{
    QStringList marks;
    for (int c = 0; c < kColumns; ++c)
        marks.append(u":"_s + columnName(c));
    return u"insert into %1 (%2) values (%3)"_s.arg(table, columnList(), marks.join(u','));
}

TDBParameters rowParams(int row)
{
    TDBParameters params;
    params.reserve(kColumns);
    for (int c = 0; c < kColumns; ++c)
        params.append(MakeParam(columnName(c), valueOf(row, c)));
    return params;
}

void createTable(const QString& table)
{
    Database().Execute(u"drop table if exists %1"_s.arg(table));
    QStringList columns;
    for (int c = 0; c < kColumns; ++c)
        columns.append(columnName(c) + u' ' + sqlType(c));
    Database().Execute(u"create table %1 (%2)"_s.arg(table, columns.join(u',')));
}

// Fills the table on the engine directly, many rows to a statement: the fill itself is not what is
// measured.
void fill(const QString& table, int rows)
{
    createTable(table);
    QSqlDatabase db = Database().Connection();
    db.transaction();
    {
        QStringList marks(kColumns, u"?"_s);
        Bench::TRowInserter insert(u"insert into %1 (%2) values (%3)"_s.arg(table, columnList(), marks.join(u',')));
        for (int row = 1; row <= rows; ++row) {
            QVariantList values;
            values.reserve(kColumns);
            for (int c = 0; c < kColumns; ++c)
                values.append(Database().ToDb(valueOf(row, c)));
            insert.Add(values);
        }
    }
    db.commit();
}

double median(const QList<double>& values)
{
    return Bench::Median(values);
}

// Median milliseconds of `runs` runs of `work`.
double measure(int runs, const std::function<void()>& work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

QString engineName()
{
    return Bench::EngineName(Database().Engine() == TEngine::PostgreSQL);
}

void report(const QString& what, double ours, double direct, int rows, const QString& extra = QString())
{
    std::fprintf(Bench::Out(), "  %-44s %10.1f ms   engine directly %10.1f ms   ratio %5.2f%s\n", qPrintable(what),
                 ours, direct, direct > 0 ? ours / direct : 0.0, qPrintable(extra));
    std::fflush(Bench::Out());
    Bench::Figure(what, engineName(), ours, direct, rows);
}

// Bytes the heap hands out at this moment, over every arena.
qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

// What a row costs in memory once opened: our data set against the plain Qt way of keeping a result
// (a list of QVariant lists, every column of every row), each measured on the heap with the rows still
// held. And, for scale, what the row takes in the table on disk.
void measureMemory(const QString& table, const QString& select, int rows)
{
    qint64 oursBytes = 0;
    {
        TQuerySet set;
        for (int c = 0; c < kColumns; ++c)
            set.AddField(typeOf(c), columnName(c), typeOf(c) == TFieldType::WideString ? 50 : -1, true, columnName(c));
        const qint64 before = heapInUse();
        if (set.Open(select) != rows)
            qFatal("memory: the set opened a different number of rows");
        oursBytes = heapInUse() - before;
    }
    qint64 directBytes = 0;
    {
        QSqlQuery query(Database().Connection());
        Bench::SetReadMode(query, Database().Engine() == TEngine::PostgreSQL);
        if (!query.prepare(select))
            qFatal("prepare: %s", qPrintable(query.lastError().text()));
        QList<QVariantList> kept;
        const qint64 before = heapInUse();
        if (!query.exec())
            qFatal("select: %s", qPrintable(query.lastError().text()));
        if (Bench::KeepAll(query, kept) != rows)
            qFatal("memory: the query read a different number of rows");
        // the driver's own copy of the result goes; the rows kept are what stays
        query.finish();
        directBytes = heapInUse() - before;
    }
    const double ours = double(oursBytes) / rows;
    const double direct = double(directBytes) / rows;
    std::fprintf(Bench::Out(), "  %-44s %10.0f B/row engine directly %10.0f B/row ratio %5.2f\n",
                 "data set memory per row", ours, direct, direct > 0 ? ours / direct : 0.0);
    Bench::Figure(u"data set memory per row"_s, engineName(), ours, direct, rows, u"B/row"_s);

    QSqlQuery size(Database().Connection());
    double disk = -1;
    if (Database().Engine() == TEngine::SQLite) {
        // dbstat is there when SQLite was built with it; the file's pages over the rows otherwise
        if (size.exec(u"select sum(pgsize) from dbstat where name='%1'"_s.arg(table)) && size.next())
            disk = size.value(0).toDouble();
        else if (size.exec(u"select page_count * page_size from pragma_page_count(), pragma_page_size()"_s) &&
                 size.next())
            disk = size.value(0).toDouble();
    } else if (size.exec(u"select pg_relation_size('%1')"_s.arg(table)) && size.next()) {
        disk = size.value(0).toDouble();
    }
    if (disk >= 0) {
        std::fprintf(Bench::Out(), "  %-44s %10.0f B/row\n", "table on disk per row", disk / rows);
        Bench::Figure(u"table on disk per row"_s, engineName(), disk / rows, -1, rows, u"B/row"_s);
    }
    std::fflush(Bench::Out());
}

void runEngine(const QString& label, int rows, int runs)
{
    std::fprintf(Bench::Out(), "%s, %d rows of %d columns, median of %d runs\n", qPrintable(label), rows, kColumns,
                 runs);
    const QString table = u"benchrows"_s;
    QElapsedTimer filling;
    filling.start();
    fill(table, rows);
    std::fprintf(Bench::Out(), "  (filled in %.1f s)\n", filling.elapsed() / 1000.0);
    const QString select = u"select %1 from %2 order by Id"_s.arg(columnList(), table);

    TQuerySet set;
    for (int c = 0; c < kColumns; ++c)
        set.AddField(typeOf(c), columnName(c), typeOf(c) == TFieldType::WideString ? 50 : -1, true, columnName(c));
    int opened = 0;
    const double openOurs = measure(runs, [&] { opened = set.Open(select); });
    QSqlQuery direct(Database().Connection());
    Bench::SetReadMode(direct, Database().Engine() == TEngine::PostgreSQL);
    if (!direct.prepare(select))
        qFatal("prepare: %s", qPrintable(direct.lastError().text()));
    QList<QVariantList> kept;
    int directRows = 0;
    const double openDirect = measure(runs, [&] {
        if (!direct.exec())
            qFatal("select: %s", qPrintable(direct.lastError().text()));
        directRows = Bench::KeepAll(direct, kept);
    });
    kept.clear();
    direct.finish();
    if (opened != rows || directRows != rows)
        qFatal("open read %d rows, directly %d, expected %d", opened, directRows, rows);
    report(u"open rows into TQuerySet"_s, openOurs, openDirect, rows);

    // Keys spread over the whole set, so a scan pays for its position.
    QList<int> keys;
    for (int i = 0; i < kLocates; ++i)
        keys.append(1 + QRandomGenerator::global()->bounded(rows));
    const double locate = measure(runs, [&] {
        for (int key : std::as_const(keys))
            if (!set.DataSet()->Locate(u"Id"_s, key))
                qFatal("locate %d failed", key);
    });
    std::fprintf(Bench::Out(), "  %-44s %10.3f ms each\n",
                 qPrintable(u"Locate by key (%1 random keys)"_s.arg(kLocates)), locate / kLocates);
    Bench::Figure(u"Locate by key, one of %1"_s.arg(kLocates), engineName(), locate / kLocates, -1, rows);
    set.Close();

    measureMemory(table, select, rows);

    const QString target = u"benchinserts"_s;
    const QString insert = insertSql(target);
    const double insertOurs = measure(runs, [&] {
        createTable(target);
        Database().BeginTrans();
        for (int row = 1; row <= kInserts; ++row)
            if (Database().ExecSQL(insert, rowParams(row)) != 1)
                qFatal("insert %d affected no row", row);
        Database().CommitTrans();
    });
    const double insertDirect = measure(runs, [&] {
        createTable(target);
        QSqlDatabase db = Database().Connection();
        db.transaction();
        QSqlQuery query(db);
        QStringList marks(kColumns, u"?"_s);
        query.prepare(u"insert into %1 (%2) values (%3)"_s.arg(target, columnList(), marks.join(u',')));
        for (int row = 1; row <= kInserts; ++row) {
            for (int c = 0; c < kColumns; ++c)
                query.bindValue(c, Database().ToDb(valueOf(row, c)));
            query.exec();
        }
        db.commit();
    });
    report(u"%1 inserts via ExecSQL, one transaction"_s.arg(kInserts), insertOurs, insertDirect, kInserts,
           u"   (%1 rows/s)"_s.arg(qRound(kInserts / (insertOurs / 1000.0))));

    Database().Execute(u"drop table if exists "_s + table);
    Database().Execute(u"drop table if exists "_s + target);
}

} // namespace

int main(int argc, char* argv[])
{
    LocalTime::CacheSystemZone();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"rows"_s, u"rows in the table"_s, u"n"_s, u"100000"_s});
    parser.addOption({u"runs"_s, u"runs per figure"_s, u"n"_s, u"5"_s});
    parser.addOption({u"pg"_s, u"also measure the server in QUORIN_TEST_PG"_s});
    Bench::AddJsonOption(parser);
    parser.process(app);
    Bench::Setup(parser, u"bench_data"_s);
    const int rows = qMax(1, parser.value(u"rows"_s).toInt());
    const int runs = qMax(1, parser.value(u"runs"_s).toInt());

    try {
        QTemporaryDir folder;
        QString error;
        if (!Database().TryConnect(u"Provider=QSQLITE;Data Source=%1"_s.arg(folder.filePath(u"bench.db"_s)), &error,
                                   true))
            qFatal("SQLite: %s", qPrintable(error));
        runEngine(u"SQLite"_s, rows, runs);
        Database().Release();

        if (parser.isSet(u"pg"_s)) {
            const QString server = qEnvironmentVariable("QUORIN_TEST_PG");
            if (server.isEmpty())
                qFatal("--pg needs QUORIN_TEST_PG");
            if (!Database().TryConnect(server, &error))
                qFatal("PostgreSQL: %s", qPrintable(error));
            // a schema of its own, so a run never meets another's tables
            const QString schema = u"bench_data_%1"_s.arg(QCoreApplication::applicationPid());
            Database().Execute(u"create schema "_s + schema);
            Database().Execute(u"set search_path to "_s + schema);
            runEngine(u"PostgreSQL"_s, rows, runs);
            Database().Execute(u"drop schema "_s + schema + u" cascade"_s);
            Database().Release();
        }
    } catch (const EDatabaseError& e) {
        qFatal("%s", qPrintable(e.Message()));
    }
    return 0;
}
