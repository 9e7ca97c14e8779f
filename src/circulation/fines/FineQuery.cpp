/*
 * Builds the fine list query and writes fines. Search joins four select parts (overdue or
 * write-off fines, of books or journals) with union all. Each part is followed by the same
 * conditions, and the result is ordered by business date and Id. GetRow and RefreshRow copy
 * between the current row and an RFine. The static writers build on each other. StoreFine saves
 * one row by Id. SaveFine calls it first and then takes a deposit payment off the reader without
 * opening a transaction. PayFine collects a fine in one transaction of its own and refuses a fine
 * that already has a date.
 */
#include "circulation/fines/FineQuery.h"

#include "circulation/rules/CirculationPolicy.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/Transaction.h"
#include "holdings/readers/ReaderSet.h"
#include "project/Operator.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The columns every part of the fine list reads of the reader.
const QString ReaderColumns =
    u"l.ReaderId, f.Id as Id, r.Code as ReaderCode, r.Name as ReaderName, r.Sex as ReaderSex, r.Dept as ReaderDept, "
    u"r.Adddate as ReaderAdddate, k.Name as ReaderKindName, t.Name as ReaderState, r.Tel as ReaderTel, "
    u"r.Deposit as ReaderDeposit"_s;
// Has the same aliases in the same order as JourColumns, so the book and journal parts line up
// column by column under union all.
const QString BookColumns =
    u"l.BookId, b.Code as BookCode, b.Name as BookName, b.ISBN as BookISBN, b.Author as BookAuthor, "
    u"b.Price as BookPrice, b.Appendix as BookAppendix, b.Publisher as BookPublisher"_s;
// A journal's ISSN and editor stand in the book's ISBN and author columns.
const QString JourColumns =
    u"l.JourId as BookId, b.Code as BookCode, b.Name as BookName, b.ISSN as BookISBN, b.Editor as BookAuthor, "
    u"b.Price as BookPrice, b.Appendix as BookAppendix, b.Publisher as BookPublisher"_s;

// One part of the fine list: overdue fines (through the fine's loan) or write-off fines (through the
// write-off's loan), of books or journals. The conditions follow each part.
QString finePart(bool writeoff, bool book)
{
    // Gives a reason such as "图书注销" for a written-off book or "期刊逾期归还" for an overdue journal.
    const QString booktype = book ? u"图书"_s : u"期刊"_s;
    const QString finetype = booktype + (writeoff ? u"注销"_s : u"逾期归还"_s);
    const QString items = book ? u"books b on b.Id=l.BookId"_s : u"journals b on b.Id=l.JourId"_s;
    // A write-off fine reaches its loan only through the write-off's LoanId, and an overdue fine
    // reaches it directly through its own LoanId.
    const QString loans = writeoff
                              ? u"((fines f left join writeoffs w on w.Id=f.OffId) left join loans l on l.Id=w.LoanId)"_s
                              : u"(fines f left join loans l on l.Id=f.LoanId)"_s;
    // Bizdate is the write-off date or the loan date. Shldfund is the fine itself for a write-off,
    // or the loan's Overfund for an overdue fine. The final condition keeps a row only when its
    // loan has an id of this part's item kind, so each part holds its own kind's fines.
    return u"select '%1' as Booktype, '%2' as Finetype, f.OffId, f.LoanId, f.PaytypeId, %3 as Bizdate, f.Finedate, "
           u"n.Name as Paytype, f.Finefund, f.Fineman, l.LoanDate, l.ShldretDate, l.ReturnDate, %4 as Shldfund, "
           u"%5, %6 from (((((%7 left join readers r on r.Id=l.ReaderId) left join %8) "
           u"left join finetypes n on n.Id=f.PaytypeId) left join readerskind k on k.Id=r.KindId) "
           u"left join readerstate t on t.Id=r.StateId) where not (%9 is null)"_s.arg(
               booktype, finetype, writeoff ? u"w.Offdate"_s : u"l.LoanDate"_s,
               writeoff ? u"f.Finefund"_s : u"l.Overfund"_s, ReaderColumns, book ? BookColumns : JourColumns, loans,
               items, book ? u"l.BookId"_s : u"l.JourId"_s);
}

// Called with a null reader id converted by toInt, the text names reader 0.
QString depositFailed(int readerId)
{
    return u"\r\n读者 %1 押金更新失败!\t"_s.arg(readerId);
}

} // namespace

