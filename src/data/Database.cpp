#include "data/Database.h"

#include "data/BufferedResult.h"
#include "data/config/ConnectionString.h"
#include "data/DbError.h"
#include "data/RowCursor.h"
#include "data/PgCursor.h"
#include "data/SqliteCursor.h"
#include "data/Notifier.h"
#include "data/StorableText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>

using namespace Qt::StringLiterals;

// A statement with its ":Name" placeholders replaced by "?", and the names in the order they occur.
struct TParsedSql
{
    QString Text;
    QStringList Names;
};

namespace {

const QString kDateTimeFormat = u"yyyy-MM-dd hh:mm:ss"_s;
// First key of the PostgreSQL advisory locks that serialise identifier allocation.
constexpr int kIdLockClass = 0x51524E; // "QRN"
// How much of an SQLite file is read through a memory map: a library's whole catalogue and years of
// loans fit; a larger file reads its remainder the ordinary way.
constexpr qint64 MappedBytes = qint64(1) << 30;

bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return re.match(name).hasMatch();
}

// Connection-string keys (in lower case) and their values; the first occurrence of a key counts.
QHash<QString, QString> parseConnectionString(const QString& text)
{
    QHash<QString, QString> values;
    for (const auto& [key, value] : ConnectionString::Parse(text)) {
        const QString name = key.toLower();
        if (!values.contains(name))
            values.insert(name, value);
    }
    return values;
}

// Where a parameter list holds `name`. Callers usually pass the parameters in the order the statement
// names them, so `hint` is looked at first.
template <typename TList> qsizetype findIn(const TList& list, const QString& name, qsizetype hint)
{
    if (hint >= 0 && hint < list.size() && list.at(hint).Name.compare(name, Qt::CaseInsensitive) == 0)
        return hint;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Turns the ":Name" placeholders into positional "?" marks. Quoted strings, quoted identifiers,
// comments and "::" casts are left alone.
TParsedSql parsePlaceholders(const QString& sql)
{
    TParsedSql parsed;
    parsed.Text.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // copy through the closing quote; a doubled quote stays inside
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            parsed.Text += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            parsed.Text += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u':') {
            if (i + 1 < n && sql.at(i + 1) == u':') {
                parsed.Text += u"::"_s;
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            if (j < n && (sql.at(j).isLetter() || sql.at(j) == u'_')) {
                while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_'))
                    ++j;
                parsed.Names.append(sql.mid(i + 1, j - i - 1));
                parsed.Text += u'?';
                i = j;
                continue;
            }
        }
        parsed.Text += c;
        ++i;
    }
    return parsed;
}

// The database file holds password hashes and readers' personal details: it, the files SQLite keeps
// beside it and the folders made for it are for the user alone.
constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kGroupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther;

// Makes `folder` and each missing folder above it, every new one private to the user. Folders that
// exist already are left as they are: the file's own mode protects it there.
bool makePrivateFolders(const QString& folder)
{
    QStringList missing;
    QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString& path : std::as_const(missing)) {
        // Another program may make the same folder at the same moment.
        if (!QDir().mkdir(path, kPrivateFolder) && !QFileInfo(path).isDir())
            return false;
    }
    return true;
}

// SQLite makes a new database file with the usual umask, readable by everyone, and its journal, -wal
// and -shm files take the database file's mode; a file made by an earlier version is readable by
// everyone too. Any of them open to the group or others is closed to them here, right after opening and
// before anything is written. A file of another user cannot be changed and stays as it is.
void keepPrivate(const QString& file)
{
    for (const QString& path : {file, file + u"-wal"_s, file + u"-shm"_s, file + u"-journal"_s}) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        const QFileDevice::Permissions mode = info.permissions();
        if (mode & kGroupOrOther)
            QFile::setPermissions(path, mode & ~kGroupOrOther);
    }
}

int g_connectionSerial = 0;
bool g_postRoutineAdded = false;

} // namespace

