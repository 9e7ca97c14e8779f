/*
 * Turns one row of search conditions into SQL "where" text with bound values. Each TWhereClause
 * declares one field of the condition row, which TCustomWhere keeps as a TLwClientDataSet.
 * Conditions walks the clauses in order, skips null values and writes each remaining value into
 * its fragment as a placeholder from TSearchText::Bind. Build then turns the leading " and " into
 * " where ". SetClauses must run before any condition is set or read, because it declares the
 * fields and opens the row.
 */
#include "data/sets/CustomWhere.h"

using namespace Qt::StringLiterals;

namespace {

TWhereClause make(const QString& field, TClauseKind kind, const QString& sql, int size = 50)
{
    TWhereClause clause;
    clause.Field = field;
    clause.Kind = kind;
    clause.SqlFragment = sql;
    clause.Size = size;
    return clause;
}

// Text, Contains, StartsWith and ClassCode reach the default and become wide-string fields, so
// only these get a width from Size; every other kind is declared with -1.
TFieldType fieldTypeOf(const TWhereClause& clause)
{
    switch (clause.Kind) {
    case TClauseKind::Integer:
        return TFieldType::Integer;
    case TClauseKind::Float:
        return TFieldType::Float;
    case TClauseKind::DateFrom:
    case TClauseKind::DateTo:
    case TClauseKind::Day:
        return TFieldType::DateTime;
    case TClauseKind::Flag:
        return TFieldType::Boolean;
    case TClauseKind::Custom:
        return clause.CustomType;
    default:
        return TFieldType::WideString;
    }
}

// Puts one bound placeholder in place of each "?" of the fragment.
QString fill(const QString& fragment, TSearchText& search, const QVariantList& values)
{
    // Only as many "?" as there are values are replaced; any further "?" is copied unchanged, so a
    // Flag fragment, which gets no values, keeps its text exactly as written.
    QString out;
    qsizetype next = 0;
    for (const QChar c : fragment) {
        if (c == u'?' && next < values.size())
            out += search.Bind(values.at(next++));
        else
            out += c;
    }
    return out;
}

} // namespace

QString TSearchText::Bind(const QVariant& value)
{
    // The name comes from the count of values already bound, so names stay unique within one
    // TSearchText even when Conditions fills it for several selects: a third value becomes ":w_3".
    const QString name = u"w_%1"_s.arg(Params.size() + 1);
    Params.append(MakeParam(name, value));
    return u":"_s + name;
}

TWhereClause TWhereClause::Text(const QString& field, const QString& sql, int size)
{
    return make(field, TClauseKind::Text, sql, size);
}

TWhereClause TWhereClause::Contains(const QString& field, const QString& sql, int size)
{
    return make(field, TClauseKind::Contains, sql, size);
}

TWhereClause TWhereClause::StartsWith(const QString& field, const QString& sql, int size)
{
    return make(field, TClauseKind::StartsWith, sql, size);
}

TWhereClause TWhereClause::ClassCode(const QString& field, const QString& sql, const QString& nullSql)
{
    TWhereClause clause = make(field, TClauseKind::ClassCode, sql);
    clause.FalseFragment = nullSql;
    return clause;
}

TWhereClause TWhereClause::Integer(const QString& field, const QString& sql)
{
    return make(field, TClauseKind::Integer, sql);
}

TWhereClause TWhereClause::Float(const QString& field, const QString& sql)
{
    return make(field, TClauseKind::Float, sql);
}

TWhereClause TWhereClause::DateFrom(const QString& field, const QString& sql)
{
    return make(field, TClauseKind::DateFrom, sql);
}

TWhereClause TWhereClause::DateTo(const QString& field, const QString& sql)
{
    return make(field, TClauseKind::DateTo, sql);
}

TWhereClause TWhereClause::Day(const QString& field, const QString& sql)
{
    return make(field, TClauseKind::Day, sql);
}

TWhereClause TWhereClause::Flag(const QString& field, const QString& sqlTrue, const QString& sqlFalse)
{
    TWhereClause clause = make(field, TClauseKind::Flag, sqlTrue);
    clause.FalseFragment = sqlFalse;
    return clause;
}

TWhereClause TWhereClause::MakeCustom(const QString& field, TFieldType type,
                                      std::function<QString(const QVariant&, TSearchText&)> build)
{
    TWhereClause clause = make(field, TClauseKind::Custom, QString());
    clause.CustomType = type;
    clause.Custom = std::move(build);
    return clause;
}

// Each '%', '_' and escape character gets the escape character put before it, so "a_b!" becomes
// "a!_b!!".
QString TCustomWhere::EscapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == LikeEscape)
            out += LikeEscape;
        out += c;
    }
    return out;
}

TCustomWhere::TCustomWhere(QList<TWhereClause> clauses)
{
    // An empty list declares no fields and opens no row; SetClauses must then be called before any
    // condition is used.
    if (!clauses.isEmpty())
        SetClauses(std::move(clauses));
}

