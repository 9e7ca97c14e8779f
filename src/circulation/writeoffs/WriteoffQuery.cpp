/*
 * Reads, records and cancels book and journal write-offs. TWriteoffQuery builds its grid columns
 * from its kind, and Search joins each write-off to its item, fine, loan and reader, appending the
 * Where conditions. The book and journal subclasses read the current row through readCommon plus
 * their own item columns. save and cancel are static and share a per-kind TItemRules, so both
 * kinds run the same transaction: lock loans, re-read the database's current state, write or
 * delete the write-off and its fine, move deposit money, then adjust the item and reader counters.
 * FromBook and FromLoan prefill new records for save.
 */
#include "circulation/writeoffs/WriteoffQuery.h"

#include "circulation/deposits/ChargeSet.h"
#include "circulation/fines/FineQuery.h"
#include "circulation/queries/LoanQuery.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Transaction.h"
#include "holdings/readers/ReaderSet.h"
#include "holdings/titles/BookSet.h"
#include "holdings/titles/JournalSet.h"
#include "project/Operator.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using Circulation::TItemKind;

namespace {

// The joins both queries read the write-offs through; "b" is the book or the journal.
const QString BookSelect =
    u"select o.*, f.Finefund, f.PaytypeId, f.Finedate, b.Code as BookCode, b.Name as BookName, b.ISBN as BookISBN, "
    u"b.Author as BookAuthor, b.Price as BookPrice, b.Appendix as BookAppendix, b.Publisher as BookPublisher, "
    u"l.ReaderId, r.Code as ReaderCode, r.Name as ReaderName, r.Tel as ReaderTel, r.Sex as ReaderSex, "
    u"r.Dept as ReaderDept, r.Adddate as ReaderAdddate, r.Deposit as ReaderDeposit, k.Name as ReaderKind, "
    u"t.Name as ReaderState, n.Name as Finetype "
    u"from (((((((writeoffs o left join books b on b.Id=o.BookId) left join fines f on f.OffId=o.Id) "
    u"left join finetypes n on n.Id=f.PaytypeId) left join loans l on l.Id=o.LoanId) "
    u"left join readers r on r.Id=l.ReaderId) left join readerskind k on k.Id=r.KindId) "
    u"left join readerstate t on t.Id=r.StateId) where (not (o.BookId is null)) "_s;

// The journal query reads the same reader columns as the book query.
const QString JourSelect =
    u"select o.*, f.Finefund, f.PaytypeId, f.Finedate, b.Code as JourCode, b.Name as JourName, b.ISSN as JourISSN, "
    u"b.Price as JourPrice, b.Appendix as JourAppendix, b.YearNo as JourYearNo, "
    u"l.ReaderId, r.Code as ReaderCode, r.Name as ReaderName, r.Tel as ReaderTel, r.Sex as ReaderSex, "
    u"r.Dept as ReaderDept, r.Adddate as ReaderAdddate, r.Deposit as ReaderDeposit, k.Name as ReaderKind, "
    u"t.Name as ReaderState, n.Name as Finetype "
    u"from (((((((writeoffs o left join journals b on b.Id=o.JourId) left join fines f on f.OffId=o.Id) "
    u"left join finetypes n on n.Id=f.PaytypeId) left join loans l on l.Id=o.LoanId) "
    u"left join readers r on r.Id=l.ReaderId) left join readerskind k on k.Id=r.KindId) "
    u"left join readerstate t on t.Id=r.StateId) where (not (o.JourId is null)) "_s;

using TColumn = TQuerySet::TQueryColumn;

// The list holds three write-off columns first, then the kind's item columns, then the reader and
// fine columns. Each name is an alias from BookSelect or JourSelect, and readCommon and GetRow
// read by the same names, so renaming one means changing all three places.
QList<TColumn> columnsOf(TItemKind kind)
{
    using enum TFieldType;
    QList<TColumn> columns = {
        {Integer, u"Id", -1, u"", 0},
        {DateTime, u"OffDate", -1, u"注销日期", 10},
        {WideString, u"Offman", 50, u"注销经手", 8},
    };
    if (kind == TItemKind::Book) {
        columns << TColumn{Integer, u"BookId", -1, u"", 0} << TColumn{WideString, u"BookCode", 50, u"图书编号", 10}
                << TColumn{WideString, u"BookName", 50, u"图书名称", 20} << TColumn{WideString, u"BookISBN", 50, u"ISBN", 16}
                << TColumn{WideString, u"BookAuthor", 50, u"作者", 10} << TColumn{Float, u"BookPrice", -1, u"价格", 7}
                << TColumn{WideString, u"BookAppendix", 50, u"附件", 8}
                << TColumn{WideString, u"BookPublisher", 50, u"出版社", 16};
    } else {
        columns << TColumn{Integer, u"JourId", -1, u"", 0} << TColumn{WideString, u"JourCode", 50, u"期刊编号", 10}
                << TColumn{WideString, u"JourName", 50, u"期刊名称", 20} << TColumn{WideString, u"JourISSN", 50, u"ISSN", 12}
                << TColumn{Float, u"JourPrice", -1, u"价格", 7} << TColumn{WideString, u"JourAppendix", 50, u"附件", 8}
                << TColumn{WideString, u"JourYearNo", 50, u"年度期号", 8};
    }
    columns << TColumn{Integer, u"ReaderId", -1, u"", 0} << TColumn{WideString, u"ReaderCode", 50, u"读者编号", 10}
            << TColumn{WideString, u"ReaderName", 50, u"读者姓名", 8} << TColumn{WideString, u"ReaderSex", 20, u"性别", 4}
            << TColumn{WideString, u"ReaderDept", 50, u"读者部门", 10}
            << TColumn{WideString, u"ReaderTel", 50, u"联系电话", 12}
            << TColumn{DateTime, u"ReaderAdddate", -1, u"登记日期", 10}
            << TColumn{Float, u"ReaderDeposit", -1, u"押金余额", 8}
            << TColumn{WideString, u"ReaderKind", 50, u"读者类别", 8}
            << TColumn{WideString, u"ReaderState", 50, u"读者状态", 8}
            << TColumn{WideString, u"Reason", 50, u"注销原因", 16} << TColumn{Float, u"Finefund", -1, u"罚款金额", 8}
            << TColumn{WideString, u"Finetype", 20, u"支付方式", 10}
            // what the cancel page and the refund need to know of a row, not shown
            << TColumn{Integer, u"LoanId", -1, u"", 0} << TColumn{Integer, u"PaytypeId", -1, u"", 0}
            << TColumn{DateTime, u"Finedate", -1, u"", 0};
    return columns;
}

// What differs between writing off books and journals.
struct TItemRules
{
    QString ItemColumn;   // "BookId"
    QString LoanColumn;   // "l.BookId"
    // Called with `off` true by save and false by cancel; `lent` tells a loaned copy from a shelf
    // copy. Both callers treat a false return as failure and stop before committing.
    bool (*SetOff)(int id, bool off, bool lent);
    QString CountFailed;  // the holdings counter did not move
};

const TItemRules& rules(TItemKind kind)
{
    // Built once on the first call; any kind other than Book gets the journal rules.
    static const TItemRules book{u"BookId"_s, u"l.BookId"_s, &TBookSet::SetOff, u"\r\n 图书数量更新失败!\t"_s};
    static const TItemRules journal{u"JourId"_s, u"l.JourId"_s, &TJournalSet::SetOff,
                                    u"\r\n 期刊数量更新失败!\t"_s};
    return kind == TItemKind::Book ? book : journal;
}

QString readerFailed(int readerId)
{
    // For example, readerFailed(42) names reader 42 in the message.
    return u"\r\n 读者 %1 数据更新失败!\t"_s.arg(readerId);
}

// Write-offs queue with the loan, return and renewal saves of every workstation on the loans lock,
// so a copy is never returned and written off at the same moment.
void lockCirculation(TDatabase& db)
{
    // save and cancel both take this lock first in their transaction, before reading the loan or
    // the write-off, so the checks they make still hold when they write.
    db.LockTable(u"loans"_s);
}

template <typename R> void fillFromLoan(R& record, const auto& loan)
{
    // Only today's date is kept, at midnight, so every write-off of a day carries the same time.
    record.OffDate = Clock::Today().startOfDay();
    record.Offman = CurrentOperator().LoginId;
    record.LoanId = loan.Id;
    record.ReaderId = loan.ReaderId;
    record.ReaderCode = loan.ReaderCode;
    record.ReaderName = loan.ReaderName;
    record.ReaderSex = loan.ReaderSex;
    record.ReaderDept = loan.ReaderDept;
    record.ReaderKindName = loan.ReaderKindName;
    record.ReaderState = loan.ReaderState;
    record.ReaderTel = loan.ReaderTel;
    // An invalid registration date becomes a null value rather than an invalid date, in line with
    // RWriteoff's null convention.
    record.ReaderAdddate = loan.ReaderAdddate.isValid() ? QVariant(loan.ReaderAdddate) : QVariant();
    record.ReaderDeposit = loan.ReaderDeposit;
}

} // namespace

