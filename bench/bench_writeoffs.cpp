// Write-offs and fines in a full library: 100,000 books, 20,000 readers, 500,000 loans, 100,000
// fines and 10,000 write-offs. Each figure is the median of several runs, beside the same statements
// with the same values run on the engine directly through QSqlQuery, prepared once, every column of
// every row read:
// - recording the write-off of a lent copy paid from the deposit, and cancelling it with the money
//   back into the deposit (each run on a loan of its own);
// - the fine window's opening list, the unpaid fines;
// - the book write-off list with no condition.
//
// Smaller libraries keep the same proportions: a fine for every fifth loan, a write-off for every
// fiftieth.
//
//   bench_writeoffs [--books N] [--readers N] [--loans N] [--runs N] [--pg] [--plan] [--json]
//   --pg also measures the PostgreSQL server named by QUORIN_TEST_PG.

#include "BenchLibrary.h"
#include "BenchOut.h"

#include "circulation/fines/FineQuery.h"
#include "circulation/queries/LoanQuery.h"
#include "circulation/writeoffs/WriteoffQuery.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/LocalTime.h"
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
#include <QtSql/QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Fills a seeded library, then times the write-off save and cancel through TBookOffQuery against
// TDirectSteps, which runs equivalent statements prepared once. It also times the unpaid-fine list
// and the unconditioned book write-off list against their own SQL run directly. fill records open
// loans that have no fine or write-off in g_openLoans. compareSteps takes two of them for each
// run, one for each path, so neither save meets a loan already written off. The fine and write-off
// counts follow from the number of loans, which main sets before runEngine fills each engine.
int kBooks = 100000;
int kReaders = 20000;
int kLoans = 500000;
int kFines = 100000;
int kWriteoffs = 10000;
// Every generated date counts back from this moment, and main fixes the application clock to it.
const QDateTime kNow(QDate(2024, 6, 28), QTime(10, 30));
// The first key of the two-key advisory lock that lock() takes on PostgreSQL. The second key is
// the hash of a table name.
constexpr int kIdLockClass = 0x51524E; // the allocation locks the data layer takes on PostgreSQL
bool g_plan = false;

// Executes a prepared query and aborts the bench with the query text and the engine's error if the
// execution fails.
void must(QSqlQuery& query)
{
    if (!query.exec())
        qFatal("%s: %s", qPrintable(query.lastQuery()), qPrintable(query.lastError().text()));
}

QVariant stamp(const QDateTime& moment)
{
    return Database().ToDb(moment);
}

// The open loans left for the write-off runs, oldest first.
QList<int> g_openLoans;

