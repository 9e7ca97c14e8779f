// The statistics over a full library: 100,000 books, 10,000 journals, 20,000 readers and 500,000 loans
// over two years. Each figure is the median of several runs of the ranking, total or today list, set
// beside the same statements with the same values run on the engine directly through QSqlQuery
// (prepared once, every column of every row read), so the ratio shows what our classes add.
//
// Smaller libraries keep the proportions: a journal for every ten books, a top-up for every 25 loans.
//
//   bench_stats [--books N] [--readers N] [--loans N] [--runs N] [--pg] [--plan] [--file FILE] [--json]
//   --pg also measures the PostgreSQL server named by QUORIN_TEST_PG; --plan prints each statement's plan.

#include "BenchLibrary.h"
#include "BenchOut.h"

#include "circulation/queries/LoanQuery.h"
#include "circulation/writeoffs/WriteoffQuery.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/LocalTime.h"
#include "data/schema/Schema.h"
#include "holdings/readers/ReaderSet.h"
#include "stats/rankings/LoanRanking.h"
#include "stats/today/TodayList.h"
#include "stats/totals/CataTotal.h"
#include "stats/totals/GroupTotal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Builds a seeded random library in a temporary or named SQLite file, and optionally in a
// PostgreSQL schema of its own. It then times every loan ranking, every total and every today list
// through the application classes. compare times each figure against the same SQL and values,
// prepared once on QSqlQuery and held in a TDirect. measure reports the median over the runs, and
// printPlan can show the engine's plan for each statement. main sets the library sizes below from
// the command line before fill reads them. main also fixes Clock to kNow, the moment every
// generated date counts back from.
int kBooks = 100000;
int kJournals = 10000;
int kReaders = 20000;
int kLoans = 500000;
const QDateTime kNow(QDate(2024, 6, 28), QTime(10, 30));
// Set by --plan. printPlan returns at once while it is false.
bool g_plan = false;

// Turns a day into its midnight and then into the engine's stored form through Database().ToDb, so
// the raw inserts write dates the same way the data layer converts them.
QVariant stamp(const QDate& day)
{
    return Database().ToDb(QDateTime(day, QTime(0, 0)));
}

