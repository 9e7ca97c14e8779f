/*
 * Runs the desk's lend and return saves as hand-written SQL, through statements the constructor
 * prepares once and each call binds again. Lend and Return each open a transaction with begin(),
 * take a lock per table with lock() before reading max(Id) to hand out new ids, run their inserts
 * and counter updates, and end with commit(), which on PostgreSQL also writes a commit token
 * inside the same transaction. OpenLoans reads outside any transaction and gives the records
 * Return takes. Any statement that fails prints its error and text and ends the process.
 */
#include "BenchDesk.h"

#include "BenchLibrary.h"

#include "BenchOut.h"
#include "circulation/fines/FineQuery.h"
#include "data/Database.h"

#include <QDateTime>
#include <QUuid>
#include <QtSql/QSqlError>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace Bench {

namespace {

// First key of PostgreSQL's two-key transaction advisory lock; the second key is the hash of the
// table name, so each table gets its own lock under this one class.
constexpr int kIdLockClass = 0x51524E; // the allocation locks the data layer takes on PostgreSQL

// A failed statement ends the benchmark with exit code 1, after printing the driver's error and
// the query text to stderr.
void check(QSqlQuery& query, bool ok)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(query.lastError().text()), qPrintable(query.lastQuery()));
        std::exit(1);
    }
}

void mustRun(QSqlQuery& query)
{
    check(query, query.exec());
}

// Converts through the data layer's own ToDb, so the timestamps bound here have the same form as
// the ones the data layer binds.
QVariant stamp(const QDateTime& moment)
{
    return Database().ToDb(moment);
}

} // namespace

// Every statement is prepared here, once. On SQLite m_lock is left as a plain unprepared query,
// because lock() returns before it would ever run.
TDeskDirect::TDeskDirect(const QDate& today)
    : m_today(today), m_pg(Database().Engine() == TEngine::PostgreSQL),
      m_lock(m_pg ? Prepared(u"select pg_advisory_xact_lock(%1, hashtext(:Name))"_s.arg(kIdLockClass))
                  : QSqlQuery(Database().Connection())),
      m_maxLoan(Prepared(u"select max(Id) from loans"_s)),
      m_insertLoan(Prepared(u"insert into loans(LoanDate, ReaderId, BookId, Loanman, ShldretDate, Id)values("
                            u":LoanDate, :ReaderId, :BookId, :Loanman, :ShldretDate, :Id)"_s)),
      m_bookOut(Prepared(u"update books set QtyLoan=QtyLoan+1, TimesLoan=TimesLoan+1, QtyLib=QtyLib-1 where "
                         u"Id=:Id"_s)),
      m_readerOut(Prepared(u"update readers set Loaning=Loaning+1, Loanall=Loanall+1 where Id=:Id"_s)),
      m_open(Prepared(u"select l.Id, l.LoanDate, l.ReaderId, l.BookId as ItemId, b.Code, b.Name, b.ISBN, "
                      u"b.Author, b.Price, b.Appendix, b.Publisher, '' as YearNo, l.Loanman, l.RenewDate, "
                      u"l.Renewman, l.ShldretDate, l.OverDays from ((loans l left join books b on b.Id=l.BookId) "
                      u"left join writeoffs w on w.LoanId=l.Id) where l.ReaderId=:ReaderId and not (l.BookId is "
                      u"null) and l.ReturnDate is null and w.LoanId is null order by l.Id"_s)),
      m_close(Prepared(u"update loans set ReturnDate=:ReturnDate, Returnman=:Returnman, OverDays=:OverDays, "
                       u"Overfund=:Overfund where Id=:Id and ReturnDate is null and not exists (select 1 from "
                       u"writeoffs w where w.LoanId=:LoanId)"_s)),
      m_maxFine(Prepared(u"select max(Id) from fines"_s)),
      m_insertFine(Prepared(u"insert into fines(OffId, LoanId, Finedate, Fineman, Finefund, Finenote, PaytypeId, "
                            u"Id)values(:OffId, :LoanId, :Finedate, :Fineman, :Finefund, :Finenote, :PaytypeId, "
                            u":Id)"_s)),
      m_deposit(Prepared(u"update readers set Deposit=coalesce(Deposit,0)+:Amount where Id=:Id"_s)),
      m_balance(Prepared(u"select Deposit from readers where Id=:Id"_s)),
      m_bookBack(Prepared(u"update books set QtyLoan=QtyLoan-1, QtyLib=QtyLib+1 where Id=:Id"_s)),
      m_readerBack(Prepared(u"update readers set Loaning=Loaning-1, Loanover=Loanover+1 where Id=:Id"_s)),
      m_oldTokens(Prepared(u"delete from committokens where Made<:Before"_s)),
      m_token(Prepared(u"insert into committokens (Token, Made) values (:Token, :Made)"_s))
{
}

