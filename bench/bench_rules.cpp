// What the circulation rules add to the desk's saves, on a library of 100,000 books, 20,000 readers and
// 500,000 loans: a five-book loan list and a five-item return with fines paid from the
// deposit, each saved with every rule off, with every check that reads the database set to refuse
// (limits, state, unpaid fines, the deposit; nothing is actually refused), and with the same
// statements run on the engine directly through QSqlQuery. Each figure is the median of several runs.
//
//   bench_rules [--books N] [--readers N] [--loans N] [--runs N] [--pg] [--json]
//   --pg also measures the PostgreSQL server named by QUORIN_TEST_PG (in a schema of its own, dropped
//   afterwards).

#include "BenchDesk.h"
#include "BenchLibrary.h"
#include "BenchOut.h"
#include "circulation/loans/BookLoanSet.h"
#include "circulation/returns/BookReturnSet.h"
#include "circulation/desk/Circulation.h"
#include "circulation/fines/FineQuery.h"
#include "circulation/rules/CirculationPolicy.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/LocalTime.h"
#include "data/DbError.h"
#include "holdings/titles/BookSet.h"
#include "holdings/readers/ReaderSet.h"
#include "data/schema/Schema.h"
#include "project/Operator.h"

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

using namespace Qt::StringLiterals;

