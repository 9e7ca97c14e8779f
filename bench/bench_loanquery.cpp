// The loan query's searches over a full library: 100,000 books, 20,000 readers and 500,000 loans.
// Each figure is the median of several runs, set beside the statement our query set ran, with the
// same values, run on the engine directly through a QSqlQuery prepared once (every column of every
// row read and kept), so the ratio shows what the query set adds: its fields, the conversions and the
// calculated columns. On SQLite a second ratio sets it beside the engine's C interface, reached
// through the Qt driver's own handle, to show what the driver itself costs.
//
// Two loan mixes: "realistic" (about 2% of loans overdue, 5% open) and "heavy" (one loan in ten
// open, nearly all of them overdue: the worst a neglected library reaches).
//
//   bench_loanquery [--books N] [--readers N] [--loans N] [--mix realistic|heavy] [--runs N] [--pg]
//                   [--pg-schema NAME] [--file FILE] [--plan] [--cache MB] [--json]
//   --pg also measures the PostgreSQL server named by QUORIN_TEST_PG, in a schema of its own that is
//   dropped afterwards; --pg-schema NAME keeps it, and measures an existing one as it is.

#include "BenchLibrary.h"
#include "BenchOut.h"
#include "circulation/queries/LoanQuery.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/LocalTime.h"
#include "data/schema/Schema.h"
#include "project/KeyValue2.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>
#ifdef QUORIN_BENCH_SQLITE_C
#include <sqlite3.h>
#endif
#include <QtSql/QSqlDriver>

using namespace Qt::StringLiterals;

