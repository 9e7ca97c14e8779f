/*
 * Takes the loan-date clauses as its conditions and hides every data-set field.
 */
#include "stats/totals/TotalWhere.h"

#include "stats/rankings/CountWhere.h"

TTotalWhere::TTotalWhere() : TCustomWhere(TCountWhere::LoanDateClauses())
{
    for (int field = 0; field < DataSet()->FieldCount(); ++field)
        DataSet()->Field(field).Visible = false;
}
