#include "stats/rankings/CountWhere.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<TWhereClause> TCountWhere::LoanDateClauses()
{
    return {
        TWhereClause::DateFrom(u"Bizdate1"_s, u"l.LoanDate>=?"_s),
        // the last day counts whole: loans stored with a time of day on it are in
        TWhereClause::DateTo(u"Bizdate2"_s, u"l.LoanDate<?"_s),
    };
}

TCountWhere::TCountWhere()
{
    QList<TWhereClause> clauses = LoanDateClauses();
    // The limit takes no part in the conditions: the ranking reads it on its own.
    clauses.append(TWhereClause::MakeCustom(u"Tops"_s, TFieldType::Integer,
                                            [](const QVariant&, TSearchText&) { return QString(); }));
    SetClauses(clauses);
    // a condition row, not a list: a report or an export shows none of its fields unasked
    for (int field = 0; field < DataSet()->FieldCount(); ++field)
        DataSet()->Field(field).Visible = false;
}

int TCountWhere::Tops() const
{
    const QVariant tops = Condition(u"Tops"_s);
    return tops.isNull() ? 0 : std::max(0, tops.toInt());
}