// LoanId stays null here, and save reads a null LoanId as a shelf copy.
RBookOff RBookOff::FromBook(const RBook& book)
{
    RBookOff record;
    record.OffDate = Clock::Today().startOfDay();
    record.Offman = CurrentOperator().LoginId;
    record.BookId = book.Id;
    record.BookCode = book.Code;
    record.BookName = book.Name;
    record.BookAuthor = book.Author;
    record.BookISBN = book.ISBN;
    record.BookPublisher = book.Publisher;
    record.BookAppendix = book.Appendix;
    record.BookPrice = book.Price;
    return record;
}

RBookOff RBookOff::FromLoan(const RBookLoan& loan)
{
    RBookOff record;
    fillFromLoan(record, loan);
    record.BookId = loan.BookId;
    record.BookCode = loan.BookCode;
    record.BookName = loan.BookName;
    record.BookAuthor = loan.BookAuthor;
    record.BookISBN = loan.BookISBN;
    record.BookPublisher = loan.BookPublisher;
    record.BookAppendix = loan.BookAppendix;
    record.BookPrice = loan.BookPrice;
    // the compensation asked by default is what the book cost
    record.Finefund = loan.BookPrice;
    return record;
}

RJouroff RJouroff::FromJournal(const RJournal& journal)
{
    RJouroff record;
    record.OffDate = Clock::Today().startOfDay();
    record.Offman = CurrentOperator().LoginId;
    record.JourId = journal.Id;
    record.JourCode = journal.Code;
    record.JourName = journal.Name;
    record.JourISSN = journal.ISSN;
    record.JourYearNo = journal.YearNo;
    record.JourAppendix = journal.Appendix;
    record.JourPrice = journal.Price;
    return record;
}

