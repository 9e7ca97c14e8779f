/*
 * Default row reading goes through Value, converting the driver's QVariant; TQueryCursor reads
 * every cell through the Qt query, and its column names and types come from the record taken once
 * when it is built.
 */
#include "data/RowCursor.h"

#include "data/Database.h"
#include "data/DbError.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlField>

qint64 TRowCursor::Integer(int column) const
{
    return Value(column).toLongLong();
}

double TRowCursor::Real(int column) const
{
    return Value(column).toDouble();
}

// An empty view: this cursor has no raw engine text to hand over.
QByteArrayView TRowCursor::Utf8(int) const
{
    return {};
}

TQueryCursor::TQueryCursor(QSqlQuery query) : m_query(std::move(query)), m_record(m_query.record()) {}

int TQueryCursor::ColumnCount() const
{
    return m_record.count();
}

QString TQueryCursor::ColumnName(int column) const
{
    return m_record.fieldName(column);
}

QMetaType TQueryCursor::ColumnType(int column) const
{
    return m_record.field(column).metaType();
}

qsizetype TQueryCursor::Size() const
{
    // QSqlQuery::size gives -1 when the driver cannot tell the row count in advance.
    return m_query.size();
}

bool TQueryCursor::Next()
{
    if (m_query.next())
        return true;
    // A forward-only SQLite select that stops on an error looks like one that reached its end.
    if (m_query.lastError().isValid())
        throw EDatabaseError(DriverMessage(m_query.lastError()), m_query.lastQuery());
    return false;
}

QVariant TQueryCursor::Value(int column) const
{
    return m_query.value(column);
}