// Rows written straight through the driver, many to a statement, in one transaction.
void fill()
{
    QSqlDatabase db = Database().Connection();
    // A fixed seed gives every fill of the same size the same rows.
    QRandomGenerator random(20241212);
    db.transaction();
    Bench::FillReaderKinds();
    // Readers start with five loans open and books with five copies lent. This leaves room for the
    // save's decrements, which for books also require QtyLoan above zero.
    Bench::FillReaders(kReaders, u", Loaning, Loanover"_s, u", 5, 0"_s);
    Bench::FillBooks(kBooks, u", QtyLoan, QtyOff"_s, u", 5, 0"_s);
    int offId = 0, fineId = 0;
    {
        Bench::TRowInserter loans(
            u"insert into loans(Id, LoanDate, ReaderId, BookId, Loanman, ShldretDate, "
            u"ReturnDate, Returnman, OverDays, Overfund) values(?, ?, ?, ?, 'sa', ?, ?, ?, ?, ?)"_s);
        Bench::TRowInserter offs(
            u"insert into writeoffs(Id, Offdate, Offman, BookId, LoanId, Reason) values(?, ?, 'sa', ?, ?, '遗失')"_s);
        Bench::TRowInserter fines(u"insert into fines(Id, OffId, LoanId, Finedate, Fineman, Finefund, PaytypeId) "
                                  u"values(?, ?, ?, ?, ?, ?, ?)"_s);
        // A paid fine gets a date within the last 700 days and the operator "sa". An unpaid one
        // gets a null date and an empty operator.
        const auto addFine = [&](const QVariant& off, const QVariant& loan, double amount, bool paid, int paytype) {
            fines.Add({++fineId, off, loan, paid ? stamp(kNow.addDays(-int(random.bounded(700)))) : QVariant(),
                       paid ? QVariant(u"sa"_s) : QVariant(QString()), amount, paytype});
        };
        for (int id = 1; id <= kLoans; ++id) {
            const QDate lent = kNow.date().addDays(-int(random.bounded(730)));
            const QDate due = lent.addDays(30);
            // A loan is returned in nine cases of ten, and only if it was lent at least two days
            // ago.
            const bool returned = random.bounded(10) != 0 && lent.addDays(1) < kNow.date();
            // The return falls 1 to 60 days after lending but never after today, so a loan can be
            // up to 30 days late.
            const QDate back = returned ? std::min(lent.addDays(1 + int(random.bounded(60))), kNow.date()) : QDate();
            const int late = returned ? int(std::max<qint64>(0, due.daysTo(back))) : 0;
            const int bookId = 1 + int(random.bounded(kBooks));
            loans.Add({id, stamp(QDateTime(lent, QTime(0, 0))), 1 + int(random.bounded(kReaders)), bookId,
                       stamp(QDateTime(due, QTime(0, 0))), returned ? stamp(QDateTime(back, QTime(0, 0))) : QVariant(),
                       returned ? QVariant(u"sa"_s) : QVariant(), returned ? QVariant(late) : QVariant(),
                       returned ? QVariant(late * 0.5) : QVariant()});
            // Late fines stop 8000 short of kFines. Write-off fines share the same counter, so
            // they count toward that limit too. For example, with 500,000 loans the late fines
            // stop once 92,000 fines exist. One late fine in twenty stays unpaid with paytype 1,
            // and paid ones get paytype 2 or 3.
            if (returned && late > 0 && fineId < kFines - 8000) {
                // one overdue fine in twenty left for later
                const bool paid = random.bounded(20) != 0;
                addFine(QVariant(), id, late * 0.5, paid, paid ? 2 + int(random.bounded(2)) : 1);
            } else if (!returned && offId < kWriteoffs - 2000 && random.bounded(5) == 0) {
                ++offId;
                offs.Add(
                    {offId, stamp(QDateTime(kNow.date().addDays(-int(random.bounded(700))), QTime(0, 0))), bookId, id});
                const int paytype = 1 + int(random.bounded(3));
                addFine(offId, QVariant(), 10.0 + bookId % 90, paytype != 1, paytype);
            } else if (!returned) {
                g_openLoans << id;
            }
        }
        // shelf copies written off
        while (offId < kWriteoffs) {
            ++offId;
            offs.Add({offId, stamp(QDateTime(kNow.date().addDays(-int(random.bounded(700))), QTime(0, 0))),
                      1 + int(random.bounded(kBooks)), QVariant()});
        }
    }
    db.commit();
    std::fprintf(Bench::Out(), "  (%d fines, %d write-offs, %lld open loans)\n", fineId, offId,
                 qlonglong(g_openLoans.size()));
    for (const QString& table : {u"loans"_s, u"books"_s, u"readers"_s, u"writeoffs"_s, u"fines"_s})
        Database().Execute(u"analyze "_s + table);
}

double median(const QList<double>& values)
{
    return Bench::Median(values);
}

// Prints one figure beside its direct counterpart and passes it to Bench::Figure. A ratio above 1
// means our path was slower.
void report(const QString& what, int rows, double ours, double direct)
{
    std::fprintf(Bench::Out(), "  %-34s %6d rows %9.2f ms   engine directly %9.2f ms   ratio %5.2f\n", qPrintable(what),
                 rows, ours, direct, direct > 0 ? ours / direct : 0.0);
    std::fflush(Bench::Out());
    Bench::Figure(what, Bench::EngineName(Database().Engine() == TEngine::PostgreSQL), ours, direct, rows);
}