// The fragments use the aliases f and r that every part defines, so one set of conditions fits
// after each part's where clause.
TFineQueryWhere::TFineQueryWhere()
    : TCustomWhere({
          TWhereClause::Integer(u"PaytypeId"_s, u"f.PaytypeId=?"_s),
          TWhereClause::Integer(u"ReaderId"_s, u"r.Id=?"_s),
          TWhereClause::DateFrom(u"Finedate1"_s, u"f.Finedate>=?"_s),
          TWhereClause::DateTo(u"Finedate2"_s, u"f.Finedate<?"_s),
          TWhereClause::Text(u"Fineman"_s, u"f.Fineman=?"_s, 30),
      })
{
}

// The column names must match the aliases of the select parts. Columns with an empty caption and
// width 0 are the hidden ones. Finenote is not among them, so the list cannot carry a fine's note.
TFineQuery::TFineQuery() : m_where(std::make_unique<TFineQueryWhere>())
{
    using enum TFieldType;
    AddColumns({
        {Integer, u"Id", -1, u"", 0},
        {Integer, u"OffId", -1, u"", 0},
        {Integer, u"LoanId", -1, u"", 0},
        {Integer, u"PaytypeId", -1, u"", 0},
        {WideString, u"Paytype", 50, u"支付方式", 12},
        {DateTime, u"Finedate", -1, u"罚款日期", 10},
        {WideString, u"Finetype", 50, u"罚款原因", 10},
        {Float, u"Finefund", -1, u"罚款金额", 8},
        {WideString, u"Fineman", 50, u"罚款经手", 8},
        {Integer, u"ReaderId", -1, u"", 0},
        {WideString, u"ReaderCode", 50, u"读者编号", 10},
        {WideString, u"ReaderName", 50, u"读者姓名", 8},
        {WideString, u"ReaderSex", 50, u"性别", 4},
        {WideString, u"ReaderKindName", 50, u"读者类别", 8},
        {WideString, u"ReaderTel", 50, u"联系电话", 12},
        {WideString, u"ReaderDept", 50, u"部门", 10},
        {WideString, u"ReaderState", 30, u"读者状态", 8},
        {Float, u"ReaderDeposit", -1, u"押金余额", 8},
        {DateTime, u"ReaderAdddate", -1, u"登记日期", 10},
        {Integer, u"BookId", -1, u"", 0},
        {WideString, u"BookCode", 50, u"书刊编号", 10},
        {WideString, u"BookName", 50, u"书刊名称", 20},
        {WideString, u"BookISBN", 50, u"ISBN/ISSN", 14},
        {WideString, u"BookAuthor", 50, u"作者", 10},
        {Float, u"BookPrice", -1, u"价格", 7},
        {WideString, u"BookAppendix", 50, u"附件", 8},
        {WideString, u"BookPublisher", 50, u"出版社", 16},
        {WideString, u"Booktype", 20, u"", 0},
        {DateTime, u"LoanDate", -1, u"借阅日期", 10},
        {DateTime, u"ShldretDate", -1, u"应还日期", 10},
        {DateTime, u"ReturnDate", -1, u"实还日期", 10},
        {Float, u"Shldfund", -1, u"", 0},
    });
    // hidden at first, but a layout may show them under their names
    DataSet()->FindField(u"Booktype"_s)->DisplayLabel = u"书刊类别"_s;
    DataSet()->FindField(u"Shldfund"_s)->DisplayLabel = u"应收罚金"_s;
}

TFineQuery::~TFineQuery() = default;

void TFineQuery::Search()
{
    // The same conditions follow each of the four parts, each with its own bound values.
    TSearchText search;
    QStringList parts;
    // The loops give the parts in the order overdue book, overdue journal, write-off book,
    // write-off journal. The order by that follows sorts the whole union, so the part order does
    // not decide the row order.
    for (const bool writeoff : {false, true})
        for (const bool book : {true, false})
            parts << finePart(writeoff, book) + m_where->Conditions(search);
    // Id breaks ties between fines with the same business date, so the row order stays stable from
    // one search to the next.
    Open(parts.join(u" union all "_s) + u" order by Bizdate, Id"_s, search.Params);
}

