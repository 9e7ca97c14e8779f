/*
 * Declares the conditions a journal search can use, each pairing a key with an SQL fragment over
 * the title columns (alias b) and its class columns (alias a), and hands the whole list to
 * THoldingWhere in one step when a TJournalWhere is built.
 */
#include "holdings/titles/JournalWhere.h"

using namespace Qt::StringLiterals;

namespace {

// Range keys come in pairs, 1 as the lower bound and 2 as the upper; the date's upper bound is
// strict while prices and counts include theirs. The total has no column of its own, so it is
// summed from the three counts.
QList<TWhereClause> journalClauses()
{
    using C = TWhereClause;
    // Shorthand for THoldingWhere::Like, applied to each column that a Contains condition
    // searches.
    const auto like = &THoldingWhere::Like;
    return {
        C::Integer(u"Id"_s, u"b.Id=?"_s),
        C::Integer(u"CataId"_s, u"b.CataId=?"_s),
        // The subtree as the set of its classes' ids: the engine finds the classes by code and then the
        // titles by class, instead of reading every title through the join to test its class's code.
        C::ClassCode(u"CataCode"_s, u"b.CataId in (select Id from catalogs where Code like ? escape '!')"_s,
                     u"(a.Id is null)"_s),
        C::Text(u"Code"_s, u"b.Code=?"_s),
        THoldingWhere::Contains(u"Name"_s, like(u"b.Name"_s)),
        C::Text(u"ISSN"_s, u"b.ISSN=?"_s),
        C::Text(u"Ping"_s, u"b.Ping=?"_s),
        C::Text(u"Location"_s, u"b.Location=?"_s),
        THoldingWhere::Contains(u"Editor"_s, like(u"b.Editor"_s)),
        C::Text(u"CataMark"_s, u"a.Mark=?"_s),
        THoldingWhere::Contains(u"CataName"_s, like(u"a.Name"_s)),
        THoldingWhere::Contains(u"Pubperiod"_s, like(u"b.Pubperiod"_s)),
        THoldingWhere::Contains(u"Publisher"_s, like(u"b.Publisher"_s)),
        C::Text(u"Kai"_s, u"b.Kai=?"_s),
        THoldingWhere::Contains(u"TotalNo"_s, like(u"b.TotalNo"_s)),
        THoldingWhere::Contains(u"YearNo"_s, like(u"b.YearNo"_s)),
        THoldingWhere::Contains(u"Lang"_s, like(u"b.Lang"_s)),
        C::DateFrom(u"Getdate1"_s, u"b.Getdate>=?"_s),
        C::DateTo(u"Getdate2"_s, u"b.Getdate<?"_s),
        THoldingWhere::Price(u"Price1"_s, u"b.Price>=?"_s),
        THoldingWhere::Price(u"Price2"_s, u"b.Price<=?"_s),
        C::Integer(u"QtyTotal1"_s, u"b.QtyLib+b.QtyLoan+b.QtyOff>=?"_s),
        C::Integer(u"QtyTotal2"_s, u"b.QtyLib+b.QtyLoan+b.QtyOff<=?"_s),
        C::Integer(u"QtyLoan1"_s, u"b.QtyLoan>=?"_s),
        C::Integer(u"QtyLoan2"_s, u"b.QtyLoan<=?"_s),
        C::Integer(u"QtyOff1"_s, u"b.QtyOff>=?"_s),
        C::Integer(u"QtyOff2"_s, u"b.QtyOff<=?"_s),
        C::Integer(u"QtyLib1"_s, u"b.QtyLib>=?"_s),
        C::Integer(u"QtyLib2"_s, u"b.QtyLib<=?"_s),
        C::Integer(u"TimesLoan1"_s, u"b.TimesLoan>=?"_s),
        C::Integer(u"TimesLoan2"_s, u"b.TimesLoan<=?"_s),
        THoldingWhere::Keyword(u"Keyword"_s, u"journals"_s),
    };
}

} // namespace

// Each instance builds its own copy of the list, so no state is shared between searches.
TJournalWhere::TJournalWhere() : THoldingWhere(journalClauses()) {}
