/*
 * Runs a select directly on the sqlite3 handle inside a Qt SQLite connection. SharesLibrary tells
 * whether the driver uses the same SQLite library this file calls. Open prepares the statement,
 * checks the placeholder count and binds each value as the Qt driver would. It returns a
 * TSqliteCursor that owns the statement and finalizes it when destroyed. The cursor moves with
 * Next and reads the current row through the engine's column calls, with Value and ColumnType
 * following the Qt driver's conversions.
 */
#include "data/SqliteCursor.h"

#include "data/DbError.h"

#include <QDateTime>
#include <QTime>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlQuery>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Null when there is no driver or its handle is not typed "sqlite3*"; checking the type name keeps
// another driver's handle from being read as a sqlite3 pointer.
sqlite3* handleOf(const QSqlDatabase& connection)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The engine's text for the last failed call on db; callers read it right after the failure.
QString messageOf(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db)).trimmed();
}

class TSqliteCursor final : public TRowCursor
{
public:
    TSqliteCursor(sqlite3* db, sqlite3_stmt* statement, QString shownSql)
        : m_db(db), m_statement(statement), m_sql(std::move(shownSql))
    {
    }
    // The destructor finalizes the statement, so copying is deleted: two copies would finalize it
    // twice.
    ~TSqliteCursor() override { sqlite3_finalize(m_statement); }
    TSqliteCursor(const TSqliteCursor&) = delete;
    TSqliteCursor& operator=(const TSqliteCursor&) = delete;

    int ColumnCount() const override { return sqlite3_column_count(m_statement); }
    QString ColumnName(int column) const override
    {
        return QString::fromUtf8(sqlite3_column_name(m_statement, column));
    }
    QMetaType ColumnType(int column) const override
    {
        // as the Qt driver types a column: by its declared type, else by the first row
        const QString declared = QString::fromUtf8(sqlite3_column_decltype(m_statement, column)).toLower();
        // Declared types are compared whole after lowercasing: "INTEGER" gives int, but "BIGINT"
        // or "VARCHAR(20)" falls through to QString below; only numeric matches by prefix, so
        // "NUMERIC(10,2)" gives double.
        if (declared == "integer"_L1 || declared == "int"_L1)
            return QMetaType::fromType<int>();
        if (declared == "double"_L1 || declared == "float"_L1 || declared == "real"_L1 ||
            declared.startsWith("numeric"_L1))
            return QMetaType::fromType<double>();
        if (declared == "blob"_L1)
            return QMetaType::fromType<QByteArray>();
        if (declared == "boolean"_L1 || declared == "bool"_L1)
            return QMetaType::fromType<bool>();
        if (!declared.isEmpty())
            return QMetaType::fromType<QString>();
        // an expression has no declared type: the driver goes by what the first row holds
        if (!m_onRow)
            return QMetaType();
        // Reached only while Next is on a row, so the type is that row's storage class; an integer
        // then gives qlonglong, wider than a declared integer column's int.
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QMetaType::fromType<qlonglong>();
        case SQLITE_FLOAT:
            return QMetaType::fromType<double>();
        case SQLITE_BLOB:
            return QMetaType::fromType<QByteArray>();
        case SQLITE_TEXT:
            return QMetaType::fromType<QString>();
        default:
            return QMetaType();
        }
    }
    // m_done keeps every call after the end or an error from stepping the statement again; m_onRow
    // tells ColumnType whether a row is there.
    bool Next() override
    {
        if (m_done)
            return false;
        const int rc = sqlite3_step(m_statement);
        m_onRow = rc == SQLITE_ROW;
        if (m_onRow)
            return true;
        m_done = true;
        // Any result but ROW or DONE is an engine failure; m_done is already set, so later calls
        // return false.
        if (rc != SQLITE_DONE)
            throw EDatabaseError(messageOf(m_db), m_sql);
        return false;
    }
    // The storage class belongs to each cell and can change from row to row; blobs give Other, and
    // Date is never returned here.
    TCell Kind(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return TCell::Null;
        case SQLITE_INTEGER:
            return TCell::Integer;
        case SQLITE_FLOAT:
            return TCell::Real;
        case SQLITE_TEXT:
            return TCell::Text;
        default:
            return TCell::Other;
        }
    }
    qint64 Integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    double Real(int column) const override { return sqlite3_column_double(m_statement, column); }
    // The view points into memory the engine owns for this row; the text is fetched before the
    // byte count, so the count is that of the UTF-8 form.
    QByteArrayView Utf8(int column) const override
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
    }
    QVariant Value(int column) const override
    {
        // what the Qt driver makes of each storage class
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            // NULL becomes a null QVariant typed QString, not an invalid one.
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                                       sqlite3_column_bytes(m_statement, column)));
        default:
            return QVariant(QString::fromUtf8(Utf8(column)));
        }
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    QString m_sql;
    bool m_done = false;
    bool m_onRow = false;
};

// The length is in bytes, two per UTF-16 unit; SQLITE_TRANSIENT makes the engine copy the text,
// which is a temporary in every call below.
int bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

// Binds one value as the Qt driver does: flags and whole numbers as integers, dates in ISO form, any
// other value as its text.
int bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    // UInt is bound as 64 bits, so a value above INT_MAX, say 4000000000, stays positive.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QDateTime:
        return bindText(statement, index, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(statement, index, value.toTime().toString(u"hh:mm:ss.zzz"_s));
    default:
        return bindText(statement, index, value.toString());
    }
}

} // namespace

namespace SqliteRows {

bool SharesLibrary(const QSqlDatabase& connection)
{
    if (!handleOf(connection))
        return false;
    // The same library answers with the same source: the driver's engine is asked through SQL, ours
    // directly.
    QSqlQuery probe(connection);
    if (!probe.exec(u"select sqlite_source_id()"_s) || !probe.next())
        return false;
    return probe.value(0).toString() == QString::fromLatin1(sqlite3_sourceid());
}

std::unique_ptr<TRowCursor> Open(const QSqlDatabase& connection, const QString& sql, const QVariantList& values,
                                 const QString& shownSql)
{
    sqlite3* db = handleOf(connection);
    if (!db)
        throw EDatabaseError(u"数据库没有连接."_s, shownSql);
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in sql is compiled; with no tail pointer, any text after it is
    // ignored.
    if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * sizeof(char16_t)), &statement, nullptr) != SQLITE_OK)
        throw EDatabaseError(messageOf(db), shownSql);
    if (!statement) // nothing but a comment or blanks
        throw EDatabaseError(u"语句是空的."_s, shownSql);
    // The cursor takes the statement before binding, so a throw from the count check or from a
    // bind still finalizes it.
    auto cursor = std::make_unique<TSqliteCursor>(db, statement, shownSql);
    const int expected = sqlite3_bind_parameter_count(statement);
    // Example: "select * from t where a=? and b=?" with one value gives expected 2 against 1, and
    // the message names both counts.
    if (expected != values.size())
        throw EDatabaseError(u"参数个数不符: 语句有 %1 个, 给了 %2 个."_s.arg(expected).arg(values.size()), shownSql);
    for (int i = 0; i < values.size(); ++i)
        if (bind(statement, i + 1, values.at(i)) != SQLITE_OK)
            throw EDatabaseError(messageOf(db), shownSql);
    return cursor;
}

} // namespace SqliteRows
