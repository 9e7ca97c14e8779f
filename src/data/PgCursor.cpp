#include "data/PgCursor.h"

#include <QtSql/QSqlField>
#include <QtSql/QSqlRecord>
#include <QtSql/QSqlResult>
#include <charconv>
#include <libpq-fe.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The server's type numbers that are read here; they are fixed in every server release.
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid TextOid = 25;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
constexpr Oid DateOid = 1082;
constexpr Oid TimestampOid = 1114;
constexpr Oid NumericOid = 1700;

// The longest number text read here. The shortest exact text of any double fits; a longer one (a
// numeric of many digits) may not fit a double at all, and is left to the driver, which says so.
constexpr int LongestNumber = 24;

PGresult* resultOf(const QSqlQuery& query)
{
    const QSqlResult* result = query.result();
    const QVariant handle = result ? result->handle() : QVariant();
    // the driver declares the type by its typedef; Qt names it by the struct behind it
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_result*") != 0 && qstrcmp(handle.typeName(), "PGresult*") != 0))
        return nullptr;
    return *static_cast<PGresult* const*>(handle.constData());
}

class TPgCursor final : public TRowCursor
{
public:
    TPgCursor(QSqlQuery query, PGresult* result)
        : m_query(std::move(query)), m_record(m_query.record()), m_result(result), m_rows(PQntuples(result))
    {
        // How each column's cells are read, as the driver would type them.
        const bool numericAsDouble = m_query.numericalPrecisionPolicy() == QSql::LowPrecisionDouble;
        m_kinds.reserve(size_t(m_record.count()));
        for (int column = 0; column < m_record.count(); ++column) {
            const Oid type = PQftype(result, column);
            const int driverType = m_record.field(column).metaType().id();
            TCell kind = TCell::Other;
            if (type == Int8Oid || type == Int2Oid || type == Int4Oid)
                kind = TCell::Integer;
            else if (type == Float4Oid || type == Float8Oid || (type == NumericOid && numericAsDouble))
                kind = TCell::Real;
            else if (type == DateOid || type == TimestampOid)
                kind = TCell::Date;
            else if (driverType == QMetaType::QString)
                kind = TCell::Text;
            m_kinds.push_back(kind);
        }
    }

    int ColumnCount() const override { return m_record.count(); }
    QString ColumnName(int column) const override { return m_record.fieldName(column); }
    QMetaType ColumnType(int column) const override { return m_record.field(column).metaType(); }
    qsizetype Size() const override { return m_rows; }
    bool Next() override
    {
        if (m_row + 1 >= m_rows) {
            m_row = m_rows;
            return false;
        }
        ++m_row;
        return true;
    }
    TCell Kind(int column) const override
    {
        if (PQgetisnull(m_result, m_row, column))
            return TCell::Null;
        const TCell kind = m_kinds[size_t(column)];
        const char* text = PQgetvalue(m_result, m_row, column);
        switch (kind) {
        case TCell::Real: {
            // NaN and the infinities are words, and a long numeric may not fit: the driver reads those
            const char first = text[text[0] == '-' ? 1 : 0];
            if (first < '0' || first > '9' || PQgetlength(m_result, m_row, column) > LongestNumber)
                return TCell::Other;
            return kind;
        }
        case TCell::Text:
            // the driver drops a leading byte-order mark; keep its reading of such a text
            if (qstrncmp(text, "\xEF\xBB\xBF", 3) == 0)
                return TCell::Other;
            return kind;
        default:
            return kind;
        }
    }
    qint64 Integer(int column) const override
    {
        qint64 value = 0;
        const QByteArrayView text = Utf8(column);
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    double Real(int column) const override
    {
        double value = 0;
        const QByteArrayView text = Utf8(column);
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    QByteArrayView Utf8(int column) const override
    {
        return QByteArrayView(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }
    QVariant Value(int column) const override
    {
        if (m_query.at() != m_row)
            m_query.seek(m_row);
        return m_query.value(column);
    }

private:
    mutable QSqlQuery m_query; // owns the result
    QSqlRecord m_record;
    PGresult* m_result;
    int m_rows;
    int m_row = -1;
    std::vector<TCell> m_kinds;
};

} // namespace

namespace PgRows {

bool SharesLibrary(const QSqlDatabase& connection)
{
    QSqlQuery probe(connection);
    probe.setForwardOnly(false);
    if (!probe.exec(u"select 12345::int4 as a, 'quorin'::text as b union all select 67890, 'x'"_s))
        return false;
    PGresult* result = resultOf(probe);
    return result && PQntuples(result) == 2 && PQnfields(result) == 2 && PQftype(result, 0) == Int4Oid &&
           PQftype(result, 1) == TextOid && qstrcmp(PQfname(result, 1), "b") == 0 &&
           qstrcmp(PQgetvalue(result, 0, 0), "12345") == 0 && PQgetlength(result, 1, 1) == 1 &&
           qstrcmp(PQgetvalue(result, 1, 1), "x") == 0;
}

std::unique_ptr<TRowCursor> Rows(QSqlQuery query)
{
    if (PGresult* result = query.isForwardOnly() ? nullptr : resultOf(query))
        return std::make_unique<TPgCursor>(std::move(query), result);
    return std::make_unique<TQueryCursor>(std::move(query));
}

} // namespace PgRows