// Rows written straight through the driver, many to a statement, in one transaction.
void fill()
{
    QSqlDatabase db = Database().Connection();
    // A fixed seed means every fill of the same size draws the same rows, so the SQLite and
    // PostgreSQL figures rest on the same data.
    QRandomGenerator random(20240628);
    const QStringList places{u"书库"_s, u"阅览室"_s, u"过刊室"_s, QString()};
    const QStringList formats{u"16开"_s, u"32开"_s, u"大32开"_s, u"A4"_s};
    // Every insert below shares this one transaction. The commit comes before analyze, so the
    // statistics cover the new rows.
    db.transaction();
    // the classification every new database starts with
    QSqlQuery classes = Database().Select(u"select max(Id) from catalogs"_s);
    // Taking max(Id) as the number of classes assumes the ids run from 1 with no gaps, since leaf
    // draws from 1 to classCount.
    int classCount = classes.next() ? classes.value(0).toInt() : 0;
    if (classCount == 0) {
        // a database made without it: 22 top-level classes with 20 below each
        classCount = 22 * 21;
        // Ids come in blocks of 21, and the first id of each block is a top class. The other 20 in
        // the block are its children, with PrtId set to that first id.
        Bench::InsertAll(u"insert into catalogs(Id, Code, Mark, Name, SlfId, PrtId) values(?, ?, ?, ?, ?, ?)"_s,
                         classCount, [](int i) {
                             // Example: i = 25 gives (24 / 21) * 21 + 1 = 22, so it becomes child
                             // "22.25." of class 22. i = 22 gives top 22, so it is a top class
                             // with PrtId 0.
                             const int top = (i - 1) / 21 * 21 + 1;
                             if (i == top)
                                 return QVariantList{i, u"%1."_s.arg(i), u"M%1"_s.arg(i), u"大类%1"_s.arg(i), i, 0};
                             return QVariantList{
                                 i, u"%1.%2."_s.arg(top).arg(i), u"M%1"_s.arg(i), u"小类%1"_s.arg(i), i, top};
                         });
    }
    // one title in twenty without a class
    const auto leaf = [&random, classCount]() -> QVariant {
        // Every call draws from the shared generator, so the order of the inserts below decides
        // every later random value.
        if (classCount == 0 || random.bounded(20) == 0)
            return QVariant();
        return 1 + int(random.bounded(classCount));
    };
    Bench::FillReaderKinds();
    // KindId is null for every fifth reader (i % 5 == 0) and i % 4 + 1 otherwise. For example, i =
    // 7 gets kind 4 and i = 10 gets none. Departments cycle through 30 names, and Adddate lies up
    // to 1499 days back.
    Bench::InsertAll(u"insert into readers(Id, Code, Name, Sex, KindId, Tel, Dept, Adddate, StateId, Deposit) "
                     u"values(?, ?, ?, '女', ?, '5550123', ?, ?, 1, 20)"_s,
                     kReaders, [&](int i) {
                         return QVariantList{i,
                                             u"R%1"_s.arg(i, 6, 10, QLatin1Char('0')),
                                             u"读者%1"_s.arg(i),
                                             i % 5 ? i % 4 + 1 : QVariant(),
                                             u"部门%1"_s.arg(i % 30),
                                             stamp(kNow.date().addDays(-int(random.bounded(1500))))};
                     });
    // Each book starts with three copies, none lent or written off. Its price runs from 10 to 99
    // through i % 90, location and format cycle through i % 4, and Getdate lies up to 3649 days
    // back.
    Bench::InsertAll(
        u"insert into books(Id, Code, Name, ISBN, Author, CataId, Location, Kai, Binding, Language, Price, "
        u"Getdate, QtyLib, QtyLoan, QtyOff) values(?, ?, ?, ?, '作者', ?, ?, ?, '平装', '中文', ?, ?, 3, 0, 0)"_s,
        kBooks, [&](int i) {
            return QVariantList{i,
                                u"B%1"_s.arg(i, 7, 10, QLatin1Char('0')),
                                u"图书%1"_s.arg(i),
                                u"978-7-%1"_s.arg(i),
                                leaf(),
                                places.at(i % 4),
                                formats.at(i % 4),
                                10.0 + i % 90,
                                stamp(kNow.date().addDays(-int(random.bounded(3650))))};
        });
    // Journals follow the books' scheme with two copies each, a flat price of 8 and their own
    // codes.
    Bench::InsertAll(u"insert into journals(Id, Code, Name, ISSN, CataId, YearNo, Kai, Lang, Location, Price, Getdate, "
                     u"QtyLib, QtyLoan, QtyOff) values(?, ?, ?, ?, ?, '2024-1', ?, '中文', ?, 8, ?, 2, 0, 0)"_s,
                     kJournals, [&](int i) {
                         return QVariantList{i,
                                             u"J%1"_s.arg(i, 6, 10, QLatin1Char('0')),
                                             u"期刊%1"_s.arg(i),
                                             u"1000-%1"_s.arg(i),
                                             leaf(),
                                             formats.at(i % 4),
                                             places.at(i % 4),
                                             stamp(kNow.date().addDays(-int(random.bounded(3650))))};
                     });
    // Nine loans in ten of books; nine in ten returned; one open loan in a hundred written off; a fine for
    // each late return.
    {
        Bench::TRowInserter loans(u"insert into loans(Id, LoanDate, ReaderId, BookId, JourId, Loanman, ShldretDate, "
                                  u"ReturnDate, Returnman, OverDays, Overfund) values(?, ?, ?, ?, ?, 'sa', ?, ?, ?, "
                                  u"?, ?)"_s);
        Bench::TRowInserter offs(u"insert into writeoffs(Id, Offdate, Offman, BookId, JourId, LoanId, Reason) "
                                 u"values(?, ?, 'sa', ?, ?, ?, '遗失')"_s);
        Bench::TRowInserter offFines(u"insert into fines(Id, OffId, LoanId, Finedate, Fineman, Finefund, Finenote, "
                                     u"PaytypeId) values(?, ?, null, ?, 'sa', 30, '', 3)"_s);
        Bench::TRowInserter fines(u"insert into fines(Id, OffId, LoanId, Finedate, Fineman, Finefund, Finenote, "
                                  u"PaytypeId) values(?, null, ?, ?, 'sa', ?, '', 3)"_s);
        int offId = 0, fineId = 0;
        // The loan ids run from 1 to kLoans. Write-off ids and fine ids are counted separately,
        // and fineId is shared by both fine inserters so fines never repeat an id.
        for (int id = 1; id <= kLoans; ++id) {
            // The lending day lies within the last 729 days, and the due day comes 30 days after
            // it.
            const QDate lent = kNow.date().addDays(-int(random.bounded(730)));
            const QDate due = lent.addDays(30);
            // a loan whose return would fall after today is still out
            const QDate back = lent.addDays(1 + int(random.bounded(40)));
            // A loan counts as returned only when the one-in-ten draw does not keep it open and
            // its return day is not after today. For example, a loan lent 5 days ago whose drawn
            // return falls 10 days after lending stays out.
            const bool returned = random.bounded(10) != 0 && back <= kNow.date();
            // Days past due, or zero when the book came back on or before the due day. The return
            // comes at most 40 days after lending, so at most 10 days late. A return 37 days after
            // lending gives 7 days and an Overfund of 3.5.
            const int late = returned ? int(std::max<qint64>(0, due.daysTo(back))) : 0;
            const bool book = random.bounded(10) != 0;
            // The item id is drawn from the books' range or the journals' range, and the other
            // column of the pair stays null.
            const QVariant item = book ? 1 + int(random.bounded(kBooks)) : 1 + int(random.bounded(kJournals));
            loans.Add({id, stamp(lent), 1 + int(random.bounded(kReaders)), book ? item : QVariant(),
                       book ? QVariant() : item, stamp(due), returned ? stamp(back) : QVariant(),
                       returned ? QVariant(u"sa"_s) : QVariant(), returned ? QVariant(late) : QVariant(),
                       returned ? QVariant(late * 0.5) : QVariant()});
            // Write-offs are drawn only for open loans. Because of the short-circuit, the draw of
            // 100 happens only when the loan is not returned, which keeps the random sequence tied
            // to the loan outcomes.
            if (!returned && random.bounded(100) == 0) {
                // a lent copy written off, with its compensation paid that day
                const QDate off = std::max(lent, kNow.date().addDays(-int(random.bounded(30))));
                ++offId;
                offs.Add({offId, stamp(off), book ? item : QVariant(), book ? QVariant() : item, id});
                offFines.Add({++fineId, offId, stamp(off)});
            }
            // Only a late return earns a loan fine: half a unit for each late day, dated on the
            // return day.
            if (late > 0)
                fines.Add({++fineId, id, stamp(back), late * 0.5});
        }
    }
    // One top-up of 50 for every 25 loans, with at least one, each for a random reader on a day
    // within the last 729 days.
    Bench::InsertAll(u"insert into charges(Id, Chardate, Charfund, ReaderId, Charman) values(?, ?, 50, ?, 'sa')"_s,
                     std::max(1, kLoans / 25), [&](int i) {
                         return QVariantList{i, stamp(kNow.date().addDays(-int(random.bounded(730)))),
                                             1 + int(random.bounded(kReaders))};
                     });
    db.commit();
    // analyze refreshes each table's statistics on both engines, so the plans measured below see
    // the filled sizes.
    for (const QString& table :
         {u"loans"_s, u"books"_s, u"journals"_s, u"readers"_s, u"writeoffs"_s, u"fines"_s, u"charges"_s, u"catalogs"_s})
        Database().Execute(u"analyze "_s + table);
}

