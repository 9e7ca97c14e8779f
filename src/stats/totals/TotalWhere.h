#pragma once

#include "data/sets/CustomWhere.h"

// The conditions of the classification totals: the first and the last loan day counted (whole days,
// either may be empty). The holdings are always counted as they stand.
class TTotalWhere : public TCustomWhere
{
    Q_OBJECT

public:
    TTotalWhere();
};
