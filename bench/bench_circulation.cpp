// Circulation figures on a library of 100,000 books, 20,000 readers and 500,000 loans: saving a
// five-book loan list, listing one reader's open loans for the return window, and taking back five
// overdue loans with their fines paid from the deposit. Each figure is the median of several runs, set
// beside the same statements with the same values run on the engine directly through QSqlQuery
// (prepared once, every column of every row read).
//
//   bench_circulation [--books N] [--readers N] [--loans N] [--runs N] [--pg] [--json]
//   --pg also measures the PostgreSQL server named by QUORIN_TEST_PG (in a schema of its own, dropped
//   afterwards).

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
#include <QUuid>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 6, 1);
constexpr int kIdLockClass = 0x51524E; // the allocation locks the data layer takes on PostgreSQL

void check(QSqlQuery& query, bool ok)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(query.lastError().text()), qPrintable(query.lastQuery()));
        std::exit(1);
    }
}

QString stamp(const QDate& date)
{
    return date.toString(u"yyyy-MM-dd 00:00:00"_s);
}

// The library, written straight through the engine in one transaction.
void fill(int books, int readers, int loans)
{
    QSqlDatabase db = Database().Connection();
    QSqlQuery q(db);
    check(q, q.exec(u"begin"_s));
    check(q, q.exec(u"insert into readerskind(Id, Name, BookTop, BookDays, BookRelet, JourTop, JourDays, JourRelet) "
                    u"values(1, '学生', 5, 15, 15, 2, 10, 5)"_s));
    check(q, q.prepare(u"insert into readers(Id, Code, Name, Ping, KindId, StateId, Loaning, Loanall, Loanover, "
                       u"Deposit) values(?, ?, ?, ?, 1, 1, 0, 0, 0, 1000)"_s));
    for (int id = 1; id <= readers; ++id) {
        q.addBindValue(id);
        q.addBindValue(u"R%1"_s.arg(id, 6, 10, QChar(u'0')));
        q.addBindValue(u"读者%1"_s.arg(id));
        q.addBindValue(u"DZ%1"_s.arg(id));
        check(q, q.exec());
    }
    check(q, q.prepare(u"insert into books(Id, Code, Name, ISBN, Author, Price, Publisher, QtyLib, QtyLoan, QtyOff, "
                       u"TimesLoan) values(?, ?, ?, ?, '作者', 20.5, '出版社', 1000, 0, 0, 0)"_s));
    for (int id = 1; id <= books; ++id) {
        q.addBindValue(id);
        q.addBindValue(u"B%1"_s.arg(id, 7, 10, QChar(u'0')));
        q.addBindValue(u"图书%1"_s.arg(id));
        q.addBindValue(u"978-%1"_s.arg(id));
        check(q, q.exec());
    }
    // Nine loans in ten are back; the rest are open. Counters are set from the rows afterwards.
    QRandomGenerator random(42);
    check(q, q.prepare(u"insert into loans(Id, LoanDate, ReaderId, BookId, Loanman, ShldretDate, ReturnDate, "
                       u"Returnman, OverDays, Overfund) values(?, ?, ?, ?, 'op', ?, ?, ?, ?, ?)"_s));
    for (int id = 1; id <= loans; ++id) {
        const QDate loanDate = kToday.addDays(-random.bounded(1, 700));
        const bool open = random.bounded(10) == 0;
        q.addBindValue(id);
        q.addBindValue(stamp(loanDate));
        q.addBindValue(random.bounded(1, readers + 1));
        q.addBindValue(random.bounded(1, books + 1));
        q.addBindValue(stamp(loanDate.addDays(15)));
        q.addBindValue(open ? QVariant() : QVariant(stamp(loanDate.addDays(10))));
        q.addBindValue(open ? QVariant() : QVariant(u"op"_s));
        q.addBindValue(open ? QVariant() : QVariant(0));
        q.addBindValue(open ? QVariant() : QVariant(0.0));
        check(q, q.exec());
    }
    check(q, q.exec(u"update books set QtyLoan=(select count(*) from loans l where l.BookId=books.Id and "
                    u"l.ReturnDate is null)"_s));
    check(q, q.exec(u"update readers set Loaning=(select count(*) from loans l where l.ReaderId=readers.Id and "
                    u"l.ReturnDate is null)"_s));
    check(q, q.exec(u"commit"_s));
    for (const QString& table : {u"loans"_s, u"books"_s, u"readers"_s})
        check(q, q.exec(u"analyze "_s + table));
}

