/*
 * Fills one list of events on a chosen day: loans, returns, write-offs, overdue loans, new books,
 * journals or readers, fines or charges. The constructor creates the list class for the kind
 * through own. own keeps a pointer to that list's condition set in m_where and a call to its
 * Search in m_search. Compute clears those conditions, sets a day range from daysOf and, for
 * overdue kinds, the open-loan flags, then runs the search.
 */
#include "stats/today/TodayList.h"

#include "circulation/deposits/ChargeSet.h"
#include "circulation/fines/FineQuery.h"
#include "circulation/queries/LoanQuery.h"
#include "circulation/writeoffs/WriteoffQuery.h"
#include "holdings/readers/ReaderSet.h"
#include "holdings/titles/BookSet.h"
#include "holdings/titles/JournalSet.h"

using namespace Qt::StringLiterals;

namespace {

// The pair of day conditions each list fills, and how many days after the first its second lies.
struct TDays
{
    QString First;
    QString Last;
    // With Span 0, both ends fall on the same day.
    int Span = 0;
    bool OpenOnly = false; // only loans neither returned nor written off
};

TDays daysOf(TTodayKind kind)
{
    switch (kind) {
    case TTodayKind::BookLoan:
    case TTodayKind::JourLoan:
        return {u"LoanDate1"_s, u"LoanDate2"_s};
    case TTodayKind::BookReturn:
    case TTodayKind::JourReturn:
        return {u"ReturnDate1"_s, u"ReturnDate2"_s};
    case TTodayKind::BookOff:
    case TTodayKind::JourOff:
        return {u"Offdate1"_s, u"Offdate2"_s};
    case TTodayKind::BookAdd:
    case TTodayKind::JourAdd:
        return {u"Getdate1"_s, u"Getdate2"_s};
    case TTodayKind::ReaderAdd:
        return {u"Adddate1"_s, u"Adddate2"_s};
    case TTodayKind::BookOver:
    case TTodayKind::JourOver:
        return {u"ShldretDate1"_s, u"ShldretDate2"_s, 0, true};
    // "within three days" is the day and the three after it: four calendar days, both ends whole
    case TTodayKind::BookOver3:
    case TTodayKind::JourOver3:
        return {u"ShldretDate1"_s, u"ShldretDate2"_s, 3, true};
    case TTodayKind::FineQuery:
        return {u"Finedate1"_s, u"Finedate2"_s};
    case TTodayKind::Charge:
        break;
    }
    return {u"Chardate1"_s, u"Chardate2"_s};
}

template <typename L>
std::unique_ptr<TSqlSet> own(std::unique_ptr<L> list, TCustomWhere*& where, std::function<void()>& search)
{
    // TReaderSet hands out its conditions as a reference and the other lists as a pointer; if
    // constexpr picks the matching form. The search call keeps the raw pointer, which stays valid
    // as long as m_list owns the list.
    L* raw = list.get();
    if constexpr (std::is_same_v<L, TReaderSet>)
        where = &raw->Where();
    else
        where = raw->Where();
    search = [raw] { raw->Search(); };
    // The list is returned as its TSqlSet base, and ownership moves to m_list.
    return list;
}

} // namespace

TTodayList::TTodayList(TTodayKind kind) : m_kind(kind)
{
    switch (kind) {
    case TTodayKind::BookLoan:
    case TTodayKind::BookReturn:
    case TTodayKind::BookOver:
    case TTodayKind::BookOver3:
        m_list = own(std::make_unique<TBookLoanQuery>(), m_where, m_search);
        break;
    case TTodayKind::JourLoan:
    case TTodayKind::JourReturn:
    case TTodayKind::JourOver:
    case TTodayKind::JourOver3:
        m_list = own(std::make_unique<TJourLoanQuery>(), m_where, m_search);
        break;
    case TTodayKind::BookOff:
        m_list = own(std::make_unique<TBookOffQuery>(), m_where, m_search);
        break;
    case TTodayKind::JourOff:
        m_list = own(std::make_unique<TJouroffQuery>(), m_where, m_search);
        break;
    case TTodayKind::BookAdd:
        m_list = own(std::make_unique<TBookSet>(), m_where, m_search);
        break;
    case TTodayKind::JourAdd:
        m_list = own(std::make_unique<TJournalSet>(), m_where, m_search);
        break;
    case TTodayKind::ReaderAdd:
        m_list = own(std::make_unique<TReaderSet>(), m_where, m_search);
        break;
    case TTodayKind::FineQuery:
        m_list = own(std::make_unique<TFineQuery>(), m_where, m_search);
        break;
    case TTodayKind::Charge:
        m_list = own(std::make_unique<TChargeSet>(), m_where, m_search);
        break;
    }
}

TTodayList::~TTodayList() = default;

TLwDataSet* TTodayList::DataSet() const
{
    return m_list->DataSet();
}

void TTodayList::Compute(const QDate& day)
{
    const TDays days = daysOf(m_kind);
    // Clearing first drops conditions left from an earlier day, or set anywhere else, so only the
    // day range and flags below apply.
    m_where->Clear();
    m_where->SetCondition(days.First, day.startOfDay());
    // Example: for BookOver3 and a day D, the first bound is midnight of D and the second is
    // midnight of D+3. Every other kind gives midnight of D twice.
    m_where->SetCondition(days.Last, day.addDays(days.Span).startOfDay());
    if (days.OpenOnly) {
        m_where->SetCondition(u"IsReturn"_s, false);
        m_where->SetCondition(u"IsWriteoff"_s, false);
    }
    // The search runs with the conditions just set, refilling the list behind DataSet.
    m_search();
}
