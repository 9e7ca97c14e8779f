/*
 * Sums holdings and loans per top-level catalogue class in memory. Statements gives three queries.
 * fill reads the top classes into rows in catalogue order, adds each holdings row and each loans
 * row to the top class that TopKey maps its class code to, and then writes all rows into the data
 * set. The database groups per full class code, so several codes such as "3.21." and "3.40." add
 * into the same row "3.".
 */
#include "stats/totals/CataTotal.h"

#include "stats/StatsQuery.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// One row of the result while it is summed up; a sum never added to stays empty.
struct TClassRow
{
    QString Code;
    QString Name;
    QVariant QtyTotal, Fund, TimesLoan, QtyLoaning, QtyLib;
};

// Adds `value` into `sum` as a whole or a real number. A null value leaves the sum as it is, so a
// class nothing was added to keeps a null sum rather than 0.
void addTo(QVariant& sum, const QVariant& value, bool whole)
{
    if (value.isNull())
        return;
    if (whole)
        sum = (sum.isNull() ? 0 : sum.toLongLong()) + value.toLongLong();
    else
        sum = (sum.isNull() ? 0.0 : sum.toDouble()) + value.toDouble();
}

} // namespace

TCataTotal::TCataTotal(TTotalKind kind, const QString& items, const QString& itemColumn)
    : TTotal(kind), m_items(items), m_itemColumn(itemColumn)
{
}

QString TCataTotal::TopKey(const QString& code)
{
    const qsizetype dot = code.indexOf(u'.');
    return dot < 0 ? QString() : code.left(dot + 1);
}

QStringList TCataTotal::Statements(const QString& dates) const
{
    // The holdings and the loans are summed per class in the database; only the classes in use come back.
    const QString copies = u"(coalesce(b.QtyOff, 0)+coalesce(b.QtyLib, 0)+coalesce(b.QtyLoan, 0))"_s;
    // Only the loan count takes the date conditions, appended inside the inner query's where, so
    // the holdings always count all copies whatever the date range.
    return {
        u"select Code, Name, Mark from catalogs where PrtId=0 order by SlfId"_s,
        u"select a.Code as CataCode, sum(%1) as QtyTotal, sum(coalesce(b.QtyLoan, 0)) as QtyLoaning, "
        u"sum(coalesce(b.QtyLib, 0)) as QtyLib, sum(%1*b.Price) as Fund from %2 b inner join catalogs a on "
        u"a.Id=b.CataId group by a.Code"_s.arg(copies, m_items),
        // counted per item first, from the loan-date index alone; only the items lent are looked up
        u"select a.Code as CataCode, sum(n.CountQty) as TimesLoan from (select l.%2, count(*) as CountQty from "
        u"loans l where (l.%2 is not null)%3 group by l.%2) n inner join %1 b on b.Id=n.%2 "
        u"inner join catalogs a on a.Id=b.CataId group by a.Code"_s.arg(m_items, m_itemColumn, dates),
    };
}

void TCataTotal::fill(const QString& dates, const TSearchText& search)
{
    QList<TClassRow> rows;
    QHash<QString, qsizetype> rowOfKey; // class codes compare without letter case, as in the database
    const QStringList statements = Statements(dates);
    QSqlQuery top = StatsQuery::Select(statements.at(0));
    while (top.next()) {
        TClassRow row;
        row.Code = top.value(0).toString();
        row.Name = top.value(2).toString() + top.value(1).toString();
        // A class with an empty code, or one whose code repeats in another letter case, still gets
        // its row, but sums only ever reach the first row with that lowercased code.
        if (!row.Code.isEmpty() && !rowOfKey.contains(row.Code.toLower()))
            rowOfKey.insert(row.Code.toLower(), rows.size());
        rows.append(row);
    }
    const auto rowOf = [&](const QVariant& code) -> TClassRow* {
        // A code without a "." gives an empty key and no row, so its holdings and loans count
        // nowhere.
        const QString key = TopKey(code.toString()).toLower();
        const qsizetype at = key.isEmpty() ? -1 : rowOfKey.value(key, -1);
        return at < 0 ? nullptr : &rows[at];
    };

    QSqlQuery holdings = StatsQuery::Select(statements.at(1));
    while (holdings.next()) {
        if (TClassRow* row = rowOf(holdings.value(0))) {
            addTo(row->QtyTotal, holdings.value(1), true);
            addTo(row->QtyLoaning, holdings.value(2), true);
            addTo(row->QtyLib, holdings.value(3), true);
            addTo(row->Fund, holdings.value(4), false);
        }
    }
    QSqlQuery loans = StatsQuery::Select(statements.at(2), search.Params);
    while (loans.next())
        if (TClassRow* row = rowOf(loans.value(0)))
            addTo(row->TimesLoan, loans.value(1), true);

    TLwDataSet* set = DataSet();
    set->Close();
    set->CreateDataSet();
    for (const TClassRow& row : std::as_const(rows)) {
        set->Append();
        set->SetValue(u"Code"_s, row.Code);
        set->SetValue(u"Name"_s, row.Name);
        set->SetValue(u"QtyTotal"_s, row.QtyTotal);
        set->SetValue(u"Fund"_s, row.Fund);
        set->SetValue(u"TimesLoan"_s, row.TimesLoan);
        set->SetValue(u"QtyLoaning"_s, row.QtyLoaning);
        set->SetValue(u"QtyLib"_s, row.QtyLib);
        // The rate is loans per 100 copies: 30 loans of 120 copies gives 25.0. With no loans or no
        // copies the field stays empty, with no division by zero.
        if (!row.TimesLoan.isNull() && row.QtyTotal.toLongLong() != 0)
            set->SetValue(u"RateFlow"_s, row.TimesLoan.toDouble() * 100.0 / row.QtyTotal.toDouble());
        set->Post();
    }
}

TBookCataTotal::TBookCataTotal() : TCataTotal(TTotalKind::BookCata, u"books"_s, u"BookId"_s)
{
    declareHoldings(true, u"中图分类名称"_s, true);
}

TJourCataTotal::TJourCataTotal() : TCataTotal(TTotalKind::JourCata, u"journals"_s, u"JourId"_s)
{
    declareHoldings(false, u"中图分类名称"_s, true);
}