QVariant stamp(const QDateTime& moment)
{
    return Database().ToDb(moment);
}

QSqlQuery prepared(const QString& sql)
{
    QSqlQuery query(Database().Connection());
    Bench::SetReadMode(query, Database().Engine() == TEngine::PostgreSQL);
    if (!query.prepare(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(query.lastError().text()), qPrintable(sql));
        std::exit(1);
    }
    return query;
}

void mustRun(QSqlQuery& query)
{
    check(query, query.exec());
}

// The loan save, the open-loans list and the return save as plain statements, each prepared once:
// the statements our code runs, in the same order, with the same values, the same locks and, on
// PostgreSQL, the same commit token.
class TDirect
{
public:
    TDirect()
        : m_pg(Database().Engine() == TEngine::PostgreSQL),
          m_lock(m_pg ? prepared(u"select pg_advisory_xact_lock(%1, hashtext(:Name))"_s.arg(kIdLockClass))
                      : QSqlQuery(Database().Connection())),
          m_maxLoan(prepared(u"select max(Id) from loans"_s)),
          m_insertLoan(prepared(u"insert into loans(LoanDate, ReaderId, BookId, Loanman, ShldretDate, Id)values("
                                u":LoanDate, :ReaderId, :BookId, :Loanman, :ShldretDate, :Id)"_s)),
          m_bookOut(prepared(u"update books set QtyLoan=QtyLoan+1, TimesLoan=TimesLoan+1, QtyLib=QtyLib-1 where "
                             u"Id=:Id"_s)),
          m_readerOut(prepared(u"update readers set Loaning=Loaning+1, Loanall=Loanall+1 where Id=:Id"_s)),
          m_open(prepared(u"select l.Id, l.LoanDate, l.ReaderId, l.BookId as ItemId, b.Code, b.Name, b.ISBN, "
                          u"b.Author, b.Price, b.Appendix, b.Publisher, '' as YearNo, l.Loanman, l.RenewDate, "
                          u"l.Renewman, l.ShldretDate, l.OverDays from ((loans l left join books b on b.Id=l.BookId) "
                          u"left join writeoffs w on w.LoanId=l.Id) where l.ReaderId=:ReaderId and not (l.BookId is "
                          u"null) and l.ReturnDate is null and w.LoanId is null order by l.Id"_s)),
          m_close(prepared(u"update loans set ReturnDate=:ReturnDate, Returnman=:Returnman, OverDays=:OverDays, "
                           u"Overfund=:Overfund where Id=:Id and ReturnDate is null and not exists (select 1 from "
                           u"writeoffs w where w.LoanId=:LoanId)"_s)),
          m_maxFine(prepared(u"select max(Id) from fines"_s)),
          m_insertFine(prepared(u"insert into fines(OffId, LoanId, Finedate, Fineman, Finefund, Finenote, PaytypeId, "
                                u"Id)values(:OffId, :LoanId, :Finedate, :Fineman, :Finefund, :Finenote, :PaytypeId, "
                                u":Id)"_s)),
          m_deposit(prepared(u"update readers set Deposit=coalesce(Deposit,0)+:Amount where Id=:Id"_s)),
          m_balance(prepared(u"select Deposit from readers where Id=:Id"_s)),
          m_bookBack(prepared(u"update books set QtyLoan=QtyLoan-1, QtyLib=QtyLib+1 where Id=:Id"_s)),
          m_readerBack(prepared(u"update readers set Loaning=Loaning-1, Loanover=Loanover+1 where Id=:Id"_s)),
          m_oldTokens(prepared(u"delete from committokens where Made<:Before"_s)),
          m_token(prepared(u"insert into committokens (Token, Made) values (:Token, :Made)"_s))
    {
    }