// The write-off save and the cancel as plain statements, prepared once: the same statements the
// steps run, in the same order, with the same locks and, on PostgreSQL, the same commit token.
class TDirectSteps
{
public:
    // Prepares every statement once. On SQLite, m_lock is a bare query that never runs, because
    // lock returns before using it.
    TDirectSteps()
        : m_pg(Database().Engine() == TEngine::PostgreSQL),
          m_lock(m_pg ? Bench::Prepared(u"select pg_advisory_xact_lock(%1, hashtext(:Name))"_s.arg(kIdLockClass))
                      : QSqlQuery(Database().Connection())),
          m_loan(Bench::Prepared(
              u"select l.ReaderId, l.BookId from loans l where l.Id=:Id and l.ReturnDate is null and "
              u"not (l.BookId is null) and not exists (select 1 from writeoffs w where w.LoanId=:LoanId)"_s)),
          m_maxOff(Bench::Prepared(u"select max(Id) from writeoffs"_s)),
          m_insertOff(
              Bench::Prepared(u"insert into writeoffs(Offdate, Offman, BookId, JourId, LoanId, Reason, Id)values("
                              u":Offdate, :Offman, :BookId, :JourId, :LoanId, :Reason, :Id)"_s)),
          m_maxFine(Bench::Prepared(u"select max(Id) from fines"_s)),
          m_insertFine(Bench::Prepared(
              u"insert into fines(OffId, LoanId, Finedate, Fineman, Finefund, Finenote, PaytypeId, "
              u"Id)values(:OffId, :LoanId, :Finedate, :Fineman, :Finefund, :Finenote, :PaytypeId, :Id)"_s)),
          m_deposit(Bench::Prepared(u"update readers set Deposit=coalesce(Deposit,0)+:Amount where Id=:Id"_s)),
          m_balance(Bench::Prepared(u"select Deposit from readers where Id=:Id"_s)),
          m_bookOff(
              Bench::Prepared(u"update books set QtyOff=QtyOff+1, QtyLoan=QtyLoan-1 where Id=:Id and QtyLoan>0"_s)),
          m_readerOff(Bench::Prepared(u"update readers set Loaning=Loaning-1, Loanover=Loanover+1 where Id=:Id"_s)),
          m_findOff(Bench::Prepared(u"select o.BookId, o.LoanId, l.ReaderId from writeoffs o left join loans l on "
                                    u"l.Id=o.LoanId where o.Id=:Id and not (o.BookId is null)"_s)),
          m_offFines(Bench::Prepared(u"select Finefund, PaytypeId, Finedate from fines where OffId=:Id"_s)),
          m_deleteFines(Bench::Prepared(u"delete from fines where OffId=:Id"_s)),
          m_deleteOff(Bench::Prepared(u"delete from writeoffs where Id=:Id"_s)),
          m_bookBack(
              Bench::Prepared(u"update books set QtyOff=QtyOff-1, QtyLoan=QtyLoan+1 where Id=:Id and QtyOff>0"_s)),
          m_readerBack(Bench::Prepared(u"update readers set Loaning=Loaning+1, Loanover=Loanover-1 where Id=:Id"_s)),
          m_oldTokens(Bench::Prepared(u"delete from committokens where Made<:Before"_s)),
          m_token(Bench::Prepared(u"insert into committokens (Token, Made) values (:Token, :Made)"_s))
    {
    }

