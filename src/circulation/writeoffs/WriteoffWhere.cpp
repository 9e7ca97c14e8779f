#include "circulation/writeoffs/WriteoffWhere.h"

#include "holdings/titles/HoldingWhere.h"

using namespace Qt::StringLiterals;
using Circulation::TItemKind;

namespace {

// Every condition field, in the order of the condition row.
QList<TWhereClause> writeoffClauses()
{
    using C = TWhereClause;
    const auto contains = [](const QString& field, const QString& column) {
        return THoldingWhere::Contains(field, THoldingWhere::Like(column));
    };
    return {
        C::DateFrom(u"Offdate1"_s, u"o.Offdate>=?"_s),
        C::DateTo(u"Offdate2"_s, u"o.Offdate<?"_s),
        C::Text(u"Offman"_s, u"o.Offman=?"_s),
        C::Integer(u"ReaderId"_s, u"l.ReaderId=?"_s),
        contains(u"BookCode"_s, u"b.Code"_s),
        contains(u"BookISBN"_s, u"b.ISBN"_s),
        contains(u"BookName"_s, u"b.Name"_s),
        THoldingWhere::Price(u"BookPrice1"_s, u"b.Price>=?"_s),
        THoldingWhere::Price(u"BookPrice2"_s, u"b.Price<=?"_s),
        THoldingWhere::Price(u"Finefund1"_s, u"f.Finefund>=?"_s),
        THoldingWhere::Price(u"Finefund2"_s, u"f.Finefund<=?"_s),
        contains(u"ReaderCode"_s, u"r.Code"_s),
        contains(u"ReaderName"_s, u"r.Name"_s),
        C::Integer(u"ReaderKindId"_s, u"r.KindId=?"_s),
        C::Text(u"ReaderDept"_s, u"r.Dept=?"_s),
        C::Integer(u"FinetypeId"_s, u"f.PaytypeId=?"_s),
        contains(u"Offreason"_s, u"o.Reason"_s),
        contains(u"JourCode"_s, u"b.Code"_s),
        contains(u"JourName"_s, u"b.Name"_s),
        contains(u"JourISSN"_s, u"b.ISSN"_s),
        THoldingWhere::Price(u"JourPrice1"_s, u"b.Price>=?"_s),
        THoldingWhere::Price(u"JourPrice2"_s, u"b.Price<=?"_s),
    };
}

// The checks of each query, by position in the condition row (1-based): the book query skips the
// journal fields and tests the reason before the pay type; the journal query tests its own item
// fields after the reader and then the same rows as the book query.
const QList<int>& checkOrder(TItemKind kind)
{
    static const QList<int> book = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 16};
    static const QList<int> journal = {1, 2, 3, 4, 18, 19, 20, 21, 22, 10, 11, 12, 13, 14, 15, 17, 16};
    return kind == TItemKind::Book ? book : journal;
}

} // namespace

TWriteoffWhere::TWriteoffWhere() : TCustomWhere(writeoffClauses()) {}

TSearchText TWriteoffWhere::BuildFor(TItemKind kind) const
{
    return BuildInOrder(checkOrder(kind));
}