namespace {

// All the loans are dated on this day, the returns come 20 days later, and the closed days are
// counted from it.
const QDate kToday(2026, 6, 1);

void report(const QString& what, const QList<double>& ours, const QList<double>& direct, int rows)
{
    // The engine's name comes from whichever connection is current, so the same call serves both
    // SQLite and PostgreSQL.
    Bench::Report(what, Bench::EngineName(Database().Engine() == TEngine::PostgreSQL), ours, direct, rows, 52);
}

RCirculationRules checkingRules()
{
    // The checks that read the database are set to refuse, but with thresholds no reader reaches:
    // fines must exceed 1e6 and the deposit may fall to -1e6.
    RCirculationRules rules;
    rules.LimitCheck = TRuleCheck::Refuse;
    rules.StateCheck = TRuleCheck::Refuse;
    rules.FinesCheck = TRuleCheck::Refuse;
    rules.FinesAbove = 1e6;
    // most open loans of the filled library are long overdue: counted, but only warned about
    rules.OverdueCheck = TRuleCheck::Warn;
    rules.DepositCheck = TRuleCheck::Refuse;
    rules.DepositFloor = -1e6;
    // A day of grace, a fine capped at the price, one weekday bit (value 64) and 30 closed days
    // every 11 days give the fine a calendar to count against: the last closed day is 29 * 11 =
    // 319 days on.
    rules.GraceDays = 1;
    rules.FineCap = TFineCap::Price;
    rules.WeeklyClosed = 1 << 6;
    for (int day = 0; day < 30; ++day)
        rules.ClosedDays.insert(kToday.addDays(day * 11));
    return rules;
}

RCirculationRules rulesOff()
{
    RCirculationRules rules;
    // Every listed check is turned off; the other fields keep their defaults.
    for (TRuleCheck* check : {&rules.LimitCheck, &rules.StateCheck, &rules.FinesCheck, &rules.OverdueCheck,
                              &rules.DepositCheck, &rules.RenewalsCheck})
        *check = TRuleCheck::Off;
    return rules;
}

// Fills the library on the connection made and measures it.
void runEngine(const QString& label, int books, int readers, int loans, int runs)
{
    // The fill time is printed only and is not part of any figure.
    QElapsedTimer filling;
    filling.start();
    Bench::FillDeskLibrary(books, readers, loans, 1000, kToday);
    // On SQLite, analyze gives the planner statistics for the freshly filled tables before
    // anything is timed.
    if (Database().Engine() == TEngine::SQLite)
        Database().Execute(u"analyze"_s);
    std::fprintf(Bench::Out(), "%s, %d books, %d readers, %d loans (filled in %.1f s), median of %d runs\n",
                 qPrintable(label), books, readers, loans, filling.elapsed() / 1000.0, runs);

    CurrentOperator().LoginId = u"op"_s;
    // The generator is seeded anew in each runEngine call, so PostgreSQL gets the same readers and
    // books as SQLite.
    QRandomGenerator random(7);
    QElapsedTimer timer;
    Bench::TDeskDirect directly(kToday);
    QList<double> lendOff, lendOn, lendDirect, returnOff, returnOn, returnDirect, load, facts;
    RReader reader;
    // A 15-day loan returned 20 days later is 5 days over, or 4 past the one-day grace.
    reader.BookDays = 15;
    const RCirculationRules off = rulesOff();
    const RCirculationRules on = checkingRules();
    for (int run = 0; run < runs; ++run) {
        // Three readers per run: rules off, rules on, and the engine directly.
        QList<int> ids;
        // The three readers are distinct; main keeps readers at 3 or more, so this loop ends.
        while (ids.size() < 3) {
            const int id = random.bounded(1, readers + 1);
            if (!ids.contains(id))
                ids.append(id);
        }
        QList<int> bookIds;
        // The five books are drawn independently, so the same id can come up twice.
        for (int i = 0; i < 5; ++i)
            bookIds.append(random.bounded(1, books + 1));

        for (int side = 0; side < 2; ++side) {
            // The policy is saved before each side, so the save that follows runs under it: side 0
            // with rules off, side 1 with checks set to refuse.
            TCirculationPolicy::Save(side == 0 ? off : on);
            // The clock goes back to kToday each time, so the new loans carry the date the return
            // filter looks for.
            Clock::SetFixed(QDateTime(kToday, QTime(10, 0)));
            TBookLoanSet list;
            reader.Id = ids[side];
            for (int id : bookIds) {
                RBook book;
                book.Id = id;
                // A price is set so a fine capped at the price has an amount to cap.
                book.Price = 20.5;
                list.AddItem(book, reader, kToday);
            }
            RBookLoanXs rows;
            list.GetRows(rows);
            QString message;
            // Only SaveRows is timed; building the list and its rows is not.
            timer.start();
            if (!TBookLoanSet::SaveRows(rows, message)) {
                std::fprintf(stderr, "loan save: %s\n", qPrintable(message));
                // A failed save ends the program, since every later figure would be measured on
                // the wrong state.
                std::exit(1);
            }
            (side == 0 ? lendOff : lendOn).append(timer.nsecsElapsed() / 1e6);

            // Twenty days on, the five new loans come back late.
            Clock::SetFixed(QDateTime(kToday.addDays(20), QTime(10, 0)));
            TBookReturnSet returns;
            for (const Circulation::ROpenLoan& loan : Circulation::OpenLoans(Circulation::TItemKind::Book, ids[side]))
                if (bookIds.contains(loan.ItemId) && loan.LoanDate.date() == kToday)
                    returns.AddLoan(loan);
            RBookReturns returnRows;
            returns.GetRows(returnRows);
            TBookReturnSet::SetPayment(returnRows, PayFromDeposit, QString());
            timer.start();
            if (!TBookReturnSet::SaveRows(returnRows, message)) {
                std::fprintf(stderr, "return save: %s\n", qPrintable(message));
                std::exit(1);
            }
            (side == 0 ? returnOff : returnOn).append(timer.nsecsElapsed() / 1e6);
        }
        timer.start();
        // This comes after side 1 saved the checking rules, so it loads those; the facts are read
        // for that reader at the return day's clock.
        const TCirculationPolicy policy = TCirculationPolicy::Load();
        load.append(timer.nsecsElapsed() / 1e6);
        timer.start();
        policy.ReaderFacts(ids[1], Clock::Now());
        facts.append(timer.nsecsElapsed() / 1e6);

        timer.start();
        // The third reader lends and returns through direct statements, with no policy involved.
        directly.Lend(ids[2], bookIds);
        lendDirect.append(timer.nsecsElapsed() / 1e6);
        QList<Circulation::ROpenLoan> fresh;
        for (const Circulation::ROpenLoan& loan : directly.OpenLoans(ids[2]))
            if (loan.Id > loans)
                fresh.append(loan);
        timer.start();
        // The last five are returned; with fewer than five, max gives 0 and mid keeps the whole
        // list.
        directly.Return(fresh.mid(std::max<qsizetype>(0, fresh.size() - 5)));
        returnDirect.append(timer.nsecsElapsed() / 1e6);
    }
    // Both the rules-off and the refusing figure are set beside the same direct figure.
    report(u"Loan save, 5 books, rules off"_s, lendOff, lendDirect, 5);
    report(u"Loan save, 5 books, checks set to refuse"_s, lendOn, lendDirect, 5);
    report(u"Return save, 5 late items, rules off"_s, returnOff, returnDirect, 5);
    report(u"Return save, 5 late items, checks set to refuse"_s, returnOn, returnDirect, 5);
    std::fprintf(Bench::Out(),
                 "  rules added: loan %+.2f ms, return %+.2f ms; reading the rules %.2f ms, a reader's facts %.2f ms\n",
                 Bench::Median(lendOn) - Bench::Median(lendOff), Bench::Median(returnOn) - Bench::Median(returnOff),
                 Bench::Median(load), Bench::Median(facts));
    const QString engine = Bench::EngineName(Database().Engine() == TEngine::PostgreSQL);
    Bench::Figure(u"Reading the rules"_s, engine, Bench::Median(load), -1, -1);
    Bench::Figure(u"A reader's facts for the checks"_s, engine, Bench::Median(facts), -1, -1);
}

} // namespace