namespace {

int g_books = 100000;
int g_readers = 20000;
int g_loans = 500000;
bool g_realistic = true;
const QDateTime kNow(QDate(2024, 6, 28), QTime(10, 30));
bool g_plan = false;

// Rows written straight through the driver, many to a statement, in one transaction.
void fill()
{
    QSqlDatabase db = Database().Connection();
    QRandomGenerator random(20240628);
    const auto stamp = [](const QDateTime& moment) { return Database().ToDb(moment); };

    db.transaction();
    Bench::FillReaderKinds();
    Bench::FillReaders(g_readers);
    Bench::FillBooks(g_books);
    // Heavy: nine loans in ten returned; of those still out most are past due. Realistic: a loan
    // within its 30 days is out seven times in ten, an older one is back but for about 2%. One open
    // loan in a hundred is written off.
    {
        Bench::TRowInserter loans(
            u"insert into loans(Id, LoanDate, ReaderId, BookId, Loanman, ShldretDate, "
            u"ReturnDate, Returnman, OverDays, Overfund) values(?, ?, ?, ?, 'sa', ?, ?, ?, ?, ?)"_s);
        Bench::TRowInserter offs(
            u"insert into writeoffs(Id, Offdate, Offman, BookId, LoanId, Reason) values(?, ?, 'sa', ?, ?, '遗失')"_s);
        int offId = 0;
        for (int id = 1; id <= g_loans; ++id) {
            const QDate lent = kNow.date().addDays(-int(random.bounded(730)));
            const QDate due = lent.addDays(30);
            bool returned;
            if (g_realistic)
                returned = lent.addDays(1) < kNow.date() &&
                           (due < kNow.date() ? random.bounded(1000) >= 22 : random.bounded(10) >= 7);
            else
                returned = random.bounded(10) != 0 && lent.addDays(1) < kNow.date();
            const QDate back = returned ? std::min(lent.addDays(1 + int(random.bounded(40))), kNow.date()) : QDate();
            const int late = returned ? std::max<qint64>(0, due.daysTo(back)) : 0;
            const int bookId = 1 + int(random.bounded(g_books));
            loans.Add({id, stamp(QDateTime(lent, QTime(0, 0))), 1 + int(random.bounded(g_readers)), bookId,
                       stamp(QDateTime(due, QTime(0, 0))), returned ? stamp(QDateTime(back, QTime(0, 0))) : QVariant(),
                       returned ? QVariant(u"sa"_s) : QVariant(), returned ? QVariant(late) : QVariant(),
                       returned ? QVariant(late * 0.5) : QVariant()});
            if (!returned && random.bounded(100) == 0)
                offs.Add({++offId, stamp(kNow), bookId, id});
        }
    }
    db.commit();
    for (const QString& table : {u"loans"_s, u"books"_s, u"readers"_s, u"writeoffs"_s})
        Database().Execute(u"analyze "_s + table);
}

double measure(int runs, const std::function<void()>& work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return Bench::Median(times);
}

QString engineName()
{
    return Bench::EngineName(Database().Engine() == TEngine::PostgreSQL);
}

QString mixName()
{
    return g_realistic ? u"realistic"_s : u"heavy"_s;
}

void report(const QString& what, const QString& against, int rows, double ours, double direct)
{
    std::fprintf(Bench::Out(), "  %-34s %7d rows %9.1f ms   %-15s %9.1f ms   ratio %5.2f\n", qPrintable(what), rows,
                 ours, qPrintable(against), direct, direct > 0 ? ours / direct : 0.0);
    std::fflush(Bench::Out());
}

#ifdef QUORIN_BENCH_SQLITE_C
// The SQLite connection under the Qt driver, for the C interface figure.
sqlite3* sqliteHandle()
{
    const QVariant handle = Database().Connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        qFatal("the SQLite driver gave no sqlite3 handle");
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The statement through the C interface, prepared once; each run binds the values, steps through
// every row and keeps every column as the QSqlQuery side does.
class TCStatement
{
public:
    TCStatement(const QString& sql, const TDBParameters& params)
    {
        sqlite3* db = sqliteHandle();
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            qFatal("C interface: %s", sqlite3_errmsg(db));
        for (const TDBParameter& param : params) {
            const QByteArray name = (u":"_s + param.Name).toUtf8();
            const int index = sqlite3_bind_parameter_index(m_statement, name.constData());
            if (index == 0)
                qFatal("C interface: no parameter %s", name.constData());
            m_values.append({index, Database().ToDb(param.Value)});
        }
    }
    ~TCStatement() { sqlite3_finalize(m_statement); }
    TCStatement(const TCStatement&) = delete;
    TCStatement& operator=(const TCStatement&) = delete;

    int Run(QList<QVariantList>& rows)
    {
        rows.clear();
        sqlite3_reset(m_statement);
        for (const auto& [index, value] : std::as_const(m_values))
            bind(index, value);
        const int columns = sqlite3_column_count(m_statement);
        int step;
        while ((step = sqlite3_step(m_statement)) == SQLITE_ROW) {
            QVariantList values;
            values.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(m_statement, c)) {
                case SQLITE_INTEGER:
                    values.append(QVariant(qint64(sqlite3_column_int64(m_statement, c))));
                    break;
                case SQLITE_FLOAT:
                    values.append(QVariant(sqlite3_column_double(m_statement, c)));
                    break;
                case SQLITE_NULL:
                    values.append(QVariant());
                    break;
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, c));
                    values.append(QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, c))));
                }
                }
            }
            rows.append(std::move(values));
        }
        if (step != SQLITE_DONE)
            qFatal("C interface: %s", sqlite3_errmsg(sqliteHandle()));
        return int(rows.size());
    }

private:
    void bind(int index, const QVariant& value)
    {
        int rc;
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_statement, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(m_statement, index, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_statement, index, value.toDouble());
                break;
            default: {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            qFatal("C interface: bind %d failed", index);
    }

    sqlite3_stmt* m_statement = nullptr;
    QList<std::pair<int, QVariant>> m_values;
};

#endif

