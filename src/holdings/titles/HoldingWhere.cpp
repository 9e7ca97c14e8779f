#include "holdings/titles/HoldingWhere.h"

#include "data/Database.h"
#include "data/schema/SchemaSteps.h"

#include <cmath>

using namespace Qt::StringLiterals;

THoldingWhere::THoldingWhere(QList<TWhereClause> clauses) : TCustomWhere(std::move(clauses)) {}

QString THoldingWhere::Like(const QString& column)
{
    return column + u" like ? escape '!'"_s;
}

TWhereClause THoldingWhere::Contains(const QString& field, const QString& sql, int size)
{
    TWhereClause clause =
        TWhereClause::MakeCustom(field, TFieldType::WideString, [sql](const QVariant& value, TSearchText& search) {
            const QString pattern = u"%"_s + EscapeLike(value.toString()) + u"%"_s;
            QString out;
            for (const QChar c : sql)
                out += c == u'?' ? search.Bind(pattern) : QString(c);
            return out;
        });
    clause.Size = size;
    return clause;
}

TWhereClause THoldingWhere::Keyword(const QString& field, const QString& table)
{
    const QStringList columns = TitleKeywordColumns(table);
    TWhereClause clause =
        TWhereClause::MakeCustom(field, TFieldType::WideString, [columns](const QVariant& value, TSearchText& search) {
            const QString text = value.toString();
            const QString pattern = u"%"_s + EscapeLike(text) + u"%"_s;
            const bool server = Database().Engine() == TEngine::PostgreSQL;
            const bool trigrams = server && text.toUcs4().size() >= 3;
            // On a server a keyword of one or two characters reads every title: no trigram serves it.
            // A citext "like" lowers the column and the pattern again for every row, where lowering
            // the column once and looking for the lowered keyword in it means the same and costs half.
            QStringList parts;
            for (const QString& column : columns) {
                if (trigrams)
                    parts << u"b.%1::text ilike %2 escape '!'"_s.arg(column, search.Bind(pattern));
                else if (server)
                    parts << u"strpos(lower(b.%1::text), lower(%2)) > 0"_s.arg(column, search.Bind(text));
                else
                    parts << u"b.%1 like %2 escape '!'"_s.arg(column, search.Bind(pattern));
            }
            return u"("_s + parts.join(u" or "_s) + u")"_s;
        });
    clause.Size = 50;
    return clause;
}

TWhereClause THoldingWhere::Price(const QString& field, const QString& sql)
{
    return TWhereClause::MakeCustom(field, TFieldType::Float, [sql](const QVariant& value, TSearchText& search) {
        // Half a cent rounds up, as the operator reads 12.345 (stored as 12.34499...) on screen.
        const double v = value.toDouble();
        const double cents = std::round(v * 100.0 + (v >= 0 ? 1e-7 : -1e-7));
        QString out = sql;
        return out.replace(u'?', search.Bind(cents / 100.0));
    });
}
