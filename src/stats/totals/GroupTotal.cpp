/*
 * Builds one SQL statement per grouped total. BaseSql joins a per-group holdings query with a
 * per-group loan count. fill puts the caller's date conditions in place of the "%dates" marker and
 * loads the result into the data set. The source only changes the table, joins and column grouped;
 * reader totals swap the copy counts for reader counts and deposits.
 */
#include "stats/totals/GroupTotal.h"

#include "stats/StatsQuery.h"

using namespace Qt::StringLiterals;

namespace {

TGroupTotal::TSource books(const QString& column)
{
    return {u"b."_s + column, u"books b"_s, QString(), u"BookId"_s};
}

TGroupTotal::TSource journals(const QString& column)
{
    return {u"b."_s + column, u"journals b"_s, QString(), u"JourId"_s};
}

// All copies of an item: written off, in the library and on loan, each null taken as 0.
const QString Copies = u"(coalesce(b.QtyOff, 0)+coalesce(b.QtyLib, 0)+coalesce(b.QtyLoan, 0))"_s;

} // namespace

TGroupTotal::TGroupTotal(TTotalKind kind, TSource source) : TTotal(kind), m_source(std::move(source)) {}

QString TGroupTotal::BaseSql() const
{
    const QString group = u"coalesce(%1, '')"_s.arg(m_source.Group);
    // "Shelf A" and "SHELF A" share the key "shelf a"; min picks one of the spellings as the row's
    // name.
    const QString key = u"lower(%1)"_s.arg(group);
    QString holdings, columns;
    if (OfReaders()) {
        holdings = u"count(*) as QtyRen, sum(b.Deposit) as Deposit"_s;
        // Multiplying by 1.0 keeps the division from truncating on integers: 7 loans by 2 readers
        // gives 3.5, not 3. A group without readers gets a null rate.
        columns = u"h.QtyRen, h.Deposit, c.TimesLoan, "
                  u"case when h.QtyRen<>0 then c.TimesLoan*1.0/h.QtyRen end as RateFlow"_s;
    } else {
        holdings = u"sum(%1) as QtyTotal, sum(coalesce(b.QtyLoan, 0)) as QtyLoaning, sum(coalesce(b.QtyLib, 0)) as "
                   u"QtyLib, sum(%1*b.Price) as Fund"_s.arg(Copies);
        columns =
            u"h.QtyTotal, h.Fund, c.TimesLoan, "
            u"case when h.QtyTotal<>0 then c.TimesLoan*100.0/h.QtyTotal end as RateFlow, h.QtyLoaning, h.QtyLib"_s;
    }
    // The loans are counted per item first, from the loan-date index alone, and only the items lent are
    // looked up for their group. The inner join leaves out the loans of an item (or reader) deleted
    // since: it belongs to no group.
    const QString loans =
        u"(select l.%1, count(*) as CountQty from loans l where (l.%1 is not null)%dates group by l.%1) n "
        u"inner join %2 on b.Id=n.%1%3"_s.arg(m_source.LoanColumn, m_source.Items, m_source.Joins);
    // The left join keeps a group nothing was lent from, with a null TimesLoan; rows come out in
    // key order.
    return u"select h.GroupName as Name, %1 from "
           u"(select %2 as GroupKey, min(%3) as GroupName, %4 from %5%6 group by %2) h "
           u"left join (select %2 as GroupKey, sum(n.CountQty) as TimesLoan from %7 group by %2) c "
           u"on c.GroupKey=h.GroupKey order by h.GroupKey"_s.arg(columns, key, group, holdings, m_source.Items,
                                                                 m_source.Joins, loans);
}

void TGroupTotal::fill(const QString& dates, const TSearchText& search)
{
    QString sql = BaseSql();
    // 6 is the length of "%dates"; an empty `dates` just removes the marker.
    sql.replace(sql.indexOf(u"%dates"_s), 6, dates);
    StatsQuery::Load(*DataSet(), sql, search.Params);
}

TBookLocationTotal::TBookLocationTotal() : TGroupTotal(TTotalKind::BookLocation, books(u"Location"_s))
{
    declareHoldings(true, u"存放位置"_s, false);
}

TBookBindTotal::TBookBindTotal() : TGroupTotal(TTotalKind::BookBind, books(u"Binding"_s))
{
    declareHoldings(true, u"装订版面"_s, false);
}

TBookLangTotal::TBookLangTotal() : TGroupTotal(TTotalKind::BookLang, books(u"Language"_s))
{
    declareHoldings(true, u"图书语种"_s, false);
}

TBookKaiTotal::TBookKaiTotal() : TGroupTotal(TTotalKind::BookKai, books(u"Kai"_s))
{
    declareHoldings(true, u"图书开本"_s, false);
}

TJourKaiTotal::TJourKaiTotal() : TGroupTotal(TTotalKind::JourKai, journals(u"Kai"_s))
{
    declareHoldings(false, u"期刊开本"_s, false);
}

TJourLangTotal::TJourLangTotal() : TGroupTotal(TTotalKind::JourLang, journals(u"Lang"_s))
{
    declareHoldings(false, u"期刊语种"_s, false);
}

TJourLocationTotal::TJourLocationTotal() : TGroupTotal(TTotalKind::JourLocation, journals(u"Location"_s))
{
    declareHoldings(false, u"存放位置"_s, false);
}

TReaderDeptTotal::TReaderDeptTotal()
    : TGroupTotal(TTotalKind::ReaderDept, {u"b.Dept"_s, u"readers b"_s, QString(), u"ReaderId"_s})
{
    declareReaders(u"读者部门"_s);
}

// The left join keeps readers without a kind, or whose kind row is gone, in the empty-name group.
TReaderKindTotal::TReaderKindTotal()
    : TGroupTotal(TTotalKind::ReaderKind,
                  {u"k.Name"_s, u"readers b"_s, u" left join readerskind k on k.Id=b.KindId"_s, u"ReaderId"_s})
{
    declareReaders(u"读者类别"_s);
}