    void Lend(int readerId, const QList<int>& bookIds)
    {
        begin();
        lock(u"loans"_s);
        mustRun(m_maxLoan);
        int id = m_maxLoan.next() ? m_maxLoan.value(0).toInt() : 0;
        m_maxLoan.finish();
        const QVariant lent = stamp(kToday.startOfDay());
        const QVariant due = stamp(kToday.addDays(15).startOfDay());
        for (int bookId : bookIds) {
            m_insertLoan.bindValue(u":LoanDate"_s, lent);
            m_insertLoan.bindValue(u":ReaderId"_s, readerId);
            m_insertLoan.bindValue(u":BookId"_s, bookId);
            m_insertLoan.bindValue(u":Loanman"_s, u"op"_s);
            m_insertLoan.bindValue(u":ShldretDate"_s, due);
            m_insertLoan.bindValue(u":Id"_s, ++id);
            mustRun(m_insertLoan);
            m_bookOut.bindValue(u":Id"_s, bookId);
            mustRun(m_bookOut);
            m_readerOut.bindValue(u":Id"_s, readerId);
            mustRun(m_readerOut);
        }
        commit();
    }

    // Every column of every row, into the records the return window shows.
    QList<Circulation::ROpenLoan> OpenLoans(int readerId)
    {
        m_open.bindValue(u":ReaderId"_s, readerId);
        mustRun(m_open);
        QList<Circulation::ROpenLoan> loans;
        while (m_open.next()) {
            Circulation::ROpenLoan loan;
            loan.Id = m_open.value(0).toInt();
            loan.LoanDate = m_open.value(1).toDateTime();
            loan.ReaderId = m_open.value(2).toInt();
            loan.ItemId = m_open.value(3).toInt();
            loan.ItemCode = m_open.value(4).toString();
            loan.ItemName = m_open.value(5).toString();
            loan.ItemISBN = m_open.value(6).toString();
            loan.ItemAuthor = m_open.value(7).toString();
            const QVariant price = m_open.value(8);
            loan.ItemPrice = price.isNull() ? QVariant() : QVariant(price.toDouble());
            loan.ItemAppendix = m_open.value(9).toString();
            loan.ItemPublisher = m_open.value(10).toString();
            loan.ItemYearNo = m_open.value(11).toString();
            loan.Loanman = m_open.value(12).toString();
            loan.RenewDate = m_open.value(13).toDateTime();
            loan.Renewman = m_open.value(14).toString();
            loan.ShldretDate = m_open.value(15).toDateTime();
            loan.OverDays = m_open.value(16).toInt();
            loans.append(loan);
        }
        m_open.finish();
        return loans;
    }