RJouroff RJouroff::FromLoan(const RJourLoan& loan)
{
    RJouroff record;
    fillFromLoan(record, loan);
    record.JourId = loan.JourId;
    record.JourCode = loan.JourCode;
    record.JourName = loan.JourName;
    record.JourISSN = loan.JourISSN;
    record.JourYearNo = loan.JourYearNo;
    record.JourAppendix = loan.JourAppendix;
    record.JourPrice = loan.JourPrice;
    record.Finefund = loan.JourPrice;
    return record;
}

TWriteoffQuery::TWriteoffQuery(TItemKind kind) : m_kind(kind), m_where(std::make_unique<TWriteoffWhere>())
{
    // The column set is fixed by the kind at construction, so one query object only ever lists one
    // kind.
    AddColumns(columnsOf(kind));
}

TWriteoffQuery::~TWriteoffQuery() = default;

void TWriteoffQuery::Search()
{
    const TSearchText search = m_where->BuildFor(m_kind);
    // The base statement holds the first condition already.
    QString conditions = search.Where;
    // For example, " where o.Offdate>=:Offdate1" loses its 7-character " where " and becomes " and
    // o.Offdate>=:Offdate1", which follows the base statement's "where (not (o.BookId is null)) ".
    // An empty condition string is appended unchanged, listing every write-off of the kind.
    if (conditions.startsWith(u" where "_s))
        conditions = u" and "_s + conditions.mid(7);
    // In the order they were recorded, so a list reads the same on every engine.
    Open((m_kind == TItemKind::Book ? BookSelect : JourSelect) + conditions + u" order by o.Id"_s, search.Params);
}

