/*
 * Lists top-ups joined with their readers, and writes new ones. TChargeWhere maps named conditions
 * to SQL fragments that Search appends to the joined select, in date-then-Id order. SaveCharge
 * runs StoreCharge and TReaderSet::AddDeposit in one verified transaction, so the row and the
 * balance change together or not at all.
 */
#include "circulation/deposits/ChargeSet.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Transaction.h"
#include "holdings/readers/ReaderSet.h"

using namespace Qt::StringLiterals;

namespace {

// Left joins keep a top-up in the list even when its reader, kind or state row is gone. Those
// columns are then null.
const QString ChargeSelect =
    u"select c.*, r.Code as ReaderCode, r.Name as ReaderName, r.Sex as ReaderSex, r.Dept as ReaderDept, "
    u"r.Tel as ReaderTel, k.Name as ReaderKindName, t.Name as ReaderState "
    u"from (((charges c left join readers r on r.Id=c.ReaderId) left join readerskind k on k.Id=r.KindId) "
    u"left join readerstate t on t.Id=r.StateId)"_s;

} // namespace

// The start date uses >= and the end date uses a strict <, so a row dated exactly at the end value
// is left out.
TChargeWhere::TChargeWhere()
    : TCustomWhere({
          TWhereClause::DateFrom(u"Chardate1"_s, u"c.Chardate>=?"_s),
          TWhereClause::DateTo(u"Chardate2"_s, u"c.Chardate<?"_s),
          TWhereClause::Integer(u"ReaderId"_s, u"c.ReaderId=?"_s),
          TWhereClause::Integer(u"Id"_s, u"c.Id=?"_s),
          TWhereClause::Text(u"Charman"_s, u"c.Charman=?"_s),
      })
{
}

TChargeSet::TChargeSet() : m_where(std::make_unique<TChargeWhere>())
{
    using enum TFieldType;
    AddColumns({
        {Integer, u"Id", -1, u"", 0},
        {DateTime, u"Chardate", -1, u"充值日期", 10},
        {Float, u"Charfund", -1, u"充值金额", 9},
        {WideString, u"Charman", 50, u"充值经手人", 8},
        {Integer, u"ReaderId", -1, u"", 0},
        {WideString, u"ReaderCode", 50, u"读者编号", 10},
        {WideString, u"ReaderName", 50, u"读者姓名", 8},
        {WideString, u"ReaderSex", 50, u"性别", 4},
        {WideString, u"ReaderKindName", 50, u"读者类别", 8},
        {WideString, u"ReaderTel", 50, u"联系电话", 12},
        {WideString, u"ReaderDept", 50, u"部门", 10},
        {WideString, u"ReaderState", 50, u"读者状态", 8},
    });
}

TChargeSet::~TChargeSet() = default;

void TChargeSet::Search()
{
    const TSearchText search = m_where->Build();
    // Oldest first, so a reader's top-ups read as the history they are on every engine.
    Open(ChargeSelect + search.Where + u" order by c.Chardate, c.Id"_s, search.Params);
}

int TChargeSet::StoreCharge(int readerId, double amount, const QDate& date, const QString& charman)
{
    TDatabase& db = Database();
    // The Id is taken from the database before the insert and written explicitly with the row.
    const int id = db.NextId(u"charges"_s);
    const int inserted = db.ExecSQL(u"insert into charges(Chardate, Charfund, ReaderId, Charman, Id)values(:Chardate, :Charfund, "
                      u":ReaderId, :Charman, :Id)"_s,
                      {MakeParam(u"Chardate"_s, date.startOfDay()), MakeParam(u"Charfund"_s, amount),
                       MakeParam(u"ReaderId"_s, readerId), MakeParam(u"Charman"_s, charman),
                       MakeParam(u"Id"_s, id)});
    // Any row count other than 1 gives 0, and SaveCharge treats 0 as failure.
    return inserted == 1 ? id : 0;
}

bool TChargeSet::SaveCharge(RCharge& charge, double& balance, QString& message)
{
    // A top-up with no reader has no deposit to raise: nothing is written.
    if (charge.ReaderId.isNull())
        return false;
    TDatabase& db = Database();
    try {
        // money saved twice after a lost answer would raise the deposit twice
        TTransaction transaction(db, TTransaction::TCommit::Verified);
        const int readerId = charge.ReaderId.toInt();
        const int id = StoreCharge(readerId, charge.Charfund, charge.Chardate.toDateTime().date(), charge.Charman);
        // Returning before Commit keeps neither write, and `message` stays empty on this path.
        if (id == 0 || !TReaderSet::AddDeposit(readerId, charge.Charfund, balance))
            return false;
        transaction.Commit();
        // The record gets its Id only after the commit went through. If the commit throws, Id
        // keeps its old value.
        charge.Id = id;
        return true;
    } catch (const EDatabaseError& error) {
        message = error.Message();
        return false;
    }
}