double median(const QList<double>& values)
{
    return Bench::Median(values);
}

// Converts nanoseconds to milliseconds for each run and returns the median, so one slow run does
// not set the figure.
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

// Prints the plan of one statement. SQLite explains the prepared text with its bound values, while
// PostgreSQL gets the values written in as literals.
void printPlan(const TSearchText& statement)
{
    if (!g_plan)
        return;
    const bool lite = Database().Engine() == TEngine::SQLite;
    QSqlQuery plan(Database().Connection());
    if (lite) {
        // With SQLite's query plan, the readable detail is in column 3, which the loop below
        // prints.
        plan = Database().Select(u"explain query plan "_s + statement.Where, statement.Params);
    } else {
        // the server explains no prepared statement: the values go in as literals, longest names first
        QString sql = statement.Where;
        TDBParameters params = statement.Params;
        // Longest names go first so that a name which begins another is not replaced inside it.
        // For example, with :Date and :Date2, replacing :Date first would leave 'x'2.
        std::sort(params.begin(), params.end(),
                  [](const TDBParameter& a, const TDBParameter& b) { return a.Name.size() > b.Name.size(); });
        for (const TDBParameter& param : params)
            sql.replace(u":"_s + param.Name, u"'%1'"_s.arg(Database().ToDb(param.Value).toString()));
        if (!plan.exec(u"explain "_s + sql))
            qFatal("explain: %s", qPrintable(plan.lastError().text()));
    }
    while (plan.next())
        std::fprintf(Bench::Out(), "      plan: %s\n", qPrintable(plan.value(lite ? 3 : 0).toString()));
}

