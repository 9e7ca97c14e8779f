// Circulation figures on a library of 100,000 books, 20,000 readers and 500,000 loans: saving a
// five-book loan list, listing one reader's open loans for the return window, and taking back five
// overdue loans with their fines paid from the deposit. Each figure is the median of several runs, set
// beside the same statements with the same values run on the engine directly through QSqlQuery
// (prepared once, every column of every row read).
//
//   bench_circulation [--books N] [--readers N] [--loans N] [--runs N] [--pg] [--json]
//   --pg also measures the PostgreSQL server named by QUORIN_TEST_PG (in a schema of its own, dropped
//   afterwards).

#include "BenchDesk.h"
#include "BenchLibrary.h"
#include "BenchOut.h"
#include "circulation/loans/BookLoanSet.h"
#include "circulation/returns/BookReturnSet.h"
#include "circulation/desk/Circulation.h"
#include "circulation/fines/FineQuery.h"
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

const QDate kToday(2026, 6, 1);

void report(const QString& what, const QList<double>& ours, const QList<double>& direct, int rows)
{
    Bench::Report(what, Bench::EngineName(Database().Engine() == TEngine::PostgreSQL), ours, direct, rows);
}

// Fills the library on the connection made and measures it.
void runEngine(const QString& label, int books, int readers, int loans, int runs)
{
    QElapsedTimer filling;
    filling.start();
    Bench::FillDeskLibrary(books, readers, loans, 5, kToday);
    std::fprintf(Bench::Out(), "%s, %d books, %d readers, %d loans (filled in %.1f s), median of %d runs\n",
                 qPrintable(label), books, readers, loans, filling.elapsed() / 1000.0, runs);
    std::fflush(Bench::Out());

    CurrentOperator().LoginId = u"op"_s;
    QRandomGenerator random(7);
    QElapsedTimer timer;
    Bench::TDeskDirect directly(kToday);
    QList<double> lendOurs, lendDirect, listOurs, listDirect, returnOurs, returnDirect;
    qsizetype listRows = 0;
    RReader reader;
    reader.BookDays = 15;
    for (int run = 0; run < runs; ++run) {
        // Two readers per run, one for our code and one for the engine directly.
        const int ours = random.bounded(1, readers + 1);
        int direct = random.bounded(1, readers + 1);
        while (direct == ours)
            direct = random.bounded(1, readers + 1);
        QList<int> bookIds;
        for (int i = 0; i < 5; ++i)
            bookIds.append(random.bounded(1, books + 1));

        Clock::SetFixed(QDateTime(kToday, QTime(10, 0)));
        TBookLoanSet list;
        reader.Id = ours;
        for (int id : bookIds) {
            RBook book;
            book.Id = id;
            list.AddItem(book, reader, kToday);
        }
        RBookLoanXs rows;
        list.GetRows(rows);
        // Whichever goes second may find the pages the first one read still cached, or pay for the
        // log the first one left: the order alternates from run to run.
        const bool oursFirst = run % 2 == 0;
        const auto both = [oursFirst](const std::function<void()>& ourSide, const std::function<void()>& directSide) {
            if (oursFirst) {
                ourSide();
                directSide();
            } else {
                directSide();
                ourSide();
            }
        };
        const auto timed = [&timer](QList<double>& times, const std::function<void()>& work) {
            timer.start();
            work();
            times.append(timer.nsecsElapsed() / 1e6);
        };
        QString message;
        both(
            [&] {
                timed(lendOurs, [&] {
                    if (!TBookLoanSet::SaveRows(rows, message)) {
                        std::fprintf(stderr, "loan save: %s\n", qPrintable(message));
                        std::exit(1);
                    }
                });
            },
            [&] { timed(lendDirect, [&] { directly.Lend(direct, bookIds); }); });

        QList<Circulation::ROpenLoan> open, openDirect;
        both([&] { timed(listOurs, [&] { open = Circulation::OpenLoans(Circulation::TItemKind::Book, ours); }); },
             [&] { timed(listDirect, [&] { openDirect = directly.OpenLoans(direct); }); });
        listRows += open.size();

        // Twenty days on, the five new loans come back five days late.
        Clock::SetFixed(QDateTime(kToday.addDays(20), QTime(10, 0)));
        TBookReturnSet returns;
        for (const Circulation::ROpenLoan& loan : open)
            if (bookIds.contains(loan.ItemId) && loan.LoanDate.date() == kToday)
                returns.AddLoan(loan);
        RBookReturns returnRows;
        returns.GetRows(returnRows);
        TBookReturnSet::SetPayment(returnRows, PayFromDeposit, QString());
        QList<Circulation::ROpenLoan> fresh;
        for (const Circulation::ROpenLoan& loan : openDirect)
            if (loan.Id > loans)
                fresh.append(loan);
        if (fresh.size() != 5 || returnRows.size() != 5) {
            std::fprintf(stderr, "run %d: %lld new loans to return directly, %lld by our code (5 each expected)\n", run,
                         qlonglong(fresh.size()), qlonglong(returnRows.size()));
            std::exit(1);
        }
        both(
            [&] {
                timed(returnOurs, [&] {
                    if (!TBookReturnSet::SaveRows(returnRows, message)) {
                        std::fprintf(stderr, "return save: %s\n", qPrintable(message));
                        std::exit(1);
                    }
                });
            },
            [&] { timed(returnDirect, [&] { directly.Return(fresh); }); });
    }
    report(u"Loan save, 5 books"_s, lendOurs, lendDirect, 5);
    report(u"One reader's open loans"_s, listOurs, listDirect, int(listRows / runs));
    report(u"Return save, 5 overdue loans with fines"_s, returnOurs, returnDirect, 5);
}

} // namespace

int main(int argc, char** argv)
{
    // as the program does at start: every date read asks for the zone offset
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
    Bench::Setup(parser, u"bench_circulation"_s);
    const int books = std::max(10, parser.value(booksOption).toInt());
    const int readers = std::max(2, parser.value(readersOption).toInt());
    const int loans = std::max(0, parser.value(loansOption).toInt());
    const int runs = std::max(1, parser.value(runsOption).toInt());

    try {
        {
            QTemporaryDir dir;
            QString error;
            if (!TSchema::CreateDatabase(Database(), u"Provider=QSQLITE;Data Source="_s + dir.filePath(u"bench.db"_s),
                                         &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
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
            const QString schema = u"bench_circulation_%1"_s.arg(QCoreApplication::applicationPid());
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
