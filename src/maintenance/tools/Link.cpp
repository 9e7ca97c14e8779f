/*
 * Reads and writes single rows of the link table through named parameters, and lists the table
 * through a record set. TLink's Update and Delete find their row by its Id and count success as
 * exactly one affected row. Insert also needs exactly one row, but it leaves Id to the database.
 * TLinkSet declares the six columns and OpenAll selects them ordered by Id, in the same order as
 * Load's select list.
 */
#include "maintenance/tools/Link.h"

#include "data/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

bool TLink::IsWebLink() const
{
    // the column compares without letter case on both engines; so does the marker
    return lpFile.compare(WebProgram, Qt::CaseInsensitive) == 0;
}

bool TLink::Load(int id)
{
    QSqlQuery query = Database().Select(u"select Id,GroupId,Title,lpFile,lpParameters,Note from link where Id=:Id"_s,
                                        {MakeParam(u"Id"_s, id)});
    // No row returns false with the members unchanged.
    if (!query.next())
        return false;
    const QSqlRecord row = query.record();
    // A second row with the same Id also returns false, and the members stay as they were.
    if (query.next())
        return false;
    Id = row.value(u"Id"_s).toInt();
    GroupId = row.value(u"GroupId"_s).toInt();
    Title = row.value(u"Title"_s).toString();
    lpFile = row.value(u"lpFile"_s).toString();
    lpParameters = row.value(u"lpParameters"_s).toString();
    Note = row.value(u"Note"_s).toString();
    return true;
}

bool TLink::Insert()
{
    // Id is not part of the insert and the shown code does not read the new value back, so this
    // object's Id keeps whatever it held before.
    return Database().ExecSQL(
               u"insert into link(GroupId,Title,lpFile,lpParameters,Note)values(:GroupId,:Title,:lpFile,:lpParameters,:Note)"_s,
               {MakeParam(u"GroupId"_s, GroupId), MakeParam(u"Title"_s, Title), MakeParam(u"lpFile"_s, lpFile),
                MakeParam(u"lpParameters"_s, lpParameters), MakeParam(u"Note"_s, Note)}) == 1;
}

bool TLink::Update()
{
    // A missing Id updates no row, so the call returns false.
    return Database().ExecSQL(u"update link set GroupId=:GroupId,Title=:Title,lpFile=:lpFile,"
                              u"lpParameters=:lpParameters,Note=:Note where Id=:Id"_s,
                              {MakeParam(u"GroupId"_s, GroupId), MakeParam(u"Title"_s, Title),
                               MakeParam(u"lpFile"_s, lpFile), MakeParam(u"lpParameters"_s, lpParameters),
                               MakeParam(u"Note"_s, Note), MakeParam(u"Id"_s, Id)}) == 1;
}

bool TLink::Delete()
{
    // False when no row has this Id, for example one that was already deleted.
    return Database().ExecSQL(u"delete from link where Id=:Id"_s, {MakeParam(u"Id"_s, Id)}) == 1;
}

TLinkSet::TLinkSet(QObject* owner) : TRecordSet(owner)
{
    AddField(TFieldType::Integer, u"Id"_s, -1, false, QString());
    AddField(TFieldType::Integer, u"GroupId"_s, -1, false, QString());
    AddField(TFieldType::String, u"Title"_s, 50, true, u"标题"_s);
    AddField(TFieldType::String, u"lpFile"_s, 255, true, u"文件"_s);
    AddField(TFieldType::String, u"lpParameters"_s, 255, true, u"参数"_s);
    AddField(TFieldType::String, u"Note"_s, 255, true, u"说明"_s);
}

void TLinkSet::OpenAll()
{
    // Ordered by Id, so rows come in the order they were created when the database hands out
    // increasing Ids.
    Open(u"select Id,GroupId,Title,lpFile,lpParameters,Note from link order by Id"_s);
}
