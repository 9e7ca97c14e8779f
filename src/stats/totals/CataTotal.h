#pragma once

#include "stats/totals/Total.h"

// A total per top-level catalogue class: one row for each class at the top of the catalogue, in the
// catalogue's order, each holding what lies in it and in all the classes below it. Items without a
// class count in no row.
class TCataTotal : public TTotal
{
    Q_OBJECT

public:
    // The top-level class a class code belongs to: the code up to and including its first ".", empty
    // when it has none ("3.21.40." gives "3.").
    static QString TopKey(const QString& code);
    // The three statements Compute runs: the top-level classes, the holdings per class and the loans per
    // class; `dates` holds the loan-day conditions (" and l.LoanDate>=...").
    QStringList Statements(const QString& dates) const;

protected:
    // `items` is "books" or "journals", `itemColumn` the loans column pointing at them.
    TCataTotal(TTotalKind kind, const QString& items, const QString& itemColumn);
    void fill(const QString& dates, const TSearchText& search) override;

private:
    QString m_items;
    QString m_itemColumn;
};

class TBookCataTotal : public TCataTotal
{
    Q_OBJECT

public:
    TBookCataTotal();
};

class TJourCataTotal : public TCataTotal
{
    Q_OBJECT

public:
    TJourCataTotal();
};
