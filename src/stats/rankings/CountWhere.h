#pragma once

#include "data/sets/CustomWhere.h"

// The conditions of the loan rankings: the first and the last loan day counted (whole days, either
// may be empty) and how many of the highest counts to read (empty: all of them).
class TCountWhere : public TCustomWhere
{
    Q_OBJECT

public:
    TCountWhere();

    // The two loan-day bounds every statistic over loans shares: Bizdate1 and Bizdate2 on l.LoanDate.
    static QList<TWhereClause> LoanDateClauses();

    // The row limit; 0 for none.
    int Tops() const;
};
