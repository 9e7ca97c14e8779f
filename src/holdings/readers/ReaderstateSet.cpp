/*
 * Lists the reader states from table readerstate as records: OpenAll runs the query and LoadAll
 * walks it into a list.
 */
#include "holdings/readers/ReaderstateSet.h"

using namespace Qt::StringLiterals;

TReaderstateSet::TReaderstateSet()
{
    AddField(TFieldType::Integer, u"Id"_s, -1, false, QString());
    AddField(TFieldType::WideString, u"Name"_s, 50, true, QString());
}

void TReaderstateSet::OpenAll()
{
    Open(u"select * from readerstate order by Id"_s);
}

RReaderstate TReaderstateSet::AsData() const
{
    return RReaderstate{DataSet()->AsInteger(u"Id"_s), DataSet()->AsString(u"Name"_s)};
}

QList<RReaderstate> TReaderstateSet::LoadAll()
{
    // A local set, released on return; an empty table gives an empty list.
    TReaderstateSet set;
    set.OpenAll();
    QList<RReaderstate> states;
    for (set.DataSet()->First(); !set.DataSet()->Eof(); set.DataSet()->Next())
        states.append(set.AsData());
    return states;
}
