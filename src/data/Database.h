#pragma once

#include "data/DBParameter.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <functional>
#include <memory>

class QSqlError;
class TRowCursor;
struct TParsedSql;

// The engines Quorin runs on. The file provider is the embedded single-seat database; every
// other provider is a database server shared by several workstations.
enum class TEngine
{
    None,
    SQLite,
    PostgreSQL,
};

// The program's one connection and the only place that knows the SQL dialect.
class TDatabase
{
public:
    // Provider names as they appear in connection strings.
    static inline const QString FileProvider = QStringLiteral("QSQLITE");
    static inline const QString ServerProvider = QStringLiteral("QPSQL");

    TDatabase();
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // Closes, sets the string and opens. On failure tells the operator
    // "连接时失败,提示如下:\r\n%s" and returns false.
    bool Connect(const QString& connectionString);
    // The same without the message box; the driver's message lands in `error`. A missing SQLite
    // file is refused unless `createFile` is set (the first start and the "create database" command).
    bool TryConnect(const QString& connectionString, QString* error = nullptr, bool createFile = false);
    bool Connected() const;
    // Closes the connection and lets go of it; the string stays for a later reopen.
    void Release();
    void SetConnected(bool connected);
    QString ConnectionString() const { return m_connectionString; }

    // Runs a statement without result rows and returns the rows affected. Raises EDatabaseError
    // with the driver's message, "\r\n" and the SQL text.
    int ExecSQL(const QString& sql, const TDBParameters& params = {}, const TxDBParameters& blobs = {});
    // The same where no count is needed.
    void Execute(const QString& sql, const TDBParameters& params = {}, const TxDBParameters& blobs = {});
    // Runs a select and returns the executed forward-only query. Raises as ExecSQL.
    QSqlQuery Select(const QString& sql, const TDBParameters& params = {});
    // Runs a select for a caller that reads every row once, in order, as a data set loads. Where the
    // driver shares our library (SQLite's, or the server's libpq) the rows come from the engine's own
    // interface, past the driver's conversions.
    std::unique_ptr<TRowCursor> SelectRows(const QString& sql, const TDBParameters& params = {});
    // Runs a select and reads its first row (an empty record when there is none). The row is read
    // before the call returns, so the prepared statement is kept for the next call as writes are:
    // the saves' locks and single-row reads then cost one round trip on a server, not three.
    QSqlRecord SelectFirst(const QString& sql, const TDBParameters& params = {});
    // Called with every select before it runs (nullptr: none). The plan checks use it to see the very
    // statements the searches run, with their values.
    using TSelectObserver = std::function<void(const QString& sql, const TDBParameters& params)>;
    void SetSelectObserver(TSelectObserver observer) { m_selectObserver = std::move(observer); }

    // The value of a connection-string key as the connection uses it: keys compare without letter case,
    // the first occurrence counts, a quoted value comes back without its quotes. Null without the key.
    QString ConnectionValue(const QString& key) const;
    QString ProviderName() const;
    QString DataSourceName() const;
    bool IsSqlServer() const;
    TEngine Engine() const { return m_engine; }

    // Dialect: a date constant (time dropped), the server's current date and time, the number of
    // days from `earlier` to `later` (fractional), and a row limit appended to a select.
    QString DateLiteral(const QDate& date) const;
    QString DateLiteral(const QDateTime& date) const { return DateLiteral(date.date()); }
    QString NowFunction() const;
    QString DaysBetween(const QString& later, const QString& earlier) const;
    QString LimitClause(int rows) const;

    // Transactions. Nested begins join the outer one; a rollback at any depth rolls the whole
    // transaction back and makes the outer commit fail.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_transDepth > 0; }
    // Asks that the current transaction's commit be verified: on PostgreSQL a token is written inside
    // it, and when the connection breaks while committing (the answer to COMMIT is lost) the program
    // connects again and looks for the token. Found: the commit counts as done. Not found: the commit
    // raises, saying nothing was saved. No new connection: it raises, saying the outcome is unknown
    // (ECommitUnknown). On SQLite a failed commit always leaves nothing, so nothing is written.
    void VerifyCommit();

    // The next identifier of `table` (highest `column` + 1, 1 for an empty table). Must run inside
    // a transaction: the table is locked first so workstations saving at once queue up.
    int NextId(const QString& table, const QString& column = QStringLiteral("Id"));
    // Takes the allocation lock of `table` for the rest of the current transaction.
    void LockTable(const QString& table);

    // Converts a value for binding (dates as "yyyy-MM-dd hh:mm:ss", flags as 0/1 on SQLite).
    QVariant ToDb(const QVariant& value) const;

    QSqlDatabase Connection() const;

private:
    // Binds and runs one statement; raises with the driver's message and the SQL text.
    // `Write`: no rows; `FirstRow`: the caller reads one row at once; both reuse the prepared statement.
    // `OwnRows`: the caller reads the result, so the query is its own and not kept for reuse.
    enum class TRun { Write, FirstRow, OwnRows };
    QSqlQuery execute(const QString& sql, const TDBParameters& params, const TxDBParameters& blobs, TRun run);
    // The checks every statement gets before it runs (an open connection, a live transaction, known
    // parameters, storable text); returns the statement with positional placeholders.
    TParsedSql checkedCall(const QString& sql, const TDBParameters& params, const TxDBParameters& blobs);
    int run(const QString& sql, const TDBParameters& params, const TxDBParameters& blobs);
    void ensureOpen();
    void rawExec(const QString& sql);
    [[noreturn]] void raise(const QString& driverMessage, const QString& sql) const;
    // After COMMIT failed with `message` in a verified transaction: true when it was done after all;
    // false when the server refused it on a live connection; raises when the connection broke and the
    // commit was not done, or when that cannot be known.
    bool settleCommit(const QString& token, const QString& message);

    struct TStatementCache;
    std::unique_ptr<TStatementCache> m_cache;
    TSelectObserver m_selectObserver;
    QString m_connectionName;
    QString m_connectionString;
    TEngine m_engine = TEngine::None;
    int m_transDepth = 0;
    bool m_transDoomed = false;
    bool m_verifyCommit = false;
    bool m_engineRows = false; // SelectRows may read the engine's rows past the driver
};

// The driver's own words for an error, as the operator is shown them.
QString DriverMessage(const QSqlError& error);

// The process-wide database object; on a thread that has set its own with SetThreadDatabase, that one.
TDatabase& Database();
// Gives the calling thread a database object of its own (nullptr: the process-wide one again). A
// connection belongs to the thread that opened it, so a second workstation simulated on a worker
// thread opens and uses its own.
void SetThreadDatabase(TDatabase* database);
