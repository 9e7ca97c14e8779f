/*
 * Holds one print request's data sets, variables and loaded template, and runs the table report
 * statements that create, rename, delete and store templates. Data sets and variables must be
 * added before LoadTemplate, because built-in templates are made from "d0" and "d1" as they stand
 * at that moment. Prepare then lays out a document over both. The static methods stand alone: they
 * write the template through TTemplateXml and pass the bytes to the database as a stream
 * parameter.
 */
#include "reports/printing/Rep.h"

#include "data/Database.h"
#include "data/Notifier.h"
#include "data/Transaction.h"
#include "reports/engine/ReportDocument.h"
#include "reports/model/BuiltinTemplates.h"
#include "reports/model/TemplateXml.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

TRep::TRep() = default;

TRep::~TRep() = default;

QString TRep::EmptyTitleText()
{
    return u"报表名称不能为空, 请输入报表名称."_s;
}

QString TRep::GoneText()
{
    return u"该打印样式已不存在, 可能已被其他工作站删除."_s;
}

void TRep::AddVariable(const QString& name, const QString& value)
{
    m_data.AddVariable(name, value);
}

void TRep::AddDataSet(const QString& name, const TLwDataSet* set)
{
    m_data.AddDataSet(name, set);
}

void TRep::AddDataSets(const QList<TLwDataSet*>& sets)
{
    for (qsizetype i = 0; i < sets.size(); ++i)
        AddDataSet(u"d%1"_s.arg(i), sets.at(i));
}

void TRep::LoadTemplate(int id)
{
    // Reset first, so an id without a row leaves an empty template and an empty stored title, not
    // the previous ones.
    m_template = TReportTemplate();
    m_tag = id;
    m_readable = true;
    m_storedTitle.clear();
    // Read before the branch, since both the built-in case and the fallback below build from them.
    const TLwDataSet* master = m_data.DataSet(u"d0"_s);
    const TLwDataSet* conditions = m_data.DataSet(u"d1"_s);
    if (TBuiltinTemplates::IsBuiltin(id)) {
        m_template = TBuiltinTemplates::Make(id, master, conditions);
        return;
    }
    QSqlQuery query = Database().Select(u"select * from report where Id=:Id"_s, {MakeParam(u"Id"_s, id)});
    if (!query.next())
        return;
    m_groupId = query.value(u"GrpId"_s).toInt();
    const QByteArray document = query.value(u"Fr3File"_s).toByteArray();
    const QString title = query.value(u"Title"_s).toString();
    m_storedTitle = title;
    QString reason;
    // An empty Fr3File skips reading and keeps the reset, empty template, which then gets the
    // row's title.
    if (!document.isEmpty() && !TTemplateXml::Read(document, m_template, &reason)) {
        Notifier().Warning(u"打印样式 \"%1\" 无法使用: %2\r\n本次改用内置的通用列表样式打印."_s.arg(title, reason));
        m_readable = false;
        // The fallback keeps the built-in template's own title, and m_readable tells the designer
        // that the stored document was not loaded.
        m_template = TBuiltinTemplates::Make(TBuiltinTemplates::ListId, master, conditions);
        return;
    }
    // the name the operator chose in the list is the report's name
    m_template.Title = title;
}

std::unique_ptr<TReportDocument> TRep::Prepare() const
{
    // The caller owns the document; it reads m_data by reference, so this object has to outlive
    // it.
    auto document = std::make_unique<TReportDocument>(m_template, m_data);
    document->Prepare();
    return document;
}

void TRep::Preview(int id)
{
    LoadTemplate(id);
}

void TRep::Design(int id)
{
    LoadTemplate(id);
}

int TRep::NewTemplate(const QString& title, int groupId)
{
    // Whitespace-only titles are refused as well, but an accepted title is stored untrimmed.
    if (title.trimmed().isEmpty()) {
        Notifier().Warning(EmptyTitleText());
        return 0;
    }
    TDatabase& db = Database();
    // the highest Id + 1 under the table's lock, so two workstations adding at once queue up
    TTransaction transaction(db);
    // The Id is taken and the row inserted within the same transaction, so the Id is not reused
    // before the commit.
    const int id = db.NextId(u"report"_s);
    db.ExecSQL(u"insert into report(Id,GrpId,Title)values(:Id,:GroupId,:Title)"_s,
               {MakeParam(u"Id"_s, id), MakeParam(u"GroupId"_s, groupId), MakeParam(u"Title"_s, title)});
    transaction.Commit();
    return id;
}

bool TRep::DeleteTemplate(int id)
{
    // The statement must affect exactly one row; 0 means the row is gone, and the operator is told
    // so.
    if (Database().ExecSQL(u"delete from report where Id=:Id"_s, {MakeParam(u"Id"_s, id)}) == 1)
        return true;
    Notifier().Warning(GoneText());
    return false;
}

bool TRep::RenameTemplate(int id, const QString& title)
{
    if (title.trimmed().isEmpty()) {
        Notifier().Warning(EmptyTitleText());
        return false;
    }
    if (Database().ExecSQL(u"update report set Title=:Title where Id=:Id"_s,
                           {MakeParam(u"Title"_s, title), MakeParam(u"Id"_s, id)}) == 1)
        return true;
    Notifier().Warning(GoneText());
    return false;
}

bool TRep::SaveTemplate(int id, const TReportTemplate& report)
{
    // The XML is built before the transaction; the buffer reads those bytes, so both must live
    // until ExecSQL has read the stream.
    QByteArray bytes = TTemplateXml::Write(report);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TDatabase& db = Database();
    TTransaction transaction(db);
    // The existence check runs inside the same transaction; finish releases the select before the
    // update runs on the same connection.
    QSqlQuery exists = db.Select(u"select 1 from report where Id=:Id"_s, {MakeParam(u"Id"_s, id)});
    const bool found = exists.next();
    exists.finish();
    // Returns without Commit, so no row is created for a missing Id.
    if (!found)
        return false;
    db.ExecSQL(u"update report set Fr3File=:Fr3File where Id=:Id"_s, {MakeParam(u"Id"_s, id)},
               {TxDBParameter{u"Fr3File"_s, &stream}});
    transaction.Commit();
    return true;
}

int TRep::SaveAsNewTemplate(const QString& title, int groupId, const TReportTemplate& report)
{
    QByteArray bytes = TTemplateXml::Write(report);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TDatabase& db = Database();
    TTransaction transaction(db);
    // The Id, the title and the document go in with a single insert, so the new row never exists
    // without its document.
    const int id = db.NextId(u"report"_s);
    db.ExecSQL(u"insert into report(Id,GrpId,Title,Fr3File)values(:Id,:GroupId,:Title,:Fr3File)"_s,
               {MakeParam(u"Id"_s, id), MakeParam(u"GroupId"_s, groupId), MakeParam(u"Title"_s, title)},
               {TxDBParameter{u"Fr3File"_s, &stream}});
    transaction.Commit();
    return id;
}
