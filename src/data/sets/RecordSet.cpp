/*
 * Adds a requery and client-side deletes to TSqlSet, and keeps one process-wide scratch record
 * set.
 */
#include "data/sets/RecordSet.h"

TRecordSet::TRecordSet(QObject* /*owner*/) : QObject(nullptr) {}

void TRecordSet::Requery()
{
    if (Active())
        reopen();
}

void TRecordSet::DeleteCurrent()
{
    if (Active() && !DataSet()->IsEmpty())
        DataSet()->Delete();
}

void TRecordSet::DeleteAll()
{
    if (!Active())
        return;
    // The views stay frozen through the loop, so they reset once rather than once per deleted row.
    DataSet()->DisableControls();
    while (!DataSet()->IsEmpty()) {
        DataSet()->First();
        DataSet()->Delete();
    }
    DataSet()->EnableControls();
}

TRecordSet& SharedRecordSet()
{
    static TRecordSet shared;
    return shared;
}
