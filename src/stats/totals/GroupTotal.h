#pragma once

#include "stats/totals/Total.h"

// A total grouped by one column of the books, the journals or the readers, built by one statement.
// A group value missing or empty is one group, and values that differ only in letter case are one
// group, so the loans always land on the row of their holdings.
class TGroupTotal : public TTotal
{
    Q_OBJECT

public:
    // Where the groups come from.
    struct TSource
    {
        QString Group;      // the grouped column, as the joins below name it: "b.Location"
        QString Items;      // the items or readers, always called b: "books b"
        QString Joins;      // what the column needs besides: " left join readerskind k on k.Id=b.KindId"
        QString LoanColumn; // the loans column pointing at the items: "BookId"
    };

    // The statement Compute runs, before the loan-day conditions: it ends in "%dates".
    QString BaseSql() const;

protected:
    TGroupTotal(TTotalKind kind, TSource source);
    void fill(const QString& dates, const TSearchText& search) override;

private:
    TSource m_source;
};

class TBookLocationTotal : public TGroupTotal
{
    Q_OBJECT

public:
    TBookLocationTotal();
};

class TBookBindTotal : public TGroupTotal
{
    Q_OBJECT

public:
    TBookBindTotal();
};

class TBookLangTotal : public TGroupTotal
{
    Q_OBJECT

public:
    TBookLangTotal();
};

class TBookKaiTotal : public TGroupTotal
{
    Q_OBJECT

public:
    TBookKaiTotal();
};

class TJourKaiTotal : public TGroupTotal
{
    Q_OBJECT

public:
    TJourKaiTotal();
};

class TJourLangTotal : public TGroupTotal
{
    Q_OBJECT

public:
    TJourLangTotal();
};

class TJourLocationTotal : public TGroupTotal
{
    Q_OBJECT

public:
    TJourLocationTotal();
};

class TReaderDeptTotal : public TGroupTotal
{
    Q_OBJECT

public:
    TReaderDeptTotal();
};

class TReaderKindTotal : public TGroupTotal
{
    Q_OBJECT

public:
    TReaderKindTotal();
};