// The statements run directly: each prepared once, then executed and read whole on every run.
struct TDirect
{
    // Holds the statements in the same order as the prepared queries in run, so index i of one
    // pairs with index i of the other. Where holds the SQL and Params holds its values.
    QList<TSearchText> Statements;

    // Binds each statement's values under ":Name", executes it and reads every row through
    // Bench::KeepAll. It returns only the last statement's row count, which is the one compare
    // prints.
    int run(QList<QSqlQuery>& prepared) const
    {
        int rows = 0;
        for (qsizetype i = 0; i < prepared.size(); ++i) {
            QSqlQuery& query = prepared[i];
            for (const TDBParameter& param : Statements.at(i).Params)
                query.bindValue(u":"_s + param.Name, Database().ToDb(param.Value));
            if (!query.exec())
                qFatal("direct: %s", qPrintable(query.lastError().text()));
            rows = Bench::KeepAll(query);
        }
        return rows;
    }
};

// Times our path first, then prepares the direct statements outside any timing, so the direct
// figure covers only binding, executing and reading. A target of zero turns off the target
// verdict.
void compare(const QString& what, const std::function<int()>& ours, const TDirect& direct, int runs, double target)
{
    int rows = 0;
    // rows keeps the count from the last run, the one that gets printed.
    const double mine = measure(runs, [&] { rows = ours(); });
    QList<QSqlQuery> prepared;
    for (const TSearchText& statement : direct.Statements) {
        QSqlQuery query(Database().Connection());
        // Each direct query gets the read mode Bench::SetReadMode sets, with the flag true only on
        // PostgreSQL.
        Bench::SetReadMode(query, Database().Engine() == TEngine::PostgreSQL);
        if (!query.prepare(statement.Where))
            qFatal("prepare: %s\n%s", qPrintable(query.lastError().text()), qPrintable(statement.Where));
        prepared.append(query);
    }
    int directRows = 0;
    const double plain = measure(runs, [&] { directRows = direct.run(prepared); });
    // A ratio above 1 means our classes took longer than the bare engine. The ratio prints as 0
    // when the direct path measured no time.
    std::fprintf(Bench::Out(), "  %-26s %7d rows %9.1f ms   directly %9.1f ms   ratio %5.2f  %s\n", qPrintable(what),
                 rows, mine, plain, plain > 0 ? mine / plain : 0.0,
                 target > 0 ? (mine <= target ? "within target" : "OVER TARGET") : "");
    std::fflush(Bench::Out());
    // The same figure goes to Bench::Figure under the engine's name, beside the printed line.
    Bench::Figure(what, Bench::EngineName(Database().Engine() == TEngine::PostgreSQL), mine, plain, rows);
    for (const TSearchText& statement : direct.Statements)
        printPlan(statement);
}

// Runs each ranking twice: first over the 365 days up to kNow (kNow minus 364 days through kNow),
// then with no date condition.
void rankings(int runs, double target)
{
    const QList<std::pair<TRankingKind, QString>> kinds = {
        {TRankingKind::ReaderKind, u"读者类别借阅排名"_s}, {TRankingKind::ReaderDept, u"读者部门借阅排名"_s},
        {TRankingKind::Reader, u"读者借阅排名"_s},         {TRankingKind::Book, u"图书借阅排名"_s},
        {TRankingKind::Journal, u"期刊借阅排名"_s},
    };
    for (const bool year : {true, false})
        for (const auto& [kind, caption] : kinds) {
            // A new ranking on each pass keeps the year pass's date conditions out of the
            // unlimited pass.
            const std::unique_ptr<TLoanRanking> ranking = TLoanRanking::Make(kind);
            if (year) {
                ranking->Where()->SetCondition(u"Bizdate1"_s, kNow.addDays(-364));
                ranking->Where()->SetCondition(u"Bizdate2"_s, kNow);
            }
            compare(
                caption + (year ? u" 一年"_s : u" 全部"_s),
                [&] {
                    ranking->Compute();
                    return ranking->Result()->RecordCount();
                },
                {{ranking->Statement()}}, runs, target);
        }
}

