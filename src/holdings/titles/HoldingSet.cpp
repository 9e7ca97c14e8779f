#include "holdings/titles/HoldingSet.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Transaction.h"

using namespace Qt::StringLiterals;

THoldingSet::THoldingSet(const TTable& table, std::unique_ptr<THoldingWhere> where, const QList<TColumn>& columns)
    : m_table(table), m_where(std::move(where))
{
    for (const TColumn& column : columns) {
        const QString label = QString::fromUtf16(column.Label);
        AddField(column.Type, QString::fromUtf16(column.Name), column.Size, !label.isEmpty(), label).Money =
            column.Money;
    }
}

QVariant THoldingSet::priceParam(const QVariant& price)
{
    if (price.isNull())
        return QVariant();
    if (price.typeId() != QMetaType::QString)
        return price.toDouble();
    const QString text = price.toString().trimmed();
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw EDatabaseError(u"\"%1\" 不是有效的浮点数."_s.arg(price.toString()));
    return value;
}

QVariant THoldingSet::dateParam(const QVariant& date)
{
    if (date.isNull() || !date.isValid())
        return QVariant();
    const QDate day = date.typeId() == QMetaType::QDate ? date.toDate() : date.toDateTime().date();
    return day.isValid() ? QVariant(day) : QVariant();
}

THoldingSet::~THoldingSet() = default;

void THoldingSet::Search()
{
    const TSearchText search = m_where->Build();
    DataSet()->ClearFilter();
    Open(m_table.Select + search.Where, search.Params);
}

void THoldingSet::QuickFilter(const QString& keyword)
{
    TLwDataSet* set = DataSet();
    if (!set->Active())
        return;
    if (keyword.isEmpty()) {
        set->ClearFilter();
        return;
    }
    QList<int> fields;
    for (const QString& name : m_table.QuickFields)
        fields.append(set->FieldIndex(name));
    set->SetFilter([fields, keyword](const TLwDataSet&, const QVariantList& values) {
        for (const int field : fields) {
            if (field >= 0 && values.at(field).toString().contains(keyword, Qt::CaseInsensitive))
                return true;
        }
        return false;
    });
}

bool THoldingSet::deleteRow(const TTable& table, int id)
{
    return Database().ExecSQL(u"delete from %1 where Id=:Id"_s.arg(table.Name), {MakeParam(u"Id"_s, id)}) == 1;
}

// The counters move in single statements, so two workstations lending the same title at once
// cannot lose a change; none of them looks for a lower bound.
std::optional<THoldingSet::TCounters> THoldingSet::updateCounted(const TTable& table, int id,
                                                                 const QString& assignments, TDBParameters params,
                                                                 int delta)
{
    TDatabase& db = Database();
    TTransaction transaction(db);
    params.append(MakeParam(u"Delta"_s, delta));
    // never fewer than no copies on the shelf: removing copies that were lent meanwhile is refused
    params.append(MakeParam(u"Floor"_s, -delta));
    params.append(MakeParam(u"Id"_s, id));
    const QString sql =
        u"update %1 set %2, QtyLib=QtyLib+:Delta where Id=:Id and QtyLib>=:Floor"_s.arg(table.Name, assignments);
    const bool updated = db.ExecSQL(sql, params) == 1;
    const QSqlRecord row = db.SelectFirst(
        u"select QtyLib, QtyLoan, QtyOff, TimesLoan from %1 where Id=:Id"_s.arg(table.Name), {MakeParam(u"Id"_s, id)});
    if (row.isEmpty())
        return std::nullopt; // deleted on another workstation
    const TCounters counters{row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(), row.value(3).toInt()};
    if (!updated)
        throw EDatabaseError(u"馆存数量不足: 现在馆存 %1 册, 不能减少 %2 册. 其他工作站可能刚刚借出或注销了其中的副本, "
                             u"请刷新后再修改."_s.arg(counters.QtyLib)
                                 .arg(-delta));
    transaction.Commit();
    return counters;
}

bool THoldingSet::incLoan(const TTable& table, int id)
{
    return Database().ExecSQL(
               u"update %1 set QtyLoan=QtyLoan+1, TimesLoan=TimesLoan+1, QtyLib=QtyLib-1 where Id=:Id"_s.arg(
                   table.Name),
               {MakeParam(u"Id"_s, id)}) == 1;
}

bool THoldingSet::decLoan(const TTable& table, int id)
{
    return Database().ExecSQL(u"update %1 set QtyLoan=QtyLoan-1, QtyLib=QtyLib+1 where Id=:Id"_s.arg(table.Name),
                              {MakeParam(u"Id"_s, id)}) == 1;
}

bool THoldingSet::setOff(const TTable& table, int id, bool off, bool lent)
{
    // A written-off copy leaves the shelf, or the loans when a reader lost it; a cancel puts it back
    // where it came from. A copy that is not there cannot be taken: the count never goes below zero.
    const QString from = lent ? u"QtyLoan"_s : u"QtyLib"_s;
    const QString sql = off ? u"update %1 set QtyOff=QtyOff+1, %2=%2-1 where Id=:Id and %2>0"_s
                            : u"update %1 set QtyOff=QtyOff-1, %2=%2+1 where Id=:Id and QtyOff>0"_s;
    return Database().ExecSQL(sql.arg(table.Name, from), {MakeParam(u"Id"_s, id)}) == 1;
}

int THoldingSet::openLoans(const TTable& table, int id)
{
    // A loan with a write-off row is closed even though it was never returned.
    return Database()
        .SelectFirst(u"select count(*) from (loans l left join writeoffs w on w.LoanId=l.Id) "
                     u"where l.%1=:Id and l.ReturnDate is null and w.LoanId is null"_s.arg(table.LoanColumn),
                     {MakeParam(u"Id"_s, id)})
        .value(0)
        .toInt();
}