void TCustomWhere::SetClauses(QList<TWhereClause> clauses)
{
    m_clauses = std::move(clauses);
    // The old fields are dropped first, so a second call replaces the conditions rather than
    // adding to them; the appended row starts with every field null.
    DataSet()->ClearFields();
    for (const TWhereClause& clause : std::as_const(m_clauses)) {
        const TFieldType type = fieldTypeOf(clause);
        AddFieldDef(type, clause.Field, type == TFieldType::WideString ? clause.Size : -1, true, QString());
    }
    CreateDataSet();
    DataSet()->Append();
}

void TCustomWhere::Clear()
{
    // Cancel drops the pending row; if that leaves the data set closed it is built again, and the
    // new appended row has only nulls.
    DataSet()->Cancel();
    if (!DataSet()->Active())
        CreateDataSet();
    DataSet()->Append();
}

void TCustomWhere::SetCondition(const QString& field, const QVariant& value)
{
    DataSet()->SetValue(field, value);
}

QVariant TCustomWhere::Condition(const QString& field) const
{
    return DataSet()->Value(field);
}

TSearchText TCustomWhere::Build() const
{
    TSearchText search;
    QString text = Conditions(search);
    // Every part begins with " and ", so the first match is at position 0: " and Name like :w_1
    // and Price>:w_2" becomes " where Name like :w_1 and Price>:w_2".
    const qsizetype first = text.indexOf(u" and "_s);
    if (first >= 0)
        text.replace(first, 5, u" where "_s);
    search.Where = text;
    return search;
}

TSearchText TCustomWhere::BuildInOrder(const QList<int>& positions) const
{
    QList<TWhereClause> ordered;
    // Positions are 1-based, so position 1 takes m_clauses.at(0); values are then copied by field
    // name into a separate builder.
    for (const int position : positions)
        ordered.append(m_clauses.at(position - 1));
    // A condition row of that order, holding this row's values.
    TCustomWhere checks(ordered);
    for (const TWhereClause& clause : std::as_const(ordered))
        checks.SetCondition(clause.Field, Condition(clause.Field));
    return checks.Build();
}

QString TCustomWhere::Conditions(TSearchText& search) const
{
    QString text;
    for (const TWhereClause& clause : m_clauses) {
        const QVariant value = Condition(clause.Field);
        if (value.isNull())
            continue;
        const QString str = value.toString();
        QString part;
        switch (clause.Kind) {
        case TClauseKind::Text:
            if (!str.isEmpty())
                part = fill(clause.SqlFragment, search, {str});
            break;
        case TClauseKind::Contains:
            if (!str.isEmpty())
                part = fill(clause.SqlFragment, search, {u"%"_s + str + u"%"_s});
            break;
        case TClauseKind::StartsWith:
            if (!str.isEmpty())
                part = fill(clause.SqlFragment, search, {str + u"%"_s});
            break;
        case TClauseKind::ClassCode:
            // An empty code, or AllClasses, adds no clause at all.
            if (str.isEmpty() || str == AllClasses)
                break;
            if (str == NoClass)
                part = clause.FalseFragment;
            else // a class's code is the prefix of every descendant's code; a "%" or "_" in it is no wildcard
                part = fill(clause.SqlFragment, search, {EscapeLike(str) + u"%"_s});
            break;
        case TClauseKind::Integer:
        case TClauseKind::Float:
            part = fill(clause.SqlFragment, search, {value});
            break;
        case TClauseKind::DateFrom:
            // Only the date is bound; any time of day in the value is dropped.
            part = fill(clause.SqlFragment, search, {value.toDateTime().date()});
            break;
        case TClauseKind::DateTo:
            // A value on day D binds D+1, so a fragment that compares with "<" takes in all of D.
            part = fill(clause.SqlFragment, search, {value.toDateTime().date().addDays(1)});
            break;
        case TClauseKind::Day: {
            const QDate day = value.toDateTime().date();
            // Two values are bound, so the fragment needs two "?": the start of the day and the
            // start of the next day.
            part = fill(clause.SqlFragment, search, {day, day.addDays(1)});
            break;
        }
        case TClauseKind::Flag:
            // No values are bound here; an empty FalseFragment makes false add nothing.
            part = value.toBool() ? fill(clause.SqlFragment, search, {})
                                  : fill(clause.FalseFragment, search, {});
            break;
        case TClauseKind::Custom:
            // An empty string adds no clause; a value of any other type is passed to the function
            // even when its text is empty.
            if (clause.Custom && !(value.typeId() == QMetaType::QString && str.isEmpty()))
                part = clause.Custom(value, search);
            break;
        }
        // An empty part is dropped, so a kind that yields nothing leaves no stray " and " behind.
        if (!part.isEmpty())
            text += u" and "_s + part;
    }
    return text;
}
