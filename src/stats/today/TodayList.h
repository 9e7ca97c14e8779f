#pragma once

#include "data/sets/CustomWhere.h"

#include <QDate>
#include <functional>
#include <memory>

class TSqlSet;

// The fifteen today lists.
enum class TTodayKind {
    BookLoan,
    JourLoan,
    BookReturn,
    JourReturn,
    BookOff,
    JourOff,
    BookAdd,
    JourAdd,
    ReaderAdd,
    BookOver,
    JourOver,
    BookOver3,
    JourOver3,
    FineQuery,
    Charge,
};

// One today list: what happened, or falls due, on one day. It has no statement of its own: it is the
// list of the part that owns the rows (loans, write-offs, titles, readers, fines, top-ups) with that
// list's own condition row filled with the day.
class TTodayList
{
public:
    explicit TTodayList(TTodayKind kind);
    ~TTodayList();
    TTodayList(const TTodayList&) = delete;
    TTodayList& operator=(const TTodayList&) = delete;

    TTodayKind Kind() const { return m_kind; }
    // The owning list, its rows and its condition row.
    TSqlSet* List() const { return m_list.get(); }
    TLwDataSet* DataSet() const;
    TCustomWhere* Where() const { return m_where; }

    // Lists the day `day` (its date only): the conditions are set afresh and the list searches. A
    // failing statement tells the operator and raises EAbort.
    void Compute(const QDate& day);

private:
    TTodayKind m_kind;
    std::unique_ptr<TSqlSet> m_list;
    TCustomWhere* m_where = nullptr;
    std::function<void()> m_search;
};