void TFineQuery::GetRow(RFine& fine) const
{
    const TLwDataSet* set = DataSet();
    // The record is reset first, so fields not read here, such as Finenote, never keep a previous
    // fine's values.
    fine = RFine();
    fine.Id = set->AsInteger(u"Id"_s);
    // These are read as QVariant so that a null stays null; ReadOnly, SaveFine and the pay flow
    // all test Finedate with isNull.
    fine.OffId = set->Value(u"OffId"_s);
    fine.LoanId = set->Value(u"LoanId"_s);
    fine.Finedate = set->Value(u"Finedate"_s);
    fine.PaytypeId = set->AsInteger(u"PaytypeId"_s);
    fine.Paytype = set->AsString(u"Paytype"_s);
    fine.Finetype = set->AsString(u"Finetype"_s);
    fine.Finefund = set->AsFloat(u"Finefund"_s);
    fine.Fineman = set->AsString(u"Fineman"_s);
    fine.ReaderId = set->AsInteger(u"ReaderId"_s);
    fine.ReaderCode = set->AsString(u"ReaderCode"_s);
    fine.ReaderName = set->AsString(u"ReaderName"_s);
    fine.ReaderSex = set->AsString(u"ReaderSex"_s);
    fine.ReaderDept = set->AsString(u"ReaderDept"_s);
    fine.ReaderKindName = set->AsString(u"ReaderKindName"_s);
    fine.ReaderState = set->AsString(u"ReaderState"_s);
    fine.ReaderTel = set->AsString(u"ReaderTel"_s);
    fine.ReaderDeposit = set->AsFloat(u"ReaderDeposit"_s);
    fine.ReaderAdddate = set->Value(u"ReaderAdddate"_s);
    fine.BookId = set->AsInteger(u"BookId"_s);
    fine.BookCode = set->AsString(u"BookCode"_s);
    fine.BookName = set->AsString(u"BookName"_s);
    fine.BookISBN = set->AsString(u"BookISBN"_s);
    fine.BookAppendix = set->AsString(u"BookAppendix"_s);
    fine.BookPrice = set->Value(u"BookPrice"_s);
    fine.Booktype = set->AsString(u"Booktype"_s);
    fine.LoanDate = set->Value(u"LoanDate"_s);
    fine.ShldretDate = set->Value(u"ShldretDate"_s);
    fine.ReturnDate = set->Value(u"ReturnDate"_s);
    fine.Shldfund = set->AsFloat(u"Shldfund"_s);
}

void TFineQuery::RefreshRow(const RFine& fine)
{
    TLwDataSet* set = DataSet();
    // With no open row there is nothing to show the payment in, so nothing is edited.
    if (!set->Active() || set->IsEmpty())
        return;
    // Edit and Post change only the data set's row. The database was already written by the
    // caller.
    set->Edit();
    set->SetValue(u"PaytypeId"_s, fine.PaytypeId);
    set->SetValue(u"Paytype"_s, fine.Paytype);
    set->SetValue(u"Finefund"_s, fine.Finefund);
    set->SetValue(u"Finedate"_s, fine.Finedate);
    set->SetValue(u"Fineman"_s, fine.Fineman);
    set->SetValue(u"ReaderDeposit"_s, fine.ReaderDeposit);
    set->Post();
}

bool TFineQuery::StoreFine(RFine& fine, QString& message)
{
    // Save may replace id (a new Id for an insert), so the failure text keeps the Id the caller
    // passed, for example 0 for a failed insert.
    const int passedId = fine.Id;
    int id = fine.Id;
    const bool stored = TRowWriter::Save(
        u"fines"_s, id,
        u"update fines set OffId=:OffId, LoanId=:LoanId, Finedate=:Finedate, Fineman=:Fineman, Finefund=:Finefund, "
        u"Finenote=:Finenote, PaytypeId=:PaytypeId where Id=:Id"_s,
        u"insert into fines(OffId, LoanId, Finedate, Fineman, Finefund, Finenote, PaytypeId, Id)values(:OffId, "
        u":LoanId, :Finedate, :Fineman, :Finefund, :Finenote, :PaytypeId, :Id)"_s,
        {MakeParam(u"OffId"_s, fine.OffId), MakeParam(u"LoanId"_s, fine.LoanId),
         MakeParam(u"Finedate"_s, fine.Finedate), MakeParam(u"Fineman"_s, fine.Fineman),
         MakeParam(u"Finefund"_s, fine.Finefund), MakeParam(u"Finenote"_s, fine.Finenote),
         MakeParam(u"PaytypeId"_s, fine.PaytypeId)});
    if (!stored) {
        message = u"\r\n标识为%1的fines更新失败!\t"_s.arg(passedId);
        return false;
    }
    // The record learns its new Id only on success.
    fine.Id = id;
    return true;
}

