#pragma once

#include "circulation/CirculationFixture.h"
#include "circulation/queries/LoanQuery.h"
#include "circulation/writeoffs/WriteoffQuery.h"

// Write-offs as the write-off window records them: a shelf copy picked from the title list, a lent
// copy picked from the reader's open loans.
namespace WriteoffSteps {

using namespace CirculationFixture;

// The open loan `loanId` as the open-loan picker hands it over.
inline RBookLoan OpenBookLoan(int loanId)
{
    TBookLoanQuery query;
    query.Where()->SetCondition(u"IsReturn"_s, false);
    query.Where()->SetCondition(u"IsWriteoff"_s, false);
    query.Where()->SetCondition(u"Id"_s, loanId);
    query.Search();
    RBookLoan loan;
    if (!query.DataSet()->IsEmpty())
        query.GetRow(loan);
    return loan;
}

inline RJourLoan OpenJourLoan(int loanId)
{
    TJourLoanQuery query;
    query.Where()->SetCondition(u"IsReturn"_s, false);
    query.Where()->SetCondition(u"IsWriteoff"_s, false);
    query.Where()->SetCondition(u"Id"_s, loanId);
    query.Search();
    RJourLoan loan;
    if (!query.DataSet()->IsEmpty())
        query.GetRow(loan);
    return loan;
}

// Writes off the lent copy of loan `loanId` paid as `paytype` (the compensation the book's price
// unless `amount` is given); the new write-off's id, or 0 with the message in `message`.
inline int WriteOffLoan(int loanId, int paytype, QVariant amount = {}, QString* message = nullptr)
{
    RBookOff record = RBookOff::FromLoan(OpenBookLoan(loanId));
    record.LoanId = loanId; // also for a loan no longer open, which the picker would not list
    if (!amount.isNull())
        record.Finefund = amount;
    record.PaytypeId = paytype;
    record.Reason = u"遗失"_s;
    record.Fineman = Operator;
    QString text;
    const bool saved = TBookOffQuery::SaveWriteoff(record, text);
    if (message)
        *message = text;
    return saved ? record.Id : 0;
}

inline int WriteOffShelf(int bookId, QString* message = nullptr)
{
    RBookOff record = RBookOff::FromBook(Book(bookId));
    record.Reason = u"破损"_s;
    QString text;
    const bool saved = TBookOffQuery::SaveWriteoff(record, text);
    if (message)
        *message = text;
    return saved ? record.Id : 0;
}

inline bool Cancel(int writeoffId, int refund, QString* message = nullptr)
{
    RBookOff record;
    record.Id = writeoffId;
    QString text;
    const bool done = TBookOffQuery::CancelWriteoff(record, refund, text);
    if (message)
        *message = text;
    return done;
}

// QtyLib, QtyLoan, QtyOff of a book.
inline QList<int> Copies(int bookId)
{
    QSqlQuery query = Database().Select(u"select QtyLib, QtyLoan, QtyOff from books where Id=:Id"_s,
                                        {MakeParam(u"Id"_s, bookId)});
    return query.next() ? QList<int>{query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()}
                        : QList<int>{};
}

inline double Deposit(int readerId)
{
    return Value(u"select Deposit from readers where Id=:Id"_s, {MakeParam(u"Id"_s, readerId)}).toDouble();
}

} // namespace WriteoffSteps