QString DriverMessage(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

// Parsed statements and, for statements without result rows, their prepared queries: business
// steps and imports run the same insert thousands of times, and parsing and preparing each time
// would cost more than the work itself.
struct TDatabase::TStatementCache
{
    static constexpr qsizetype Limit = 256;
    // The most rows of a server select copied so its statement can be kept (see execute).
    static constexpr int CopiedRows = 256;
    QHash<QString, TParsedSql> Parsed;
    QHash<QString, QSqlQuery> Prepared;

    const TParsedSql& parse(const QString& sql)
    {
        auto found = Parsed.constFind(sql);
        if (found != Parsed.constEnd())
            return *found;
        if (Parsed.size() >= Limit)
            Parsed.clear();
        return *Parsed.insert(sql, parsePlaceholders(sql));
    }
    void clear()
    {
        Prepared.clear();
        Parsed.clear();
    }
};

namespace {

// Every live database object, so the connections can be closed while the application object
// still exists: its destructor unloads the driver plugins that a later close would call into.
QList<TDatabase*>& liveDatabases()
{
    static QList<TDatabase*> list;
    return list;
}

void closeAllAtExit()
{
    for (TDatabase* database : liveDatabases())
        database->Release();
}

} // namespace

TDatabase::TDatabase()
{
    // Touch QtSql's connection registry now: statics are destroyed in reverse order of
    // construction, so it then outlives the process-wide Database.
    (void)QSqlDatabase::connectionNames();
    m_cache = std::make_unique<TStatementCache>();
    liveDatabases().append(this);
}

TDatabase::~TDatabase()
{
    liveDatabases().removeAll(this);
    Release();
}

void TDatabase::Release()
{
    // Prepared statements go before the connection they belong to.
    m_cache->clear();
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
    m_engine = TEngine::None;
    m_engineRows = false;
    m_transDepth = 0;
    m_transDoomed = false;
}

QSqlDatabase TDatabase::Connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TDatabase::Connect(const QString& connectionString)
{
    QString error;
    if (TryConnect(connectionString, &error))
        return true;
    Notifier().Info(u"连接时失败,提示如下:\r\n%1"_s.arg(error));
    return false;
}

bool TDatabase::TryConnect(const QString& connectionString, QString* error, bool createFile)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };

    // Close whatever was open; the string is kept even when the new attempt fails, so a later
    // statement retries with it.
    Release();
    m_connectionString = connectionString;

    const QHash<QString, QString> values = parseConnectionString(connectionString);
    const QString provider = values.value(u"provider"_s);
    const QString source = values.value(u"data source"_s);
    const QString name = u"quorin_%1"_s.arg(++g_connectionSerial);
    if (QCoreApplication::instance() && !g_postRoutineAdded) {
        qAddPostRoutine(closeAllAtExit);
        g_postRoutineAdded = true;
    }

    if (provider == FileProvider) {
        if (source.isEmpty())
            return fail(u"没有指定数据库文件."_s);
        const QFileInfo file(source);
        if (!file.exists()) {
            if (!createFile)
                return fail(u"数据库文件不存在: %1"_s.arg(QDir::toNativeSeparators(source)));
            if (!makePrivateFolders(file.absolutePath()))
                return fail(u"无法创建文件夹: %1"_s.arg(QDir::toNativeSeparators(file.absolutePath())));
        } else {
            if (!file.isFile())
                return fail(u"不是数据库文件: %1"_s.arg(QDir::toNativeSeparators(source)));
            // SQLite writes its journal beside the file, so both must be writable.
            if (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable())
                return fail(u"数据库文件或其所在文件夹不可写: %1"_s.arg(QDir::toNativeSeparators(source)));
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(source);
        // Another program on the same file waits for its turn instead of failing at once.
        bool timeoutOk = false;
        const int busyTimeout = values.value(u"busy timeout"_s).toInt(&timeoutOk);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(timeoutOk && busyTimeout >= 0 ? busyTimeout : 10000));
        m_connectionName = name;
        if (!db.open())
            return fail(DriverMessage(db.lastError()));
        keepPrivate(source);
        QSqlQuery probe(db);
        if (!probe.exec(u"select count(*) from sqlite_master"_s)) {
            const QString message = DriverMessage(probe.lastError());
            probe = QSqlQuery();
            db.close();
            return fail(message);
        }
        // A write-ahead log syncs once per commit instead of several times, which is what makes a
        // loan or return save fast on an ordinary disk, and it stays as durable. The file keeps the
        // mode; copies of the database must go through SQLite's own backup (the -wal file holds
        // committed work until the next checkpoint). A file system that cannot share memory refuses
        // the mode and the file simply stays in rollback-journal mode.
        probe.exec(u"pragma journal_mode=wal"_s);
        // Sorting and grouping a large result (a ranking of every title) builds temporary b-trees; kept
        // in memory rather than in temporary files they take half the time, for a few megabytes.
        probe.exec(u"pragma temp_store=memory"_s);
        // Pages read through a memory map are used in place; read into the page cache they cost a
        // system call and a copy each. A list of tens of thousands of loans visits a book, a reader
        // and a write-off page per row, scattered over the file, and spent most of its time copying.
        // The map only serves reads: writes still go through the journal as before.
        probe.exec(u"pragma mmap_size=%1"_s.arg(MappedBytes));
        m_engine = TEngine::SQLite;
        m_engineRows = SqliteRows::SharesLibrary(db);
        return true;
    }

    if (provider == ServerProvider) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
        m_connectionName = name;
        db.setHostName(source);
        bool portOk = false;
        const int port = values.value(u"port"_s, u"5432"_s).toInt(&portOk);
        db.setPort(portOk ? port : 5432);
        db.setDatabaseName(values.value(u"initial catalog"_s));
        db.setUserName(values.value(u"user id"_s));
        db.setPassword(values.value(u"password"_s));
        // The name lets a restore see the other workstations still working on this schema.
        const QString appSchema = values.value(u"schema"_s).toLower();
        db.setConnectOptions(u"connect_timeout=10;application_name=quorin:%1"_s.arg(
            isIdentifier(appSchema) ? appSchema : u"public"_s));
        if (!db.open())
            return fail(DriverMessage(db.lastError()));
        QSqlQuery setup(db);
        const QString schema = values.value(u"schema"_s);
        if (!schema.isEmpty()) {
            if (!isIdentifier(schema)) {
                db.close();
                return fail(u"无效的模式名: %1"_s.arg(schema));
            }
            if (!setup.exec(u"set search_path to %1, public"_s.arg(schema))) {
                const QString message = DriverMessage(setup.lastError());
                db.close();
                return fail(message);
            }
        }
        if (!setup.exec(u"select 1"_s)) {
            const QString message = DriverMessage(setup.lastError());
            db.close();
            return fail(message);
        }
        m_engine = TEngine::PostgreSQL;
        m_engineRows = PgRows::SharesLibrary(db);
        return true;
    }

    if (connectionString.trimmed().isEmpty())
        return fail(u"尚未设置数据库连接参数."_s);
    return fail(u"不支持的数据库提供者: %1"_s.arg(provider.isEmpty() ? u"(空)"_s : provider));
}