int main(int argc, char** argv)
{
    // The system zone is cached before the application object is made.
    LocalTime::CacheSystemZone();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption booksOption(u"books"_s, u"Books in the library."_s, u"n"_s, u"100000"_s);
    const QCommandLineOption readersOption(u"readers"_s, u"Readers."_s, u"n"_s, u"20000"_s);
    const QCommandLineOption loansOption(u"loans"_s, u"Loans."_s, u"n"_s, u"500000"_s);
    const QCommandLineOption runsOption(u"runs"_s, u"Runs per figure."_s, u"n"_s, u"21"_s);
    const QCommandLineOption pgOption(u"pg"_s, u"Also measure PostgreSQL (QUORIN_TEST_PG)."_s);
    parser.addOptions({booksOption, readersOption, loansOption, runsOption, pgOption});
    Bench::AddJsonOption(parser);
    parser.process(app);
    Bench::Setup(parser, u"bench_rules"_s);
    // three readers a run and five titles a loan list: a library smaller than that has nothing to measure
    const int books = std::max(10, parser.value(booksOption).toInt());
    const int readers = std::max(3, parser.value(readersOption).toInt());
    // Loans may be 0: a library with no loans from the fill.
    const int loans = std::max(0, parser.value(loansOption).toInt());
    const int runs = std::max(1, parser.value(runsOption).toInt());

    try {
        {
            // The temporary directory is removed at the end of this block, so Release comes before
            // that, while the database file still exists.
            QTemporaryDir dir;
            QString error;
            if (!Database().TryConnect(u"Provider=QSQLITE;Data Source="_s + dir.filePath(u"bench.db"_s), &error,
                                       true)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            // The schema is created on the empty file before it is filled.
            TSchema::Create(Database());
            runEngine(u"SQLite"_s, books, readers, loans, runs);
            Database().Release();
        }
        if (parser.isSet(pgOption)) {
            const QString server = qEnvironmentVariable("QUORIN_TEST_PG");
            QString error;
            if (server.isEmpty() || !Database().TryConnect(server, &error)) {
                std::fprintf(stderr, "postgresql: %s\n",
                             qPrintable(server.isEmpty() ? u"QUORIN_TEST_PG is empty"_s : error));
                return 1;
            }
            // The process id keeps the schema apart from other runs; search_path puts it first, so
            // the tables are created there, and the schema is dropped with everything in it after
            // the run.
            const QString schema = u"bench_rules_%1"_s.arg(QCoreApplication::applicationPid());
            Database().Execute(u"create schema %1"_s.arg(schema));
            Database().Execute(u"set search_path to %1, public"_s.arg(schema));
            TSchema::Create(Database());
            runEngine(u"PostgreSQL"_s, books, readers, loans, runs);
            Database().Execute(u"drop schema %1 cascade"_s.arg(schema));
            Database().Release();
        }
    } catch (const EDatabaseError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
