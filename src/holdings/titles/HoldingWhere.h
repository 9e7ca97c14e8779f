#pragma once

#include "data/sets/CustomWhere.h"

// Base of the book and journal condition builders, with the clause shapes both use.
class THoldingWhere : public TCustomWhere
{
    Q_OBJECT

public:
    // A text condition matched anywhere inside the column(s): each "?" of `sql` binds the escaped
    // text between "%"; the fragment writes its own "escape '!'" after each "like ?".
    static TWhereClause Contains(const QString& field, const QString& sql, int size = 50);
    // The keyword: the text inside any of the title table's keyword columns (TitleKeywordColumns). On
    // a server a keyword of three characters or more is asked in the form its trigram indexes serve
    // (the same case-insensitive match); a shorter one has no trigram to look up and stays as it is.
    static TWhereClause Keyword(const QString& field, const QString& table);
    // A price bound: the value as the operator sees it, rounded to whole cents (12.345 -> 12.35).
    static TWhereClause Price(const QString& field, const QString& sql);
    // A text-with-like fragment for one column: "<column> like ? escape '!'".
    static QString Like(const QString& column);

protected:
    explicit THoldingWhere(QList<TWhereClause> clauses);
};
