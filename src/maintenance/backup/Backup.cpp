#include "maintenance/backup/Backup.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/config/ConnectionString.h"
#include "data/schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray SQLiteMagic("SQLite format 3\0", 16);
const QByteArray PgDumpMagic("PGDMP");

// Closes a raw SQLite connection however the function is left.
struct TSqliteHandle
{
    sqlite3* Db = nullptr;
    ~TSqliteHandle()
    {
        if (Db)
            sqlite3_close_v2(Db);
    }
    QString Message() const { return Db ? QString::fromUtf8(sqlite3_errmsg(Db)) : u"out of memory"_s; }
};

bool openSqlite(TSqliteHandle& handle, const QString& path, int flags)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle.Db, flags, nullptr);
    if (rc != SQLITE_OK)
        return false;
    // Another program writing the same file gets its turn instead of failing the copy at once.
    sqlite3_busy_timeout(handle.Db, 10000);
    return true;
}

// The first column of the first row of `sql`, as text; null with the error in `error`.
QString sqliteScalar(sqlite3* db, const char* sql, QString* error)
{
    sqlite3_stmt* statement = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return {};
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    else if (rc != SQLITE_DONE)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return result;
}

bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Gives a finished temporary file its name, replacing what was there in one step.
bool moveIntoPlace(const QString& from, const QString& to, QString* error)
{
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), code);
    if (code)
        *error = QString::fromLocal8Bit(code.message().c_str());
    return !code;
}

} // namespace

TBackup::TBackup(TDatabase& db) : m_db(db) {}

bool TBackup::fail(const QString& text)
{
    m_error = text;
    return false;
}

bool TBackup::report(qint64 done, qint64 total)
{
    if (m_progress && !m_progress(done, total))
        m_cancelled = true;
    return !m_cancelled;
}

TBackupKind TBackup::Identify(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return TBackupKind::Unknown;
    const QByteArray head = file.read(16);
    if (head == SQLiteMagic)
        return TBackupKind::SQLite;
    if (head.startsWith(PgDumpMagic))
        return TBackupKind::PostgreSQL;
    return TBackupKind::Unknown;
}