// One search of the book loan query with `conditions`, against its statement run directly.
void compare(const QString& what, const QList<std::pair<QString, QVariant>>& conditions, int runs)
{
    TBookLoanQuery query;
    query.Where()->Clear();
    for (const auto& [field, value] : conditions)
        query.Where()->SetCondition(field, value);
    int rows = 0;
    const double ours = measure(runs, [&] {
        query.Search();
        rows = query.DataSet()->RecordCount();
    });

    // The statement the set ran and the values its conditions bound.
    const QString sql = query.SqlText();
    const TDBParameters params = query.Where()->BuildFor(TLoanKind::Book, Clock::Now()).Params;
    const bool lite = Database().Engine() == TEngine::SQLite;
    QSqlQuery direct(Database().Connection());
    Bench::SetReadMode(direct, !lite);
    if (!direct.prepare(sql))
        qFatal("%s: %s", qPrintable(what), qPrintable(direct.lastError().text()));
    QList<QVariantList> kept;
    int directRows = 0;
    const double directMs = measure(runs, [&] {
        for (const TDBParameter& param : params)
            direct.bindValue(u":"_s + param.Name, Database().ToDb(param.Value));
        if (!direct.exec())
            qFatal("%s: %s", qPrintable(what), qPrintable(direct.lastError().text()));
        directRows = Bench::KeepAll(direct, kept);
    });
    direct.finish();
    if (directRows != rows)
        qFatal("%s: %d rows by the query set, %d directly", qPrintable(what), rows, directRows);
    const QString op = u"%1 (%2)"_s.arg(what, mixName());
    report(what, u"QSqlQuery"_s, rows, ours, directMs);
    Bench::Figure(op, engineName(), ours, directMs, rows);
#ifdef QUORIN_BENCH_SQLITE_C
    if (lite) {
        TCStatement statement(sql, params);
        int cRows = 0;
        const double cMs = measure(runs, [&] { cRows = statement.Run(kept); });
        if (cRows != rows)
            qFatal("%s: %d rows by the query set, %d through the C interface", qPrintable(what), rows, cRows);
        report(QString(), u"C interface"_s, rows, ours, cMs);
        Bench::Figure(op + u" vs C interface"_s, engineName(), ours, cMs, rows);
    }
#endif
    if (g_plan) {
        QSqlQuery plan(Database().Connection());
        if (!plan.prepare((lite ? u"explain query plan "_s : u"explain "_s) + sql))
            qFatal("%s", qPrintable(plan.lastError().text()));
        for (const TDBParameter& param : params)
            plan.bindValue(u":"_s + param.Name, Database().ToDb(param.Value));
        if (!plan.exec())
            qFatal("%s", qPrintable(plan.lastError().text()));
        while (plan.next())
            std::fprintf(Bench::Out(), "    plan: %s\n", qPrintable(plan.value(plan.record().count() - 1).toString()));
    }
}

void runEngine(const QString& label, int runs, bool needsFill)
{
    std::fprintf(Bench::Out(), "%s: %d books, %d readers, %d loans, %s mix; median of %d runs\n", qPrintable(label),
                 g_books, g_readers, g_loans, qPrintable(mixName()), runs);
    if (needsFill) {
        QElapsedTimer timer;
        timer.start();
        fill();
        std::fprintf(Bench::Out(), "  (filled in %.1f s)\n", timer.elapsed() / 1000.0);
    }
    const QString bookCode = u"B%1"_s.arg(g_books / 2, 7, 10, QLatin1Char('0'));
    compare(u"逾期未还"_s, {{u"IsOver"_s, true}}, runs);
    compare(u"逾期天数 30"_s, {{u"Overdays1"_s, 30}}, runs);
    compare(u"今日发生"_s, {{u"TodayBiz"_s, QDateTime(kNow.date().addDays(-3), QTime(0, 0))}}, runs);
    compare(u"one reader's open loans"_s, {{u"ReaderId"_s, 777}, {u"IsReturn"_s, false}, {u"IsWriteoff"_s, false}},
            runs);
    compare(u"图书编号包含 "_s + bookCode, {{u"BookCode"_s, bookCode}}, runs);
    compare(u"读者姓名包含 读者777"_s, {{u"ReaderName"_s, u"读者777"_s}}, runs);
}

} // namespace