    // Writes off an open lent book in one transaction. It checks the loan, gives the write-off and
    // its fine the next ids after max(Id), takes 25 from the reader's deposit, moves one copy from
    // lent to written off and updates the reader's counters. It returns the write-off id for
    // Cancel.
    int Save(int loanId)
    {
        begin();
        lock(u"loans"_s);
        m_loan.bindValue(u":Id"_s, loanId);
        m_loan.bindValue(u":LoanId"_s, loanId);
        must(m_loan);
        // The loan must be open, on a book and not yet written off, or the bench stops.
        if (!m_loan.next())
            qFatal("loan %d is not open", loanId);
        const int readerId = m_loan.value(0).toInt(), bookId = m_loan.value(1).toInt();
        // The new id is read while the writeoffs lock is held, and a transaction-level advisory
        // lock lasts until commit. This keeps two writers on PostgreSQL from taking the same max +
        // 1.
        lock(u"writeoffs"_s);
        must(m_maxOff);
        // On an empty table, max is null, toInt gives 0, and the first id is 1.
        const int id = (m_maxOff.next() ? m_maxOff.value(0).toInt() : 0) + 1;
        const QVariant today = stamp(kNow.date().startOfDay());
        m_insertOff.bindValue(u":Offdate"_s, today);
        m_insertOff.bindValue(u":Offman"_s, u"sa"_s);
        m_insertOff.bindValue(u":BookId"_s, bookId);
        m_insertOff.bindValue(u":JourId"_s, QVariant());
        m_insertOff.bindValue(u":LoanId"_s, loanId);
        m_insertOff.bindValue(u":Reason"_s, u"遗失"_s);
        m_insertOff.bindValue(u":Id"_s, id);
        must(m_insertOff);
        lock(u"fines"_s);
        must(m_maxFine);
        const int fineId = (m_maxFine.next() ? m_maxFine.value(0).toInt() : 0) + 1;
        m_insertFine.bindValue(u":OffId"_s, id);
        m_insertFine.bindValue(u":LoanId"_s, QVariant());
        m_insertFine.bindValue(u":Finedate"_s, today);
        m_insertFine.bindValue(u":Fineman"_s, u"sa"_s);
        // The amount matches the 25.0 book price that compareSteps gives our path, so both paths
        // move the same money.
        m_insertFine.bindValue(u":Finefund"_s, 25.0);
        m_insertFine.bindValue(u":Finenote"_s, QString());
        m_insertFine.bindValue(u":PaytypeId"_s, 2);
        m_insertFine.bindValue(u":Id"_s, fineId);
        must(m_insertFine);
        deposit(readerId, -25.0);
        m_bookOff.bindValue(u":Id"_s, bookId);
        must(m_bookOff);
        m_readerOff.bindValue(u":Id"_s, readerId);
        must(m_readerOff);
        commit();
        return id;
    }

    // Undoes a Save: it sums every fine on the write-off, deletes the fines before the write-off
    // they point to through OffId, and puts the sum back into the deposit. It then reverses the
    // book and reader counters and commits.
    void Cancel(int id)
    {
        begin();
        lock(u"loans"_s);
        m_findOff.bindValue(u":Id"_s, id);
        must(m_findOff);
        // A write-off that is missing, or that has no book, stops the bench.
        if (!m_findOff.next())
            qFatal("write-off %d is gone", id);
        const int bookId = m_findOff.value(0).toInt(), readerId = m_findOff.value(2).toInt();
        m_offFines.bindValue(u":Id"_s, id);
        must(m_offFines);
        double paid = 0;
        while (m_offFines.next())
            paid += m_offFines.value(0).toDouble();
        m_deleteFines.bindValue(u":Id"_s, id);
        must(m_deleteFines);
        m_deleteOff.bindValue(u":Id"_s, id);
        must(m_deleteOff);
        deposit(readerId, paid);
        m_bookBack.bindValue(u":Id"_s, bookId);
        must(m_bookBack);
        m_readerBack.bindValue(u":Id"_s, readerId);
        must(m_readerBack);
        commit();
    }

private:
    // On SQLite, "begin immediate" takes the write lock when the transaction starts rather than at
    // the first write.
    void begin() { QSqlQuery(Database().Connection()).exec(m_pg ? u"begin"_s : u"begin immediate"_s); }
    // Does nothing on SQLite. On PostgreSQL it takes the lock for the given table name, which is
    // held until the transaction ends. finish releases the result so the query can run again.
    void lock(const QString& table)
    {
        if (!m_pg)
            return;
        m_lock.bindValue(u":Name"_s, table);
        must(m_lock);
        m_lock.finish();
    }
    // Moves money in or out of a deposit, then reads the new balance back as part of the timed
    // work.
    void deposit(int readerId, double amount)
    {
        m_deposit.bindValue(u":Amount"_s, amount);
        m_deposit.bindValue(u":Id"_s, readerId);
        must(m_deposit);
        m_balance.bindValue(u":Id"_s, readerId);
        must(m_balance);
        m_balance.next();
        m_balance.finish();
    }
    void commit()
    {
        // Deletes tokens more than seven days old, then records a fresh UUID. Both use the wall
        // clock's current time rather than kNow.
        if (m_pg) {
            const QDateTime now = QDateTime::currentDateTime();
            m_oldTokens.bindValue(u":Before"_s, stamp(now.addDays(-7)));
            must(m_oldTokens);
            m_token.bindValue(u":Token"_s, QUuid::createUuid().toString(QUuid::WithoutBraces));
            m_token.bindValue(u":Made"_s, stamp(now));
            must(m_token);
        }
        QSqlQuery(Database().Connection()).exec(u"commit"_s);
    }