QString TBackup::ClientProgram(const QString& name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    // Debian keeps each major version's programs in a folder of its own; the newest is the one that
    // can read every older server.
    QDir versions(u"/usr/lib/postgresql"_s);
    QStringList majors = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(majors.begin(), majors.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& major : majors) {
        const QString path = versions.filePath(major + u"/bin/"_s + name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

QString TBackup::ToolProblem()
{
    if (m_db.Engine() != TEngine::PostgreSQL)
        return {};
    for (const QString& name : {u"pg_dump"_s, u"pg_restore"_s})
        if (ClientProgram(name).isEmpty())
            return u"本机没有安装 PostgreSQL 客户端程序 %1, 无法备份或恢复服务器数据库."_s.arg(name);
    // An older pg_dump refuses a newer server; say so in words a librarian can pass on.
    QProcess version;
    version.start(ClientProgram(u"pg_dump"_s), {u"--version"_s});
    version.waitForFinished(10000);
    const QRegularExpressionMatch match =
        QRegularExpression(u"(\\d+)\\."_s).match(QString::fromLocal8Bit(version.readAllStandardOutput()));
    const int clientMajor = match.hasMatch() ? match.captured(1).toInt() : 0;
    QSqlQuery server = m_db.Select(u"select current_setting('server_version_num')"_s);
    const int serverMajor = server.next() ? server.value(0).toInt() / 10000 : 0;
    if (clientMajor < serverMajor)
        return u"本机的 pg_dump 版本 %1 低于数据库服务器的版本 %2, 请安装新版本的 PostgreSQL 客户端程序."_s
            .arg(clientMajor)
            .arg(serverMajor);
    return {};
}

bool TBackup::BackupTo(const QString& fileName)
{
    m_error.clear();
    m_cancelled = false;
    switch (m_db.Engine()) {
    case TEngine::SQLite:
        return sqliteBackup(fileName);
    case TEngine::PostgreSQL:
        return pgBackup(fileName);
    case TEngine::None:
        break;
    }
    return fail(u"没有连接数据库."_s);
}

bool TBackup::Check(const QString& fileName)
{
    m_error.clear();
    m_checkedVersion = 0;
    if (!QFileInfo(fileName).isFile())
        return fail(u"备份文件不存在: %1"_s.arg(QDir::toNativeSeparators(fileName)));
    const TBackupKind kind = Identify(fileName);
    if (kind == TBackupKind::Unknown)
        return fail(u"所选文件不是本程序的备份文件."_s);
    if (m_db.Engine() == TEngine::SQLite) {
        if (kind != TBackupKind::SQLite)
            return fail(u"所选文件是服务器数据库的备份, 不能恢复到本机数据库文件."_s);
        if (samePath(fileName, m_db.DataSourceName()))
            return fail(u"所选文件就是正在使用的数据库, 不能用它恢复."_s);
        return sqliteCheck(fileName);
    }
    if (kind != TBackupKind::PostgreSQL)
        return fail(u"所选文件是本机数据库文件的备份, 不能恢复到服务器数据库."_s);
    return pgCheck(fileName, &m_restoreList);
}

bool TBackup::RestoreFrom(const QString& fileName, const QString& safetyCopy)
{
    m_cancelled = false;
    if (!Check(fileName))
        return false;
    if (m_db.Engine() == TEngine::PostgreSQL) {
        // Another workstation would go on working on tables that are replaced under it.
        QSqlQuery others = m_db.Select(
            u"select count(*) from pg_stat_activity where datname=current_database() and pid<>pg_backend_pid() "
            "and application_name=:App"_s,
            {MakeParam(u"App"_s, u"quorin:"_s + pgSchema())});
        if (others.next() && others.value(0).toInt() > 0)
            return fail(
                u"还有 %1 个工作站连接着这个数据库, 请先让它们退出本程序, 再进行恢复."_s.arg(others.value(0).toInt()));
    }
    if (!BackupTo(safetyCopy))
        return fail(m_cancelled ? m_error : u"无法保留当前数据库的安全副本, 没有进行恢复:\r\n"_s + m_error);
    return m_db.Engine() == TEngine::SQLite ? sqliteRestore(fileName) : pgRestore(fileName);
}

// ---- SQLite ---------------------------------------------------------------------------------------

int TBackup::sqliteProgress(void* backup)
{
    return static_cast<TBackup*>(backup)->report(0, 0) ? 0 : 1;
}

bool TBackup::sqliteCopy(const QString& from, const QString& to, bool intoLive)
{
    TSqliteHandle source;
    TSqliteHandle target;
    const int sourceFlags = intoLive ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (!openSqlite(source, from, sourceFlags))
        return fail(u"无法打开数据库文件: "_s + source.Message());
    if (!openSqlite(target, to, intoLive ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        return fail(u"无法打开目标文件: "_s + target.Message());
    sqlite3_backup* backup = sqlite3_backup_init(target.Db, "main", source.Db, "main");
    if (!backup)
        return fail(target.Message());
    // Small steps keep the window answering and let the program's own writes through between them;
    // a write by another connection makes SQLite start the copy again, so what lands is consistent.
    int pagesPerStep = 64;
    int rc = SQLITE_OK;
    while (true) {
        rc = sqlite3_backup_step(backup, pagesPerStep);
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            sqlite3_sleep(20);
        } else if (rc != SQLITE_OK) {
            break;
        }
        const int total = sqlite3_backup_pagecount(backup);
        pagesPerStep = std::max(64, total / 200);
        if (!report(total - sqlite3_backup_remaining(backup), total))
            break;
    }
    // Finishing early rolls back whatever the copy wrote into the target.
    sqlite3_backup_finish(backup);
    if (m_cancelled)
        return fail(u"操作已取消."_s);
    if (rc != SQLITE_DONE)
        return fail(QString::fromUtf8(sqlite3_errstr(rc)) + u"\r\n"_s + target.Message());
    return true;
}

bool TBackup::sqliteCheck(const QString& fileName)
{
    TSqliteHandle copy;
    if (!openSqlite(copy, fileName, SQLITE_OPEN_READONLY))
        return fail(u"无法打开备份文件: "_s + copy.Message());
    // The check reads the whole file, seconds for a large library: the window goes on repainting
    // and a cancel interrupts it.
    sqlite3_progress_handler(copy.Db, 200000, &TBackup::sqliteProgress, this);
    QString error;
    const QString check = sqliteScalar(copy.Db, "pragma quick_check", &error);
    if (m_cancelled)
        return fail(u"操作已取消."_s);
    if (!error.isEmpty() || check != u"ok"_s)
        return fail(u"备份文件已损坏: "_s + (error.isEmpty() ? check : error));
    const QString version = sqliteScalar(copy.Db, "select max(Version) from schemaversion", &error);
    if (!error.isEmpty() || version.toInt() <= 0)
        return fail(u"备份文件中没有本程序的数据表."_s);
    m_checkedVersion = version.toInt();
    if (m_checkedVersion > TSchema::CurrentVersion())
        return fail(u"备份文件来自较新版本的程序 (数据库版本 %1, 本程序支持 %2), 请先升级程序."_s.arg(m_checkedVersion)
                        .arg(TSchema::CurrentVersion()));
    return true;
}

bool TBackup::sqliteBackup(const QString& fileName)
{
    const QFileInfo target(fileName);
    if (samePath(fileName, m_db.DataSourceName()))
        return fail(u"不能把数据库备份到它自己的文件上."_s);
    QTemporaryFile part(target.absoluteDir().filePath(u"."_s + target.fileName() + u".XXXXXX.part"_s));
    if (!part.open())
        return fail(u"无法在备份目录中写入文件: %1"_s.arg(QDir::toNativeSeparators(target.absolutePath())));
    part.close();
    if (!sqliteCopy(m_db.DataSourceName(), part.fileName(), false))
        return false;
    {
        // The copy inherits the live file's write-ahead-log mode; a backup is one self-contained file.
        TSqliteHandle copy;
        QString error;
        if (!openSqlite(copy, part.fileName(), SQLITE_OPEN_READWRITE))
            return fail(copy.Message());
        sqliteScalar(copy.Db, "pragma journal_mode=delete", &error);
        if (!error.isEmpty())
            return fail(error);
    }
    if (!sqliteCheck(part.fileName()))
        return fail(u"备份完成后检查失败, 没有保留这个备份:\r\n"_s + m_error);
    // It holds the operators' password hashes and the readers' details, like the database itself.
    QFile::setPermissions(part.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString error;
    if (!moveIntoPlace(part.fileName(), fileName, &error))
        return fail(u"备份时无法写入目标文件 %1: %2"_s.arg(QDir::toNativeSeparators(fileName), error));
    report(1, 1);
    return true;
}

bool TBackup::sqliteRestore(const QString& fileName)
{
    // The copy runs inside one write transaction of the live file: until it is done, every other
    // connection (this program's own included) still sees the old database.
    if (!sqliteCopy(fileName, m_db.DataSourceName(), true))
        return fail(u"恢复没有完成, 数据库保持原样:\r\n"_s + m_error);
    report(1, 1);
    return true;
}

// ---- PostgreSQL ----------------------------------------------------------------------------------

QString TBackup::pgSchema() const
{
    const QString schema = m_db.ConnectionValue(u"Schema"_s);
    return schema.isEmpty() ? u"public"_s : schema.toLower();
}

QStringList TBackup::pgConnectArgs() const
{
    const QString port = m_db.ConnectionValue(u"Port"_s);
    return {u"--host="_s + m_db.DataSourceName(), u"--port="_s + (port.isEmpty() ? u"5432"_s : port),
            u"--username="_s + m_db.ConnectionValue(u"User ID"_s),
            u"--dbname="_s + m_db.ConnectionValue(u"Initial Catalog"_s), u"--no-password"_s};
}

bool TBackup::pgRun(const QString& program, const QStringList& args, QByteArray* output, const QString& growing)
{
    const QString path = ClientProgram(program);
    if (path.isEmpty())
        return fail(u"本机没有安装 PostgreSQL 客户端程序 %1."_s.arg(program));
    QProcess process;
    // The password travels in the child's environment only: never on its command line, never in a file.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PGPASSWORD"_s, m_db.ConnectionValue(u"Password"_s));
    environment.insert(u"PGCONNECT_TIMEOUT"_s, u"10"_s);
    environment.insert(u"PGAPPNAME"_s, u"quorin-"_s + program);
    environment.insert(u"LC_MESSAGES"_s, u"C"_s);
    process.setProcessEnvironment(environment);
    process.start(path, args);
    if (!process.waitForStarted(10000))
        return fail(u"无法启动 %1: %2"_s.arg(program, process.errorString()));
    QByteArray out;
    while (!process.waitForFinished(50)) {
        out += process.readAllStandardOutput();
        if (process.state() != QProcess::Running)
            break;
        if (!report(growing.isEmpty() ? 0 : QFileInfo(growing).size(), 0)) {
            // pg_restore in one transaction leaves nothing behind when it is stopped.
            process.kill();
            process.waitForFinished(10000);
            return fail(u"操作已取消."_s);
        }
    }
    out += process.readAllStandardOutput();
    if (output)
        *output = out;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString message = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return fail(u"%1 失败:\r\n%2"_s.arg(program, message.isEmpty() ? process.errorString() : message));
    }
    return true;
}

bool TBackup::pgCheck(const QString& fileName, QStringList* restoreList)
{
    // The table of contents sits at the front, so a file cut short still lists: only reading every
    // entry to its end shows that the data is all there.
    if (!pgRun(u"pg_restore"_s, {u"--file="_s + QProcess::nullDevice(), fileName}, nullptr))
        return fail(u"备份文件无法读取, 可能不完整或已损坏:\r\n"_s + m_error);
    QByteArray list;
    if (!pgRun(u"pg_restore"_s, {u"--list"_s, fileName}, &list))
        return fail(u"备份文件无法读取, 可能不完整或已损坏:\r\n"_s + m_error);
    // The archive must hold our tables of this connection's schema and nothing of another one: a
    // restore cannot move them.
    const QString schema = pgSchema();
    bool hasVersionTable = false;
    QStringList kept;
    const QStringList lines = QString::fromUtf8(list).split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(u';') || line.trimmed().isEmpty())
            continue;
        // "id; class oid DESC schema name owner"
        const QStringList parts = line.section(u';', 1).simplified().split(u' ');
        if (parts.size() < 4)
            continue;
        const QString desc = parts.at(2);
        if (desc == u"SCHEMA"_s || (desc == u"COMMENT"_s && parts.size() > 4 && parts.at(4) == u"SCHEMA"_s)) {
            // The schema itself stays: public holds the text type our columns use.
            continue;
        }
        // "TABLE DATA" entries name the same tables as their "TABLE" entries
        if (desc == u"TABLE"_s && parts.at(3) != u"DATA"_s) {
            if (parts.at(3).toLower() != schema)
                return fail(
                    u"备份文件来自另一个数据库模式 (%1), 不能恢复到当前的模式 (%2)."_s.arg(parts.at(3), schema));
            if (parts.size() > 4 && parts.at(4).toLower() == u"schemaversion"_s)
                hasVersionTable = true;
        }
        kept.append(line);
    }
    if (!hasVersionTable)
        return fail(u"备份文件中没有本程序的数据表."_s);
    QByteArray data;
    if (!pgRun(u"pg_restore"_s, {u"--data-only"_s, u"--table=schemaversion"_s, u"--file=-"_s, fileName}, &data))
        return fail(u"备份文件无法读取, 可能不完整或已损坏:\r\n"_s + m_error);
    // COPY ... FROM stdin; then one version a line up to "\."
    bool inCopy = false;
    for (const QByteArray& line : data.split('\n')) {
        if (line.startsWith("COPY ")) {
            inCopy = true;
        } else if (line == "\\.") {
            inCopy = false;
        } else if (inCopy) {
            m_checkedVersion = std::max(m_checkedVersion, line.trimmed().toInt());
        }
    }
    if (m_checkedVersion <= 0)
        return fail(u"备份文件中没有本程序的数据表."_s);
    if (m_checkedVersion > TSchema::CurrentVersion())
        return fail(u"备份文件来自较新版本的程序 (数据库版本 %1, 本程序支持 %2), 请先升级程序."_s.arg(m_checkedVersion)
                        .arg(TSchema::CurrentVersion()));
    // The restore replaces only what the archive holds: the tables a later version added would stay
    // beside the older ones and the next start could not upgrade them again, leaving a database the
    // program cannot open. An older archive goes into an empty database, which the program upgrades.
    if (const int live = TSchema::StoredVersion(m_db); m_checkedVersion < live)
        return fail(u"备份文件来自较早的数据库版本 %1, 服务器上的数据库已是版本 %2. 在这个数据库上恢复会留下新版本的数据表, "
                    u"之后程序将无法打开数据库, 因此没有恢复. 请在一个空的数据库中恢复该备份, 程序连接时会自动升级它."_s
                        .arg(m_checkedVersion)
                        .arg(live));
    if (restoreList)
        *restoreList = kept;
    return true;
}

bool TBackup::pgBackup(const QString& fileName)
{
    const QString problem = ToolProblem();
    if (!problem.isEmpty())
        return fail(problem);
    const QFileInfo target(fileName);
    QTemporaryFile part(target.absoluteDir().filePath(u"."_s + target.fileName() + u".XXXXXX.part"_s));
    if (!part.open())
        return fail(u"无法在备份目录中写入文件: %1"_s.arg(QDir::toNativeSeparators(target.absolutePath())));
    part.close();
    QStringList args{u"--format=custom"_s, u"--file="_s + part.fileName(), u"--schema="_s + pgSchema()};
    args += pgConnectArgs();
    if (!pgRun(u"pg_dump"_s, args, nullptr, part.fileName()))
        return false;
    if (!pgCheck(part.fileName(), nullptr))
        return fail(u"备份完成后检查失败, 没有保留这个备份:\r\n"_s + m_error);
    QFile::setPermissions(part.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString error;
    if (!moveIntoPlace(part.fileName(), fileName, &error))
        return fail(u"备份时无法写入目标文件 %1: %2"_s.arg(QDir::toNativeSeparators(fileName), error));
    report(1, 1);
    return true;
}

bool TBackup::pgRestore(const QString& fileName)
{
    // Check() has read the file through and kept its entries, less the schema's own.
    const QStringList entries = m_restoreList;
    QTemporaryFile listFile;
    if (!listFile.open())
        return fail(u"无法写入临时文件."_s);
    listFile.write(entries.join(u'\n').toUtf8() + '\n');
    listFile.close();
    QStringList args{u"--clean"_s,         u"--if-exists"_s, u"--single-transaction"_s,
                     u"--exit-on-error"_s, u"--no-owner"_s,  u"--use-list="_s + listFile.fileName()};
    args += pgConnectArgs();
    args.append(fileName);
    if (!pgRun(u"pg_restore"_s, args, nullptr))
        return fail(m_cancelled ? m_error : u"恢复没有完成, 数据库保持原样:\r\n"_s + m_error);
    return true;
}