bool TDatabase::Connected() const
{
    return m_engine != TEngine::None && Connection().isOpen();
}

void TDatabase::SetConnected(bool connected)
{
    if (connected == Connected())
        return;
    if (connected) {
        TryConnect(m_connectionString);
        return;
    }
    m_cache->clear();
    {
        QSqlDatabase db = Connection();
        db.close();
    }
    m_engine = TEngine::None;
    m_engineRows = false;
    m_transDepth = 0;
    m_transDoomed = false;
}

void TDatabase::ensureOpen()
{
    if (Connected())
        return;
    // A statement that finds the connection closed (late in the shutdown, say) reopens it.
    QString error;
    if (m_connectionString.isEmpty() || !TryConnect(m_connectionString, &error))
        throw EDatabaseError(error.isEmpty() ? u"数据库没有连接."_s : error);
}

void TDatabase::raise(const QString& message, const QString& sql) const
{
    throw EDatabaseError(message, sql);
}

QVariant TDatabase::ToDb(const QVariant& value) const
{
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay().toString(kDateTimeFormat);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(kDateTimeFormat);
    case QMetaType::Bool:
        if (m_engine == TEngine::SQLite)
            return value.toBool() ? 1 : 0;
        return value;
    default:
        return value;
    }
}

TParsedSql TDatabase::checkedCall(const QString& sql, const TDBParameters& params, const TxDBParameters& blobs)
{
    ensureOpen();
    if (m_transDoomed)
        raise(u"事务已回滚, 语句没有执行."_s, sql);

    TParsedSql parsed = m_cache->parse(sql);
    auto inStatement = [&](const QString& name) {
        for (const QString& used : parsed.Names)
            if (used.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // A parameter the statement does not name is a programming error; say so before running anything.
    for (const TDBParameter& p : params)
        if (!inStatement(p.Name))
            raise(u"参数 %1 没有找到"_s.arg(p.Name), sql);
    for (const TxDBParameter& p : blobs)
        if (!inStatement(p.Name))
            raise(u"参数 %1 没有找到"_s.arg(p.Name), sql);
    // Typed text the engines cannot keep is refused before the statement is prepared or sent: a write
    // would store something else and a search would match the wrong rows.
    for (const TDBParameter& p : params) {
        if (p.Value.typeId() != QMetaType::QString)
            continue;
        const QString fault = UnstorableText(p.Value.toString());
        if (!fault.isEmpty())
            raise(fault, sql);
    }
    return parsed;
}

QSqlQuery TDatabase::execute(const QString& sql, const TDBParameters& params, const TxDBParameters& blobs, TRun run)
{
    const bool returnsRows = run == TRun::OwnRows;
    if (run != TRun::Write && m_selectObserver)
        m_selectObserver(sql, params);
    const TParsedSql parsed = checkedCall(sql, params, blobs);

    // A forward-only select on PostgreSQL streams its rows one by one, and the next statement on the
    // connection throws away what the caller has not read yet: selects there fetch their rows whole.
    //
    // PostgreSQL cannot prepare DDL or transaction statements, and a statement without
    // placeholders gains nothing from it: run those as they are.
    if (parsed.Names.isEmpty()) {
        QSqlQuery query(Connection());
        query.setForwardOnly(!returnsRows || m_engine != TEngine::PostgreSQL);
        if (!query.exec(sql))
            raise(DriverMessage(query.lastError()), sql);
        return query;
    }

    // A prepared statement is kept for the next call with the same text. A query handed back to a
    // caller that reads rows is never shared, though: copies of a QSqlQuery share one result, and the
    // next run of the same text would overwrite what the caller still reads. On a server, whose
    // selects fetch their rows whole anyway, a small result is therefore copied out for the caller
    // and the statement kept, so a repeated select costs one round trip instead of three (prepare,
    // run, release); a large one goes to the caller with its statement. On SQLite preparing is cheap
    // and rows stream, so its selects are prepared per call.
    const bool serverRows = returnsRows && m_engine == TEngine::PostgreSQL;
    const bool keep = !returnsRows || serverRows;
    QSqlQuery query;
    bool cached = false;
    const QString key = (run == TRun::FirstRow ? u"R"_s : serverRows ? u"S"_s : QString()) + parsed.Text;
    if (keep) {
        auto found = m_cache->Prepared.find(key);
        if (found != m_cache->Prepared.end()) {
            query = *found;
            cached = true;
        }
    }
    if (!cached) {
        query = QSqlQuery(Connection());
        query.setForwardOnly(!returnsRows || m_engine != TEngine::PostgreSQL);
        if (!query.prepare(parsed.Text))
            raise(DriverMessage(query.lastError()), sql);
        if (keep) {
            if (m_cache->Prepared.size() >= TStatementCache::Limit)
                m_cache->Prepared.clear();
            m_cache->Prepared.insert(key, query);
        }
    }
    for (qsizetype n = 0; n < parsed.Names.size(); ++n) {
        const QString& name = parsed.Names.at(n);
        const qsizetype pi = findIn(params, name, n);
        if (pi >= 0) {
            query.bindValue(int(n), ToDb(params.at(pi).Value));
            continue;
        }
        const qsizetype bi = findIn(blobs, name, -1);
        if (bi >= 0) {
            QIODevice* stream = blobs.at(bi).Stream;
            QByteArray bytes;
            if (stream) {
                if (!stream->isOpen())
                    stream->open(QIODevice::ReadOnly);
                if (!stream->isSequential())
                    stream->seek(0);
                bytes = stream->readAll();
            }
            query.bindValue(int(n), bytes, QSql::In | QSql::Binary);
            continue;
        }
        raise(u"参数 %1 没有赋值"_s.arg(name), sql);
    }
    const bool ok = query.exec();
    if (!ok) {
        const QString message = DriverMessage(query.lastError());
        if (keep)
            query.finish();
        raise(message, sql);
    }
    if (serverRows) {
        if (query.size() <= TStatementCache::CopiedRows) {
            QSqlQuery rows = TBufferedResult::CopyOf(query);
            query.finish();
            return rows;
        }
        m_cache->Prepared.remove(key);
    }
    return query;
}

int TDatabase::run(const QString& sql, const TDBParameters& params, const TxDBParameters& blobs)
{
    QSqlQuery query = execute(sql, params, blobs, TRun::Write);
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

int TDatabase::ExecSQL(const QString& sql, const TDBParameters& params, const TxDBParameters& blobs)
{
    return run(sql, params, blobs);
}

void TDatabase::Execute(const QString& sql, const TDBParameters& params, const TxDBParameters& blobs)
{
    run(sql, params, blobs);
}

QSqlQuery TDatabase::Select(const QString& sql, const TDBParameters& params)
{
    return execute(sql, params, {}, TRun::OwnRows);
}

std::unique_ptr<TRowCursor> TDatabase::SelectRows(const QString& sql, const TDBParameters& params)
{
    if (!m_engineRows || !Connected())
        return std::make_unique<TQueryCursor>(Select(sql, params));
    if (m_engine == TEngine::PostgreSQL)
        return PgRows::Rows(Select(sql, params));
    if (m_selectObserver)
        m_selectObserver(sql, params);
    const TParsedSql parsed = checkedCall(sql, params, {});
    QVariantList values;
    values.reserve(parsed.Names.size());
    for (qsizetype n = 0; n < parsed.Names.size(); ++n) {
        const qsizetype pi = findIn(params, parsed.Names.at(n), n);
        if (pi < 0)
            raise(u"参数 %1 没有赋值"_s.arg(parsed.Names.at(n)), sql);
        values.append(ToDb(params.at(pi).Value));
    }
    return SqliteRows::Open(Connection(), parsed.Text, values, sql);
}

QSqlRecord TDatabase::SelectFirst(const QString& sql, const TDBParameters& params)
{
    QSqlQuery query = execute(sql, params, {}, TRun::FirstRow);
    QSqlRecord row = query.next() ? query.record() : QSqlRecord();
    query.finish();
    return row;
}

QString TDatabase::ConnectionValue(const QString& key) const
{
    return ConnectionString::Value(m_connectionString, key);
}

QString TDatabase::ProviderName() const
{
    return ConnectionValue(u"Provider"_s);
}

QString TDatabase::DataSourceName() const
{
    return ConnectionValue(u"Data Source"_s);
}

bool TDatabase::IsSqlServer() const
{
    return ProviderName() != FileProvider;
}

QString TDatabase::DateLiteral(const QDate& date) const
{
    // SQLite keeps dates as text: the literal has the stored form so equality and ranges both hold.
    if (m_engine == TEngine::SQLite)
        return u"'%1 00:00:00'"_s.arg(date.toString(u"yyyy-MM-dd"_s));
    return u"'%1'"_s.arg(date.toString(u"yyyy-MM-dd"_s));
}

QString TDatabase::NowFunction() const
{
    if (m_engine == TEngine::SQLite)
        return u"datetime('now','localtime')"_s;
    return u"localtimestamp(0)"_s;
}

QString TDatabase::DaysBetween(const QString& later, const QString& earlier) const
{
    if (m_engine == TEngine::SQLite)
        return u"(julianday(%1)-julianday(%2))"_s.arg(later, earlier);
    return u"(extract(epoch from (cast(%1 as timestamp)-cast(%2 as timestamp)))/86400.0)"_s.arg(later, earlier);
}

QString TDatabase::LimitClause(int rows) const
{
    return u" limit %1"_s.arg(rows);
}

void TDatabase::rawExec(const QString& sql)
{
    QSqlQuery query(Connection());
    if (!query.exec(sql))
        raise(DriverMessage(query.lastError()), sql);
}

int TDatabase::BeginTrans()
{
    ensureOpen();
    if (m_transDepth == 0) {
        // IMMEDIATE takes SQLite's write lock at once, so two programs on one file queue here
        // rather than failing half-way through a business step.
        rawExec(m_engine == TEngine::SQLite ? u"begin immediate"_s : u"begin"_s);
        m_transDoomed = false;
        m_verifyCommit = false;
    }
    return ++m_transDepth;
}

void TDatabase::CommitTrans()
{
    if (m_transDepth == 0)
        throw EDatabaseError(u"没有进行中的事务."_s);
    if (--m_transDepth > 0)
        return;
    if (m_transDoomed) {
        m_transDoomed = false;
        throw EDatabaseError(u"事务已回滚, 没有提交."_s);
    }
    const bool verify = m_verifyCommit && m_engine == TEngine::PostgreSQL;
    m_verifyCommit = false;
    QString token;
    if (verify) {
        // Written last, so it commits with the step or not at all. Tokens older than a week are
        // dropped on the way: no workstation waits that long to ask.
        token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QDateTime now = QDateTime::currentDateTime();
        try {
            run(u"delete from committokens where Made<:Before"_s, {MakeParam(u"Before"_s, now.addDays(-7))}, {});
            run(u"insert into committokens (Token, Made) values (:Token, :Made)"_s,
                {MakeParam(u"Token"_s, token), MakeParam(u"Made"_s, now)}, {});
        } catch (const EDatabaseError&) {
            QSqlQuery(Connection()).exec(u"rollback"_s);
            throw;
        }
    }
    QSqlQuery query(Connection());
    if (!query.exec(u"commit"_s)) {
        const QString message = DriverMessage(query.lastError());
        if (verify && settleCommit(token, message))
            return;
        QSqlQuery(Connection()).exec(u"rollback"_s);
        raise(message, u"commit"_s);
    }
}

void TDatabase::VerifyCommit()
{
    if (InTransaction())
        m_verifyCommit = true;
}

bool TDatabase::settleCommit(const QString& token, const QString& message)
{
    // A live connection means the server answered: COMMIT failed there and nothing was kept.
    if (QSqlQuery(Connection()).exec(u"select 1"_s))
        return false;
    // The connection broke while committing: the server may or may not have committed. Connect again
    // and ask for the token the transaction wrote.
    const QString connectionString = m_connectionString;
    Release();
    QString error;
    for (int attempt = 0; attempt < 3 && !TryConnect(connectionString, &error); ++attempt)
        QThread::msleep(500);
    if (!Connected())
        throw ECommitUnknown(u"数据库连接在保存时中断, 暂时无法确认这次是否已经保存. 请在连接恢复后查询核对, 确认没有保存再重新保存.\r\n"_s +
                                 message,
                             u"commit"_s);
    QSqlQuery found = Select(u"select count(*) from committokens where Token=:Token"_s, {MakeParam(u"Token"_s, token)});
    if (found.next() && found.value(0).toInt() == 1)
        return true; // committed: the step is done
    throw EDatabaseError(u"数据库连接在保存时中断. 重新连接后核对: 这次没有保存, 可以再保存一次.\r\n"_s + message,
                         u"commit"_s);
}

void TDatabase::RollbackTrans()
{
    if (m_transDepth == 0)
        return;
    m_verifyCommit = false;
    if (!m_transDoomed && Connected()) {
        QSqlQuery(Connection()).exec(u"rollback"_s);
        m_transDoomed = true;
    }
    if (--m_transDepth == 0)
        m_transDoomed = false;
}

void TDatabase::LockTable(const QString& table)
{
    if (!InTransaction())
        throw EDatabaseError(u"表 %1 的加锁必须在事务中进行."_s.arg(table));
    // SQLite: "begin immediate" already holds the database's write lock.
    if (m_engine == TEngine::PostgreSQL)
        SelectFirst(u"select pg_advisory_xact_lock(%1, hashtext(:Name))"_s.arg(kIdLockClass),
                    {MakeParam(u"Name"_s, table.toLower())});
}

int TDatabase::NextId(const QString& table, const QString& column)
{
    if (!isIdentifier(table) || !isIdentifier(column))
        throw EDatabaseError(u"无效的表名或列名: %1.%2"_s.arg(table, column));
    LockTable(table);
    QSqlQuery query = Select(u"select max(%1) from %2"_s.arg(column, table));
    // An empty table has a null maximum, which counts as 0.
    const int highest = query.next() ? query.value(0).toInt() : 0;
    return highest + 1;
}

namespace {
thread_local TDatabase* t_threadDatabase = nullptr;
}

TDatabase& Database()
{
    if (t_threadDatabase)
        return *t_threadDatabase;
    static TDatabase database;
    return database;
}

void SetThreadDatabase(TDatabase* database)
{
    t_threadDatabase = database;
}
