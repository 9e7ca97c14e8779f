/*
 * A record set of Id and Title that lists one report group's templates ordered by title, and reads
 * the current row's Id and Title.
 */
#include "reports/printing/RepSet.h"

using namespace Qt::StringLiterals;

TRepSet::TRepSet(QObject* owner) : TRecordSet(owner)
{
    AddField(TFieldType::Integer, u"Id"_s, -1, true, u"Id"_s);
    AddField(TFieldType::WideString, u"Title"_s, 50, true, u"标题"_s);
}

int TRepSet::OpenGroup(int groupId)
{
    return Open(u"select Id,Title from report where GrpId=:GroupId order by Title"_s,
                {MakeParam(u"GroupId"_s, groupId)});
}

int TRepSet::IdField() const
{
    return DataSet()->AsInteger(u"Id"_s);
}

QString TRepSet::TitleField() const
{
    return DataSet()->AsString(u"Title"_s);
}