// The date, id and money columns are taken with Value rather than as strings, so a write-off
// without a loan or fine keeps those fields as values and not text.
void TWriteoffQuery::readCommon(RWriteoff& row) const
{
    const TLwDataSet* set = DataSet();
    row.Id = set->AsInteger(u"Id"_s);
    row.OffDate = set->Value(u"OffDate"_s);
    row.Offman = set->AsString(u"Offman"_s);
    row.ReaderId = set->Value(u"ReaderId"_s);
    row.ReaderCode = set->AsString(u"ReaderCode"_s);
    row.ReaderName = set->AsString(u"ReaderName"_s);
    row.ReaderSex = set->AsString(u"ReaderSex"_s);
    row.ReaderDept = set->AsString(u"ReaderDept"_s);
    row.ReaderKindName = set->AsString(u"ReaderKind"_s);
    row.ReaderState = set->AsString(u"ReaderState"_s);
    row.ReaderTel = set->AsString(u"ReaderTel"_s);
    row.ReaderAdddate = set->Value(u"ReaderAdddate"_s);
    row.ReaderDeposit = set->Value(u"ReaderDeposit"_s);
    row.Reason = set->AsString(u"Reason"_s);
    row.Finefund = set->Value(u"Finefund"_s);
}

bool TWriteoffQuery::save(TItemKind kind, RWriteoff& record, int itemId, QString& message)
{
    const TItemRules& item = rules(kind);
    // A record counts as lent exactly when it carries a LoanId: FromLoan sets one, FromBook does
    // not.
    const bool lent = !record.LoanId.isNull();
    // FromBook and FromLoan both set OffDate, so a null one marks a record built by neither.
    if (record.OffDate.isNull()) {
        message = u"\r\n请先选择要注销的图书!\t"_s;
        return false;
    }
    // Money nobody chose a way to pay would be money nobody can account for.
    const int paytype = record.PaytypeId.isNull() ? 0 : record.PaytypeId.toInt();
    if (lent && paytype != PayLater && paytype != PayFromDeposit && paytype != PayCash) {
        message = TFineQuery::NoPaytypeText;
        return false;
    }
    TDatabase& db = Database();
    try {
        // Every early return below leaves before Commit, so none of this transaction's writes is
        // committed on those paths.
        TTransaction transaction(db, TTransaction::TCommit::Verified);
        lockCirculation(db);
        int readerId = 0;
        if (lent) {
            // The loan as it is now, not as the window listed it: one returned or written off
            // meanwhile is not closed a second time, and its reader and item are the loan's own.
            QSqlQuery loan = db.Select(
                u"select l.ReaderId, %1 from loans l where l.Id=:Id and l.ReturnDate is null and not (%1 is null) "
                u"and not exists (select 1 from writeoffs w where w.LoanId=:LoanId)"_s.arg(item.LoanColumn),
                {MakeParam(u"Id"_s, record.LoanId), MakeParam(u"LoanId"_s, record.LoanId)});
            // No row means the loan does not exist, is already returned, already has a write-off,
            // or has no item of this kind.
            if (!loan.next()) {
                message = LoanClosedText;
                return false;
            }
            readerId = loan.value(0).toInt();
            // The loan's own item replaces the itemId passed in, so for a lent copy the record's
            // item id is not used.
            itemId = loan.value(1).toInt();
        }
        // A compensation left for later, and a shelf copy's write-off, carry no payment.
        const bool paidNow = lent && paytype != PayLater;
        const QVariant finedate = paidNow ? QVariant(record.OffDate.toDateTime().date().startOfDay()) : QVariant();
        const QString fineman = paidNow ? record.Fineman : QString();

        // This one id is used for the write-off row, for the fine's OffId and, after commit, for
        // record.Id.
        const int id = db.NextId(u"writeoffs"_s);
        const int inserted = db.ExecSQL(
            u"insert into writeoffs(Offdate, Offman, BookId, JourId, LoanId, Reason, Id)values(:Offdate, :Offman, "
            u":BookId, :JourId, :LoanId, :Reason, :Id)"_s,
            {MakeParam(u"Offdate"_s, record.OffDate.toDateTime().date().startOfDay()),
             MakeParam(u"Offman"_s, record.Offman),
             MakeParam(u"BookId"_s, kind == TItemKind::Book ? QVariant(itemId) : QVariant()),
             MakeParam(u"JourId"_s, kind == TItemKind::Journal ? QVariant(itemId) : QVariant()),
             MakeParam(u"LoanId"_s, lent ? record.LoanId : QVariant()), MakeParam(u"Reason"_s, record.Reason),
             MakeParam(u"Id"_s, id)});
        if (inserted != 1)
            return false;
        if (lent) {
            RFine fine;
            fine.OffId = id;
            fine.ReaderId = readerId;
            fine.Finedate = finedate;
            fine.PaytypeId = paytype;
            fine.Finefund = record.Finefund.toDouble();
            fine.Fineman = fineman;
            // SaveFine fills `message` itself when it fails.
            if (!TFineQuery::SaveFine(fine, message))
                return false;
        }
        if (!item.SetOff(itemId, true, lent)) {
            // For a shelf copy, a failed SetOff is reported as there being no copy left on the
            // shelf.
            message = lent ? item.CountFailed : NoShelfCopyText;
            return false;
        }
        if (lent && !TReaderSet::SetOff(readerId, true)) {
            message = readerFailed(readerId);
            return false;
        }
        transaction.Commit();
        // The record is only changed after commit, so a failed save leaves its Id, Finedate,
        // Fineman and ReaderId as they were.
        record.Id = id;
        record.Finedate = finedate;
        record.Fineman = fineman;
        if (lent)
            record.ReaderId = readerId;
        return true;
    } catch (const EDatabaseError& error) {
        message = error.Message();
        return false;
    }
}