// Every total is limited to the last year. Its condition text is built once through Conditions,
// which also fills dates with the values the direct statements bind.
void totals(int runs, double target)
{
    const QList<std::pair<TTotalKind, QString>> kinds = {
        {TTotalKind::BookCata, u"按图书分类统计"_s},   {TTotalKind::BookLocation, u"按存放位置统计(图书)"_s},
        {TTotalKind::BookBind, u"按装订版面统计"_s},   {TTotalKind::BookLang, u"按图书语种统计"_s},
        {TTotalKind::BookKai, u"按图书开本统计"_s},    {TTotalKind::JourKai, u"按期刊开本统计"_s},
        {TTotalKind::JourLang, u"按期刊语种统计"_s},   {TTotalKind::JourLocation, u"按存放位置统计(期刊)"_s},
        {TTotalKind::JourCata, u"按期刊分类统计"_s},   {TTotalKind::ReaderDept, u"按读者部门统计"_s},
        {TTotalKind::ReaderKind, u"按读者类别统计"_s},
    };
    for (const auto& [kind, caption] : kinds) {
        const std::unique_ptr<TTotal> total = TTotal::Make(kind);
        total->Where()->SetCondition(u"Bizdate1"_s, kNow.addDays(-364));
        total->Where()->SetCondition(u"Bizdate2"_s, kNow);
        TSearchText dates;
        const QString conditions = total->Where()->Conditions(dates);
        TDirect direct;
        // A class total runs three statements. Only the third binds the date values, and the first
        // two run with none.
        if (const auto* cata = dynamic_cast<const TCataTotal*>(total.get())) {
            const QStringList statements = cata->Statements(conditions);
            direct.Statements = {{statements.at(0), {}}, {statements.at(1), {}}, {statements.at(2), dates.Params}};
        } else {
            // Any total that is not a class total is treated as a group total. Its base SQL holds
            // a "%dates" placeholder, six characters long, which the condition text replaces.
            QString sql = static_cast<const TGroupTotal*>(total.get())->BaseSql();
            sql.replace(sql.indexOf(u"%dates"_s), 6, conditions);
            direct.Statements = {{sql, dates.Params}};
        }
        compare(
            caption + u" 一年"_s,
            [&] {
                total->Compute();
                return total->DataSet()->RecordCount();
            },
            direct, runs, target);
    }
}

// The statement a today list ran and its values, built by the same condition builder its search uses.
TSearchText statementOf(const TTodayList& list)
{
    TSearchText search;
    TCustomWhere* where = list.Where();
    if (auto* loans = dynamic_cast<TLoanWhere*>(where)) {
        const auto* query = static_cast<const TLoanQuery*>(list.List());
        search = loans->BuildFor(query->Kind(), Clock::Now());
    } else if (auto* offs = dynamic_cast<TWriteoffWhere*>(where)) {
        search = offs->BuildFor(static_cast<const TWriteoffQuery*>(list.List())->Kind());
    } else if (list.Kind() == TTodayKind::FineQuery) {
        for (int part = 0; part < 4; ++part)
            where->Conditions(search);
    } else {
        search = where->Build();
    }
    search.Where = list.List()->SqlText();
    return search;
}

// names must follow the TTodayKind order from BookLoan to Charge. The static_assert checks only
// their count, not the order.
void today(int runs, double target)
{
    static const char* const names[] = {"BookLoan", "JourLoan",  "BookReturn", "JourReturn", "BookOff",
                                        "JourOff",  "BookAdd",   "JourAdd",    "ReaderAdd",  "BookOver",
                                        "JourOver", "BookOver3", "JourOver3",  "FineQuery",  "Charge"};
    static_assert(std::size(names) == int(TTodayKind::Charge) + 1);
    for (int k = int(TTodayKind::BookLoan); k <= int(TTodayKind::Charge); ++k) {
        TTodayList list{TTodayKind(k)};
        // One untimed Compute runs before compare, so the statement and values statementOf reads
        // come from a list that has been computed.
        list.Compute(kNow.date());
        compare(
            u"今日 %1"_s.arg(QLatin1StringView(names[k])),
            [&] {
                list.Compute(kNow.date());
                return list.DataSet()->RecordCount();
            },
            {{statementOf(list)}}, runs, target);
    }
}

