#pragma once

#include <QStringList>

// How much the data clearing removes.
enum class TClearRange {
    // Circulation records only: loans, write-offs, fines and top-ups; every copy back on the shelf.
    Circulation,
    // The above and the books, journals, readers with their photos, and publishers.
    Everything,
};

// Clears a range of the library's records in one transaction, leaving the remaining data
// consistent: what no loan or write-off explains any more is reset with it.
class TDataClearing
{
public:
    // The tables whose rows the range deletes, in the order they are deleted.
    static QStringList Tables(TClearRange range);
    // Raises EDatabaseError (nothing changed) when a statement fails.
    static void Clear(TClearRange range);
};
