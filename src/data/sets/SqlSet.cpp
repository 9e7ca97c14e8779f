/*
 * TSqlSet owns one TLwDataSet and fills it from a select. Open closes the set, remembers the text
 * and parameters, and loads the cursor. reopen repeats the remembered select while the views are
 * frozen.
 */
#include "data/sets/SqlSet.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/RowCursor.h"
#include "data/Notifier.h"

using namespace Qt::StringLiterals;

TSqlSet::TSqlSet() : m_dataSet(std::make_unique<TLwDataSet>()) {}

TSqlSet::~TSqlSet() = default;

int TSqlSet::Open(const QString& sql, const TDBParameters& params)
{
    m_dataSet->Close();
    // The text and parameters are kept before the select runs, so reopen repeats them even after a
    // failure.
    m_sql = sql;
    m_params = params;
    try {
        const std::unique_ptr<TRowCursor> rows = Database().SelectRows(sql, params);
        m_dataSet->Load(*rows);
    } catch (const EDatabaseError& error) {
        // Only EDatabaseError is caught and reported here; any other exception leaves Open
        // unchanged.
        m_dataSet->Close();
        Notifier().Info(u"SQL语句错误,原文如下:\r\n"_s + sql + u"\r\n\r\n错误提示:\r\n"_s + error.DriverMessage());
        throw EAbort();
    }
    return m_dataSet->RecordCount();
}

void TSqlSet::Close()
{
    m_dataSet->Close();
}

TField& TSqlSet::AddField(TFieldType type, const QString& name, int size, bool visible, const QString& label)
{
    return m_dataSet->AddField(type, name, size, visible, label);
}

QString TSqlSet::JoinField(const QString& field, const QString& separator)
{
    if (!m_dataSet->Active() || m_dataSet->IsEmpty())
        return QString();
    QStringList parts;
    m_dataSet->First();
    while (!m_dataSet->Eof()) {
        parts.append(m_dataSet->AsString(field));
        m_dataSet->Next();
    }
    return parts.join(separator);
}

void TSqlSet::reopen()
{
    m_dataSet->DisableControls();
    try {
        Open(m_sql, m_params);
    } catch (...) {
        // Re-enabling before the rethrow keeps DisableControls and EnableControls paired when Open
        // raises EAbort.
        m_dataSet->EnableControls();
        throw;
    }
    m_dataSet->EnableControls();
}