// Fills only a database that is new. Targets apply only on SQLite, and zero disables them on
// PostgreSQL.
void runEngine(const QString& label, int runs, bool needsFill)
{
    std::fprintf(Bench::Out(), "%s: %d books, %d journals, %d readers, %d loans; median of %d runs\n",
                 qPrintable(label), kBooks, kJournals, kReaders, kLoans, runs);
    if (needsFill) {
        QElapsedTimer timer;
        timer.start();
        fill();
        std::fprintf(Bench::Out(), "  (filled in %.1f s)\n", timer.elapsed() / 1000.0);
    }
    const bool lite = Database().Engine() == TEngine::SQLite;
    std::fprintf(Bench::Out(), " rankings%s\n", lite ? " (target 500 ms)" : "");
    rankings(runs, lite ? 500 : 0);
    std::fprintf(Bench::Out(), " totals%s\n", lite ? " (target 500 ms)" : "");
    totals(runs, lite ? 500 : 0);
    std::fprintf(Bench::Out(), " today lists%s\n", lite ? " (target 100 ms)" : "");
    today(runs, lite ? 100 : 0);
}

} // namespace

// Sizes have floors: at least 100 books, 100 readers, 1000 loans and 1 run. Journals have no
// option of their own and are a tenth of the books but at least 10, so --books 50 gives 100 books
// and 10 journals.
int main(int argc, char** argv)
{
    LocalTime::CacheSystemZone();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"books"_s, u"Books in the library."_s, u"N"_s, u"100000"_s});
    parser.addOption({u"readers"_s, u"Readers."_s, u"N"_s, u"20000"_s});
    parser.addOption({u"loans"_s, u"Loans."_s, u"N"_s, u"500000"_s});
    parser.addOption({u"runs"_s, u"Runs per figure."_s, u"N"_s, u"5"_s});
    parser.addOption({u"pg"_s, u"Also measure PostgreSQL (QUORIN_TEST_PG)."_s});
    parser.addOption(
        {u"file"_s, u"Keep the SQLite database in FILE; an existing one is measured as it is."_s, u"FILE"_s});
    parser.addOption({u"plan"_s, u"Print the plan of each statement."_s});
    Bench::AddJsonOption(parser);
    parser.process(app);
    Bench::Setup(parser, u"bench_stats"_s);
    kBooks = std::max(100, parser.value(u"books"_s).toInt());
    kJournals = std::max(10, kBooks / 10);
    kReaders = std::max(100, parser.value(u"readers"_s).toInt());
    kLoans = std::max(1000, parser.value(u"loans"_s).toInt());
    const int runs = std::max(1, parser.value(u"runs"_s).toInt());
    g_plan = parser.isSet(u"plan"_s);
    // The clock is fixed before any database work, so the fill, the conditions and the today lists
    // all see kNow.
    Clock::SetFixed(kNow);
    {
        // The temporary directory lives until the end of this block, after the connection has been
        // released.
        QTemporaryDir folder;
        const QString file = parser.isSet(u"file"_s) ? parser.value(u"file"_s) : folder.filePath(u"bench.db"_s);
        // Existence is checked before CreateDatabase opens the file, so a --file that already
        // exists is measured as it is, without a new fill.
        const bool filled = QFileInfo::exists(file);
        QString error;
        if (!TSchema::CreateDatabase(Database(), u"Provider=QSQLITE;Data Source=%1"_s.arg(file), &error))
            qFatal("sqlite: %s", qPrintable(error));
        runEngine(u"SQLite"_s, runs, !filled);
        Database().Release();
    }
    if (parser.isSet(u"pg"_s)) {
        const QString server = qEnvironmentVariable("QUORIN_TEST_PG");
        QString error;
        if (server.isEmpty() || !Database().TryConnect(server, &error))
            qFatal("postgresql: %s", qPrintable(server.isEmpty() ? u"QUORIN_TEST_PG is empty"_s : error));
        // A schema named after the process id gives each run its own tables. Putting it first in
        // search_path sends TSchema::Create and every unqualified statement there, and it is
        // dropped with cascade at the end.
        const QString schema = u"bench_stats_%1"_s.arg(QCoreApplication::applicationPid());
        Database().Execute(u"create schema %1"_s.arg(schema));
        Database().Execute(u"set search_path to %1, public"_s.arg(schema));
        TSchema::Create(Database());
        runEngine(u"PostgreSQL"_s, runs, true);
        Database().Execute(u"drop schema %1 cascade"_s.arg(schema));
        Database().Release();
    }
    return 0;
}