    // Five days late, the fine paid from the deposit.
    void Return(const QList<Circulation::ROpenLoan>& loans)
    {
        begin();
        lock(u"loans"_s);
        const QVariant back = stamp(kToday.addDays(20).startOfDay());
        for (const Circulation::ROpenLoan& loan : loans) {
            m_close.bindValue(u":ReturnDate"_s, back);
            m_close.bindValue(u":Returnman"_s, u"op"_s);
            m_close.bindValue(u":OverDays"_s, 5);
            m_close.bindValue(u":Overfund"_s, 2.5);
            m_close.bindValue(u":Id"_s, loan.Id);
            m_close.bindValue(u":LoanId"_s, loan.Id);
            mustRun(m_close);
            if (m_close.numRowsAffected() != 1) {
                std::fprintf(stderr, "direct return: loan %d is not open\n", loan.Id);
                std::exit(1);
            }
            lock(u"fines"_s);
            mustRun(m_maxFine);
            const int fineId = (m_maxFine.next() ? m_maxFine.value(0).toInt() : 0) + 1;
            m_maxFine.finish();
            m_insertFine.bindValue(u":OffId"_s, QVariant());
            m_insertFine.bindValue(u":LoanId"_s, loan.Id);
            m_insertFine.bindValue(u":Finedate"_s, back);
            m_insertFine.bindValue(u":Fineman"_s, u"op"_s);
            m_insertFine.bindValue(u":Finefund"_s, 2.5);
            m_insertFine.bindValue(u":Finenote"_s, QString());
            m_insertFine.bindValue(u":PaytypeId"_s, int(PayFromDeposit));
            m_insertFine.bindValue(u":Id"_s, fineId);
            mustRun(m_insertFine);
            m_deposit.bindValue(u":Amount"_s, -2.5);
            m_deposit.bindValue(u":Id"_s, loan.ReaderId);
            mustRun(m_deposit);
            m_balance.bindValue(u":Id"_s, loan.ReaderId);
            mustRun(m_balance);
            m_balance.next();
            m_balance.finish();
            m_bookBack.bindValue(u":Id"_s, loan.ItemId);
            mustRun(m_bookBack);
            m_readerBack.bindValue(u":Id"_s, loan.ReaderId);
            mustRun(m_readerBack);
        }
        commit();
    }

private:
    void begin()
    {
        QSqlQuery q(Database().Connection());
        check(q, q.exec(m_pg ? u"begin"_s : u"begin immediate"_s));
    }
    void lock(const QString& table)
    {
        if (!m_pg)
            return;
        m_lock.bindValue(u":Name"_s, table);
        mustRun(m_lock);
        m_lock.finish();
    }
    void commit()
    {
        if (m_pg) {
            const QDateTime now = QDateTime::currentDateTime();
            m_oldTokens.bindValue(u":Before"_s, stamp(now.addDays(-7)));
            mustRun(m_oldTokens);
            m_token.bindValue(u":Token"_s, QUuid::createUuid().toString(QUuid::WithoutBraces));
            m_token.bindValue(u":Made"_s, stamp(now));
            mustRun(m_token);
        }
        QSqlQuery q(Database().Connection());
        check(q, q.exec(u"commit"_s));
    }

    bool m_pg;
    QSqlQuery m_lock, m_maxLoan, m_insertLoan, m_bookOut, m_readerOut, m_open, m_close, m_maxFine, m_insertFine,
        m_deposit, m_balance, m_bookBack, m_readerBack, m_oldTokens, m_token;
};

void report(const QString& what, const QList<double>& ours, const QList<double>& direct, int rows)
{
    const double a = Bench::Median(ours);
    const double b = Bench::Median(direct);
    std::fprintf(Bench::Out(), "  %-44s %8.2f ms   engine directly %8.2f ms   ratio %5.2f\n", qPrintable(what), a, b,
                 b > 0 ? a / b : 0.0);
    std::fflush(Bench::Out());
    Bench::Figure(what, Bench::EngineName(Database().Engine() == TEngine::PostgreSQL), a, b, rows);
}

// Fills the library on the connection made and measures it.
void runEngine(const QString& label, int books, int readers, int loans, int runs)
{
    QElapsedTimer filling;
    filling.start();
    fill(books, readers, loans);
    std::fprintf(Bench::Out(), "%s, %d books, %d readers, %d loans (filled in %.1f s), median of %d runs\n",
                 qPrintable(label), books, readers, loans, filling.elapsed() / 1000.0, runs);
    std::fflush(Bench::Out());

    CurrentOperator().LoginId = u"op"_s;
    QRandomGenerator random(7);
    QElapsedTimer timer;
    TDirect directly;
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
