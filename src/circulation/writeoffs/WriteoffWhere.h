#pragma once

#include "circulation/desk/Circulation.h"
#include "data/sets/CustomWhere.h"

// The conditions of the write-off queries: one condition row shared by the book and the journal
// query, built in the order the chosen query checks them. Each condition binds its value.
class TWriteoffWhere : public TCustomWhere
{
    Q_OBJECT

public:
    TWriteoffWhere();

    // The " where ..." text and its values for the book or the journal query.
    TSearchText BuildFor(Circulation::TItemKind kind) const;
};