    bool m_pg;
    QSqlQuery m_lock, m_loan, m_maxOff, m_insertOff, m_maxFine, m_insertFine, m_deposit, m_balance, m_bookOff,
        m_readerOff, m_findOff, m_offFines, m_deleteFines, m_deleteOff, m_bookBack, m_readerBack, m_oldTokens, m_token;
};

// Each run takes the next two open loans, the first for our path and the second for the direct
// one. Save and cancel are timed separately for each path.
void compareSteps(int runs)
{
    TDirectSteps direct;
    QList<double> ourSave, ourCancel, directSave, directCancel;
    for (int i = 0; i < runs; ++i) {
        const int ourLoan = g_openLoans.takeFirst(), directLoan = g_openLoans.takeFirst();
        QElapsedTimer timer;
        RBookLoan loan;
        loan.Id = ourLoan;
        loan.BookPrice = 25.0;
        // The record is built from a loan carrying only its id and a price of 25. Cancel then
        // reuses the same record after SaveWriteoff has run.
        RBookOff record = RBookOff::FromLoan(loan);
        record.BookId = 1;
        record.ReaderId = 1;
        record.PaytypeId = int(PayFromDeposit);
        record.Fineman = u"sa"_s;
        record.Reason = u"遗失"_s;
        QString message;
        timer.start();
        if (!TBookOffQuery::SaveWriteoff(record, message))
            qFatal("save: %s", qPrintable(message));
        ourSave << timer.nsecsElapsed() / 1e6;
        timer.start();
        if (!TBookOffQuery::CancelWriteoff(record, RefundToDeposit, message))
            qFatal("cancel: %s", qPrintable(message));
        ourCancel << timer.nsecsElapsed() / 1e6;

        timer.start();
        const int id = direct.Save(directLoan);
        directSave << timer.nsecsElapsed() / 1e6;
        timer.start();
        direct.Cancel(id);
        directCancel << timer.nsecsElapsed() / 1e6;
    }
    report(u"write-off save (lent, from deposit)"_s, 1, median(ourSave), median(directSave));
    report(u"cancel (back into the deposit)"_s, 1, median(ourCancel), median(directCancel));
}

// A search of a query set against its own statement and values run directly, every column read.
void compareList(const QString& what, TQuerySet& set, const std::function<void()>& search, const TDBParameters& params,
                 int runs)
{
    QList<double> ours, direct;
    int rows = 0, directRows = 0;
    QList<QVariantList> kept;
    search();
    QSqlQuery query = Bench::Prepared(set.SqlText());
    if (g_plan) {
        QSqlQuery plan = Bench::Prepared(
            (Database().Engine() == TEngine::SQLite ? u"explain query plan "_s : u"explain "_s) + set.SqlText());
        for (const TDBParameter& param : params)
            plan.bindValue(u":"_s + param.Name, Database().ToDb(param.Value));
        must(plan);
        // Prints the last column of each plan row, which holds the plan text on both engines.
        while (plan.next())
            std::fprintf(Bench::Out(), "    plan: %s\n", qPrintable(plan.value(plan.record().count() - 1).toString()));
    }
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        search();
        rows = set.DataSet()->RecordCount();
        ours << timer.nsecsElapsed() / 1e6;

        timer.start();
        for (const TDBParameter& param : params)
            query.bindValue(u":"_s + param.Name, Database().ToDb(param.Value));
        must(query);
        // kept is reused across the runs for the rows read.
        directRows = Bench::KeepAll(query, kept);
        direct << timer.nsecsElapsed() / 1e6;
    }
    if (rows != directRows)
        qFatal("%s: %d rows by the set, %d directly", qPrintable(what), rows, directRows);
    report(what, rows, median(ours), median(direct));
}

