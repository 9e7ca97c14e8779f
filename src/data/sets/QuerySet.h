#pragma once

#include "data/sets/SqlSet.h"

// Base of read-only result sets of joins and searches.
class TQuerySet : public TSqlSet
{
public:
    // One result column as a query set declares it.
    struct TQueryColumn
    {
        TFieldType Type;
        const char16_t* Name;
        int Size;              // text width; -1 for other types
        const char16_t* Label; // empty: hidden
        int Width = 0;         // characters shown at first; 0 keeps the default
    };

    TQuerySet();

    // Declared fields of a query show 75 characters wide unless a layout says otherwise.
    TField& AddField(TFieldType type, const QString& name, int size, bool visible, const QString& label) override;
    // Declares `columns` in order: every number with decimals is an amount (two decimals, right
    // aligned) and every date shows as a day.
    void AddColumns(const QList<TQueryColumn>& columns);
    // Reopens and goes back to the row whose `keyField` had the current value; with no key field
    // the first row becomes current.
    void Requery(const QString& keyField = QString());
};