bool TWriteoffQuery::cancel(TItemKind kind, int id, int refundType, QString& message)
{
    const TItemRules& item = rules(kind);
    TDatabase& db = Database();
    try {
        TTransaction transaction(db, TTransaction::TCommit::Verified);
        lockCirculation(db);
        // The write-off and its fine as they are now: a write-off cancelled meanwhile elsewhere is
        // not cancelled twice, and only money really taken goes back.
        QSqlQuery off = db.Select(
            u"select o.%1, o.LoanId, l.ReaderId from writeoffs o left join loans l on l.Id=o.LoanId where o.Id=:Id "
            u"and not (o.%1 is null)"_s.arg(item.ItemColumn),
            {MakeParam(u"Id"_s, id)});
        if (!off.next()) {
            message = CancelGoneText;
            return false;
        }
        const int itemId = off.value(0).toInt();
        const bool lent = !off.value(1).isNull();
        // The reader comes through the loan join, so it is null when the write-off has no loan or
        // the loan row is missing.
        const QVariant readerId = off.value(2);
        double paid = 0;         // taken and not given back so far
        double fromDeposit = 0;  // of that, taken from the deposit
        QSqlQuery fines = db.Select(u"select Finefund, PaytypeId, Finedate from fines where OffId=:Id"_s,
                                    {MakeParam(u"Id"_s, id)});
        while (fines.next()) {
            // A fine without a Finedate was left for later and never paid, so it adds nothing to
            // what is refunded. Example: a fine of 30 paid in cash plus one of 20 left unpaid
            // gives paid 30 and fromDeposit 0.
            if (fines.value(2).isNull())
                continue;
            paid += fines.value(0).toDouble();
            if (fines.value(1).toInt() == PayFromDeposit)
                fromDeposit += fines.value(0).toDouble();
        }
        db.ExecSQL(u"delete from fines where OffId=:Id"_s, {MakeParam(u"Id"_s, id)});
        // The fines go first, then the write-off. A write-off delete that touches no row ends the
        // whole cancel uncommitted.
        if (db.ExecSQL(u"delete from writeoffs where Id=:Id"_s, {MakeParam(u"Id"_s, id)}) != 1) {
            message = CancelGoneText;
            return false;
        }
        if (lent && !readerId.isNull()) {
            // RefundNone and RefundCash both give 0 here, so neither moves the deposit; only
            // RefundToDeposit credits it.
            const double refund = refundType == RefundToDeposit ? paid : 0.0;
            if (refund != 0) {
                double balance = 0;
                if (!TReaderSet::AddDeposit(readerId.toInt(), refund, balance)) {
                    message = RefundFailedText;
                    return false;
                }
            }
            // The deleted fine no longer explains what it took from the deposit, so whatever the
            // deposit keeps of it (or gains beyond it) is written as a top-up row: every balance
            // stays the sum of its rows.
            const double unexplained = refund - fromDeposit;
            // Examples: 30 taken from the deposit and refunded to it gives 30 − 30 = 0, so no row
            // is written. 30 paid in cash and refunded to the deposit gives a top-up row of 30. 30
            // taken from the deposit with no refund gives a row of −30.
            if (unexplained != 0 &&
                TChargeSet::StoreCharge(readerId.toInt(), unexplained, Clock::Today(), CurrentOperator().LoginId) == 0) {
                message = RefundFailedText;
                return false;
            }
        }
        // The counters are put back with the same lent flag that save used, but only after the
        // money has been settled.
        if (!item.SetOff(itemId, false, lent)) {
            message = item.CountFailed;
            return false;
        }
        // The reader's counter is only touched when there was a loan and its reader could still be
        // found.
        if (lent && !readerId.isNull() && !TReaderSet::SetOff(readerId.toInt(), false)) {
            message = readerFailed(readerId.toInt());
            return false;
        }
        transaction.Commit();
        return true;
    } catch (const EDatabaseError& error) {
        message = error.Message();
        return false;
    }
}