int main(int argc, char** argv)
{
    // as the program does at start: every date read asks for the zone offset
    LocalTime::CacheSystemZone();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"books"_s, u"Books in the library."_s, u"N"_s, u"100000"_s});
    parser.addOption({u"readers"_s, u"Readers."_s, u"N"_s, u"20000"_s});
    parser.addOption({u"loans"_s, u"Loans."_s, u"N"_s, u"500000"_s});
    parser.addOption({u"mix"_s,
                      u"Loans out and overdue: realistic (about 2% overdue) or heavy (10% out, nearly all "
                      u"overdue)."_s,
                      u"MIX"_s, u"realistic"_s});
    parser.addOption({u"runs"_s, u"Runs per figure."_s, u"N"_s, u"7"_s});
    parser.addOption({u"pg"_s, u"Also measure PostgreSQL (QUORIN_TEST_PG)."_s});
    parser.addOption({u"pg-schema"_s,
                      u"Keep the PostgreSQL library in schema NAME; an existing one is measured as it is."_s,
                      u"NAME"_s});
    parser.addOption(
        {u"file"_s, u"Keep the SQLite database in FILE; an existing one is measured as it is."_s, u"FILE"_s});
    parser.addOption({u"plan"_s, u"Print the SQLite plan of each statement."_s});
    parser.addOption({u"cache"_s, u"SQLite page cache of MB megabytes for the measured connection."_s, u"MB"_s});
    Bench::AddJsonOption(parser);
    parser.process(app);
    Bench::Setup(parser, u"bench_loanquery"_s);
    g_books = std::max(10, parser.value(u"books"_s).toInt());
    g_readers = std::max(1000, parser.value(u"readers"_s).toInt());
    g_loans = std::max(0, parser.value(u"loans"_s).toInt());
    if (parser.value(u"mix"_s) != u"realistic"_s && parser.value(u"mix"_s) != u"heavy"_s)
        qFatal("--mix is realistic or heavy");
    g_realistic = parser.value(u"mix"_s) == u"realistic"_s;
    const int runs = std::max(1, parser.value(u"runs"_s).toInt());
    Clock::SetFixed(kNow);
    FineRates::SetBook(0.5);

    {
        QTemporaryDir folder;
        const QString file = parser.isSet(u"file"_s) ? parser.value(u"file"_s) : folder.filePath(u"bench.db"_s);
        const bool filled = QFileInfo::exists(file);
        QString error;
        if (!TSchema::CreateDatabase(Database(), u"Provider=QSQLITE;Data Source=%1"_s.arg(file), &error))
            qFatal("sqlite: %s", qPrintable(error));
        g_plan = parser.isSet(u"plan"_s);
        if (parser.isSet(u"cache"_s)) {
            Database().Execute(u"pragma cache_size=-%1"_s.arg(parser.value(u"cache"_s).toInt() * 1024));
            std::fprintf(Bench::Out(), "  (page cache %d MB)\n", parser.value(u"cache"_s).toInt());
        }
        runEngine(u"SQLite"_s, runs, !filled);
        Database().Release();
    }
    if (parser.isSet(u"pg"_s)) {
        const QString server = qEnvironmentVariable("QUORIN_TEST_PG");
        QString error;
        if (server.isEmpty() || !Database().TryConnect(server, &error))
            qFatal("postgresql: %s", qPrintable(server.isEmpty() ? u"QUORIN_TEST_PG is empty"_s : error));
        const bool keep = parser.isSet(u"pg-schema"_s);
        const QString schema = keep ? parser.value(u"pg-schema"_s).toLower()
                                    : u"bench_loanquery_%1"_s.arg(QCoreApplication::applicationPid());
        static const QRegularExpression plainName(u"^[a-z_][a-z0-9_]*$"_s);
        if (!plainName.match(schema).hasMatch())
            qFatal("--pg-schema takes a plain name (letters, digits, _)");
        const bool filled = keep && Database()
                                        .SelectFirst(u"select 1 from information_schema.schemata where "
                                                     u"schema_name = :Name"_s,
                                                     {{u"Name"_s, schema}})
                                        .count() > 0;
        if (!filled)
            Database().Execute(u"create schema %1"_s.arg(schema));
        Database().Execute(u"set search_path to %1, public"_s.arg(schema));
        if (!filled)
            TSchema::Create(Database());
        runEngine(u"PostgreSQL"_s, runs, !filled);
        if (!keep)
            Database().Execute(u"drop schema %1 cascade"_s.arg(schema));
        Database().Release();
    }
    return 0;
}