void TDeskDirect::Lend(int readerId, const QList<int>& bookIds)
{
    // On both engines the transaction takes the write lock up front: "begin immediate" on SQLite,
    // and the advisory lock right after "begin" on PostgreSQL.
    begin();
    lock(u"loans"_s);
    // max(Id) is read only after the lock, so two desks lending at the same time cannot both read
    // the same maximum and insert the same ids.
    mustRun(m_maxLoan);
    // max over an empty table still returns one row, holding null, and toInt turns that into 0.
    // Ids then run max+1, max+2 and so on; with a maximum of 40 and two books, the ids are 41 and
    // 42.
    int id = m_maxLoan.next() ? m_maxLoan.value(0).toInt() : 0;
    // finish() releases the result, so the next exec of the same prepared statement starts clean.
    m_maxLoan.finish();
    const QVariant lent = stamp(m_today.startOfDay());
    // The due date is fifteen days after the loan date.
    const QVariant due = stamp(m_today.addDays(15).startOfDay());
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

// Runs outside a transaction. Column indexes follow the select list in order, so any change to
// m_open's columns must be matched here.
QList<Circulation::ROpenLoan> TDeskDirect::OpenLoans(int readerId)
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
        // A missing price stays a null QVariant rather than becoming 0.0.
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

void TDeskDirect::Return(const QList<Circulation::ROpenLoan>& loans)
{
    begin();
    lock(u"loans"_s);
    // The return is stamped twenty days after the loan date, five days past the fifteen-day due
    // date. That matches the fixed OverDays of 5 bound below.
    const QVariant back = stamp(m_today.addDays(20).startOfDay());
    for (const Circulation::ROpenLoan& loan : loans) {
        m_close.bindValue(u":ReturnDate"_s, back);
        m_close.bindValue(u":Returnman"_s, u"op"_s);
        m_close.bindValue(u":OverDays"_s, 5);
        m_close.bindValue(u":Overfund"_s, 2.5);
        m_close.bindValue(u":Id"_s, loan.Id);
        m_close.bindValue(u":LoanId"_s, loan.Id);
        mustRun(m_close);
        // The update matches no row if the loan is already returned or written off. Any count
        // other than exactly one ends the run.
        if (m_close.numRowsAffected() != 1) {
            std::fprintf(stderr, "direct return: loan %d is not open\n", loan.Id);
            std::exit(1);
        }
        // The fines lock is taken inside the loop, once per loan, just before the fines id is
        // read, in the same order the loans lock was taken earlier.
        lock(u"fines"_s);
        mustRun(m_maxFine);
        // Same empty-table rule as for loans: null becomes 0, so the first fine gets id 1.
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
        // The fine's 2.5 is taken off the deposit, with coalesce treating a null deposit as 0. The
        // balance is then read back after the change.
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

void TDeskDirect::begin()
{
    QSqlQuery q(Database().Connection());
    // On SQLite, "begin immediate" takes the database's write lock at once instead of at the first
    // write.
    check(q, q.exec(m_pg ? u"begin"_s : u"begin immediate"_s));
}
void TDeskDirect::lock(const QString& table)
{
    // Only PostgreSQL takes the advisory lock. SQLite is already serialized by "begin immediate".
    if (!m_pg)
        return;
    // pg_advisory_xact_lock waits until the lock is free and holds it until the transaction ends,
    // so no explicit unlock is needed.
    m_lock.bindValue(u":Name"_s, table);
    mustRun(m_lock);
    m_lock.finish();
}
void TDeskDirect::commit()
{
    // The token work runs before "commit", so the old tokens are pruned and the new one lands in
    // the same transaction as the save itself.
    if (m_pg) {
        const QDateTime now = QDateTime::currentDateTime();
        // Tokens older than seven days, measured from the wall clock rather than m_today, are
        // deleted.
        m_oldTokens.bindValue(u":Before"_s, stamp(now.addDays(-7)));
        mustRun(m_oldTokens);
        m_token.bindValue(u":Token"_s, QUuid::createUuid().toString(QUuid::WithoutBraces));
        m_token.bindValue(u":Made"_s, stamp(now));
        mustRun(m_token);
    }
    QSqlQuery q(Database().Connection());
    check(q, q.exec(u"commit"_s));
}

} // namespace Bench