TBookOffQuery::TBookOffQuery() : TWriteoffQuery(TItemKind::Book) {}

void TBookOffQuery::GetRow(RBookOff& row) const
{
    // The row is reset first, so fields not read here do not carry over from an earlier GetRow.
    row = RBookOff();
    readCommon(row);
    const TLwDataSet* set = DataSet();
    row.BookId = set->Value(u"BookId"_s);
    row.BookCode = set->AsString(u"BookCode"_s);
    row.BookName = set->AsString(u"BookName"_s);
    row.BookAuthor = set->AsString(u"BookAuthor"_s);
    row.BookISBN = set->AsString(u"BookISBN"_s);
    row.BookPublisher = set->AsString(u"BookPublisher"_s);
    row.BookAppendix = set->AsString(u"BookAppendix"_s);
    row.BookPrice = set->Value(u"BookPrice"_s);
}

bool TBookOffQuery::SaveWriteoff(RBookOff& record, QString& message)
{
    // A null BookId gives 0 here; for a lent copy, save replaces it with the loan's item anyway.
    return save(TItemKind::Book, record, record.BookId.toInt(), message);
}

bool TBookOffQuery::CancelWriteoff(const RBookOff& record, int refundType, QString& message)
{
    // Only record.Id is used; cancel re-reads everything else it needs.
    return cancel(TItemKind::Book, record.Id, refundType, message);
}

TJouroffQuery::TJouroffQuery() : TWriteoffQuery(TItemKind::Journal) {}

void TJouroffQuery::GetRow(RJouroff& row) const
{
    row = RJouroff();
    readCommon(row);
    const TLwDataSet* set = DataSet();
    row.JourId = set->Value(u"JourId"_s);
    row.JourCode = set->AsString(u"JourCode"_s);
    row.JourName = set->AsString(u"JourName"_s);
    row.JourISSN = set->AsString(u"JourISSN"_s);
    row.JourYearNo = set->AsString(u"JourYearNo"_s);
    row.JourAppendix = set->AsString(u"JourAppendix"_s);
    row.JourPrice = set->Value(u"JourPrice"_s);
}

bool TJouroffQuery::SaveWriteoff(RJouroff& record, QString& message)
{
    return save(TItemKind::Journal, record, record.JourId.toInt(), message);
}

bool TJouroffQuery::CancelWriteoff(const RJouroff& record, int refundType, QString& message)
{
    return cancel(TItemKind::Journal, record.Id, refundType, message);
}