bool TFineQuery::SaveFine(RFine& fine, QString& message)
{
    if (!StoreFine(fine, message))
        return false;
    // An unpaid fine (no date), or one paid in cash or later, leaves the deposit alone.
    if (fine.Finedate.isNull() || fine.PaytypeId != PayFromDeposit)
        return true;
    // Nothing compares the balance with the fine: a deposit may go below zero.
    double balance = 0;
    // The amount goes in negated: a fine of 5.0 adds -5.0 to the deposit.
    if (!TReaderSet::AddDeposit(fine.ReaderId, -fine.Finefund, balance)) {
        message = depositFailed(fine.ReaderId);
        return false;
    }
    return true;
}

bool TFineQuery::PayFine(RFine& fine, QString& message)
{
    // Pay type 1 (later) and 0 (nothing chosen) are both refused, because neither is a collection.
    if (fine.PaytypeId != PayFromDeposit && fine.PaytypeId != PayCash) {
        message = NoPaytypeText;
        return false;
    }
    // The payment is dated at midnight today, and the same value goes to the database and to the
    // record.
    const QDateTime today = Clock::Today().startOfDay();
    const QString fineman = CurrentOperator().LoginId;
    TDatabase& db = Database();
    try {
        // Each early return below, and each thrown error, leaves before Commit is reached.
        TTransaction transaction(db, TTransaction::TCommit::Verified);
        // Only a fine still unpaid is paid: one paid meanwhile on another workstation, or deleted
        // with its write-off, changes nothing here.
        const int paid = db.ExecSQL(
            u"update fines set Finedate=:Finedate, Fineman=:Fineman, Finefund=:Finefund, Finenote=:Finenote, "
            u"PaytypeId=:PaytypeId where Id=:Id and Finedate is null"_s,
            {MakeParam(u"Finedate"_s, today), MakeParam(u"Fineman"_s, fineman),
             MakeParam(u"Finefund"_s, fine.Finefund), MakeParam(u"Finenote"_s, fine.Finenote),
             MakeParam(u"PaytypeId"_s, fine.PaytypeId), MakeParam(u"Id"_s, fine.Id)});
        // No row is updated when the fine already has a date or no longer exists.
        if (paid != 1) {
            message = AlreadyPaidText;
            return false;
        }
        // The reader who owes it, from the fine's own loan or its write-off's loan.
        const QSqlRecord owner = db.SelectFirst(
            u"select coalesce(l.ReaderId, m.ReaderId) from ((fines f left join loans l on l.Id=f.LoanId) "
            u"left join writeoffs w on w.Id=f.OffId) left join loans m on m.Id=w.LoanId where f.Id=:Id"_s,
            {MakeParam(u"Id"_s, fine.Id)});
        // The record is empty when the fine row is missing. The value is null when neither loan
        // names a reader.
        const QVariant readerId = owner.isEmpty() ? QVariant() : owner.value(0);
        // The balance starts from the list's value, so a cash payment hands back the deposit the
        // row already showed.
        double balance = fine.ReaderDeposit;
        if (fine.PaytypeId == PayFromDeposit && !readerId.isNull()) {
            // the library's floor under deposits holds for fines paid later too
            const TCirculationPolicy policy = TCirculationPolicy::Load();
            // The check runs inside the transaction, against the balance before this fine is
            // deducted. A reader row that is not found counts as a deposit of 0.
            if (policy.Rules().DepositCheck == TRuleCheck::Refuse) {
                QSqlQuery deposit =
                    db.Select(u"select Deposit from readers where Id=:Id"_s, {MakeParam(u"Id"_s, readerId.toInt())});
                const QString refused = TCirculationPolicy::RefusalText(
                    policy.CheckDeposit(deposit.next() ? deposit.value(0).toDouble() : 0.0, fine.Finefund));
                // An empty refusal text means the policy lets the payment through.
                if (!refused.isEmpty()) {
                    message = refused;
                    return false;
                }
            }
        }
        if (fine.PaytypeId == PayFromDeposit) {
            // A deposit payment with no reader fails here, and the message names reader 0.
            if (readerId.isNull() || !TReaderSet::AddDeposit(readerId.toInt(), -fine.Finefund, balance)) {
                message = depositFailed(readerId.toInt());
                return false;
            }
        }
        // The record is changed only after the commit, so a refused or failed payment returns
        // `fine` as it came in, apart from `message`.
        transaction.Commit();
        fine.Finedate = today;
        fine.Fineman = fineman;
        fine.ReaderDeposit = balance;
        // The owner read from the database replaces the list's ReaderId; PayRow then matches the
        // reader's other rows by it.
        if (!readerId.isNull())
            fine.ReaderId = readerId.toInt();
        return true;
    } catch (const EDatabaseError& error) {
        message = error.Message();
        return false;
    }
}