// Every engine gets a fresh fill. The fine window filters on PaytypeId PayLater, with the values
// collected from four condition passes, and the book write-off list runs with no condition and no
// values.
void runEngine(const QString& label, int runs)
{
    std::fprintf(Bench::Out(), "%s: %d books, %d readers, %d loans, %d fines, %d write-offs; median of %d runs\n",
                 qPrintable(label), kBooks, kReaders, kLoans, kFines, kWriteoffs, runs);
    g_openLoans.clear();
    QElapsedTimer timer;
    timer.start();
    fill();
    std::fprintf(Bench::Out(), "  (filled in %.1f s)\n", timer.elapsed() / 1000.0);

    compareSteps(runs);

    TFineQuery fines;
    fines.Where()->SetCondition(u"PaytypeId"_s, int(PayLater));
    TSearchText fineParams;
    for (int part = 0; part < 4; ++part)
        fines.Where()->Conditions(fineParams);
    compareList(
        u"fine window: unpaid fines"_s, fines, [&] { fines.Search(); }, fineParams.Params, runs);

    TBookOffQuery offs;
    compareList(
        u"book write-offs, no condition"_s, offs, [&] { offs.Search(); }, {}, runs);
}

} // namespace

// The default is 9 runs. Fines are a fifth of the loans and write-offs a fiftieth, so 500,000
// loans give 100,000 and 10,000. The operator's login is set to "sa" before any step runs.
int main(int argc, char** argv)
{
    LocalTime::CacheSystemZone();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"books"_s, u"Books in the library."_s, u"N"_s, u"100000"_s});
    parser.addOption({u"readers"_s, u"Readers."_s, u"N"_s, u"20000"_s});
    parser.addOption({u"loans"_s, u"Loans."_s, u"N"_s, u"500000"_s});
    parser.addOption({u"runs"_s, u"Runs per figure."_s, u"N"_s, u"9"_s});
    parser.addOption({u"pg"_s, u"Also measure PostgreSQL (QUORIN_TEST_PG)."_s});
    parser.addOption({u"plan"_s, u"Print the plan of each list's statement."_s});
    Bench::AddJsonOption(parser);
    parser.process(app);
    Bench::Setup(parser, u"bench_writeoffs"_s);
    kBooks = std::max(100, parser.value(u"books"_s).toInt());
    kReaders = std::max(100, parser.value(u"readers"_s).toInt());
    kLoans = std::max(1000, parser.value(u"loans"_s).toInt());
    kFines = kLoans / 5;
    kWriteoffs = kLoans / 50;
    g_plan = parser.isSet(u"plan"_s);
    const int runs = std::max(1, parser.value(u"runs"_s).toInt());
    Clock::SetFixed(kNow);
    CurrentOperator().LoginId = u"sa"_s;

    {
        // A fresh temporary file on every start: this bench always fills, so it takes no --file.
        QTemporaryDir folder;
        QString error;
        if (!TSchema::CreateDatabase(Database(),
                                     u"Provider=QSQLITE;Data Source=%1"_s.arg(folder.filePath(u"bench.db"_s)), &error))
            qFatal("sqlite: %s", qPrintable(error));
        runEngine(u"SQLite"_s, runs);
        Database().Release();
    }
    if (parser.isSet(u"pg"_s)) {
        const QString server = qEnvironmentVariable("QUORIN_TEST_PG");
        QString error;
        if (server.isEmpty() || !Database().TryConnect(server, &error))
            qFatal("postgresql: %s", qPrintable(server.isEmpty() ? u"QUORIN_TEST_PG is empty"_s : error));
        // A schema per process id keeps concurrent runs apart. It is searched first and dropped
        // with cascade once the figures are printed.
        const QString schema = u"bench_writeoffs_%1"_s.arg(QCoreApplication::applicationPid());
        Database().Execute(u"create schema %1"_s.arg(schema));
        Database().Execute(u"set search_path to %1, public"_s.arg(schema));
        TSchema::Create(Database());
        runEngine(u"PostgreSQL"_s, runs);
        Database().Execute(u"drop schema %1 cascade"_s.arg(schema));
        Database().Release();
    }
    return 0;
}
