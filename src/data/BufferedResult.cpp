/*
 * Copies every row of an active select into memory and returns a new QSqlQuery that reads from
 * that copy. The original statement is then free to run again. Fetch calls only move the position,
 * and data reads the value at that position from the stored rows. reset refuses to run anything.
 */
#include "data/BufferedResult.h"

#include <QtSql/QSqlDriver>
#include <QtSql/QSqlQuery>

TBufferedResult::TBufferedResult(const QSqlDriver* driver)
    : QSqlResult(driver)
{
}

QSqlQuery TBufferedResult::CopyOf(QSqlQuery& query)
{
    auto* result = new TBufferedResult(query.driver());
    result->setQuery(query.lastQuery());
    result->m_record = query.record();
    // Values are cleared so that record() returns only column names and types.
    result->m_record.clearValues();
    const int columns = result->m_record.count();
    // When the driver cannot tell the size it reports -1, and the list grows without reserving.
    if (const int size = query.size(); size > 0)
        result->m_rows.reserve(size);
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(query.value(c));
        result->m_rows.append(std::move(row));
    }
    result->setSelect(true);
    result->setActive(true);
    // Placed before the first row, so the caller's first next() lands on row 0.
    result->setAt(QSql::BeforeFirstRow);
    return QSqlQuery(result);
}

QVariant TBufferedResult::data(int field)
{
    // Any position or field out of range gives an invalid QVariant, which isNull then reports as
    // null.
    if (at() < 0 || at() >= m_rows.size() || field < 0 || field >= m_record.count())
        return QVariant();
    return m_rows.at(at()).at(field);
}

bool TBufferedResult::isNull(int field)
{
    return data(field).isNull();
}

bool TBufferedResult::reset(const QString&)
{
    // the rows are a copy: there is nothing to run
    return false;
}

bool TBufferedResult::fetch(int index)
{
    if (index < 0 || index >= m_rows.size())
        return false;
    setAt(index);
    return true;
}

bool TBufferedResult::fetchFirst()
{
    return fetch(0);
}

bool TBufferedResult::fetchLast()
{
    return fetch(int(m_rows.size()) - 1);
}

int TBufferedResult::size()
{
    return int(m_rows.size());
}

int TBufferedResult::numRowsAffected()
{
    return -1;
}

QSqlRecord TBufferedResult::record() const
{
    return m_record;
}
