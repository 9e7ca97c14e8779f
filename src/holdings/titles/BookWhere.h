#pragma once

#include "holdings/titles/HoldingWhere.h"

// The conditions of a book search, in the order the search applies them.
class TBookWhere : public THoldingWhere
{
    Q_OBJECT

public:
    TBookWhere();
};
