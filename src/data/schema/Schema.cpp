#include "data/schema/Schema.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Transaction.h"
#include "data/schema/SchemaSteps.h"
#include "holdings/catalog/PreparedCatalog.h"

using namespace Qt::StringLiterals;

namespace {

// The table whose presence marks a database as ours; it holds the one version row.
const QString kVersionTable = u"schemaversion"_s;

// The whole schema of version 1, kept as it was first written: later versions are steps on top of it.
QString scriptPath(TEngine engine)
{
    switch (engine) {
    case TEngine::SQLite:
        return u":/schema/sqlite.sql"_s;
    case TEngine::PostgreSQL:
        return u":/schema/postgresql.sql"_s;
    case TEngine::None:
        break;
    }
    throw EDatabaseError(u"数据库没有连接."_s);
}

// The version the steps lead to; they must follow version 1 one by one.
int lastVersion(const std::vector<TSchemaStep>& steps)
{
    int version = 1;
    for (const TSchemaStep& step : steps) {
        if (step.Version != version + 1 || !step.Apply)
            throw EDatabaseError(u"数据库结构升级步骤有误: 版本 %1 之后是 %2."_s.arg(version).arg(step.Version));
        version = step.Version;
    }
    return version;
}

void applyStep(TDatabase& db, const TSchemaStep& step)
{
    step.Apply(db);
    if (db.ExecSQL(u"update schemaversion set Version=:Version"_s, {MakeParam(u"Version"_s, step.Version)}) < 1)
        throw EDatabaseError(u"数据库中缺少版本记录, 无法识别其结构."_s);
}

bool versionTableExists(TDatabase& db)
{
    // Asked of the catalogue rather than by selecting from the table, so a database without it
    // gives a plain answer instead of a failed statement.
    const QString sql = db.Engine() == TEngine::SQLite
                            ? u"select count(*) from sqlite_master where type='table' and lower(name)=:Name"_s
                            : u"select count(*) from information_schema.tables"
                              u" where table_schema=current_schema() and table_name=:Name"_s;
    QSqlQuery query = db.Select(sql, {MakeParam(u"Name"_s, kVersionTable)});
    return query.next() && query.value(0).toInt() > 0;
}

} // namespace

int TSchema::CurrentVersion()
{
    return lastVersion(SchemaSteps());
}

int TSchema::StoredVersion(TDatabase& db)
{
    if (!versionTableExists(db))
        return 0;
    QSqlQuery query = db.Select(u"select max(Version) from schemaversion"_s);
    if (!query.next() || query.value(0).isNull())
        throw EDatabaseError(u"数据库中缺少版本记录, 无法识别其结构."_s);
    return query.value(0).toInt();
}

void TSchema::Create(TDatabase& db, bool prepared)
{
    Create(db, prepared, SchemaSteps());
}

void TSchema::Create(TDatabase& db, bool prepared, const std::vector<TSchemaStep>& steps)
{
    lastVersion(steps);
    TTransaction transaction(db);
    const int stored = StoredVersion(db);
    if (stored != 0)
        throw EDatabaseError(u"数据库中已经建有本程序的数据表 (版本 %1)."_s.arg(stored));
    RunSchemaScript(db, scriptPath(db.Engine()));
    // a new database is built the way an old one is upgraded, so both end with the same tables
    for (const TSchemaStep& step : steps)
        applyStep(db, step);
    if (prepared && !TPreparedCatalog::Load(db))
        throw EDatabaseError(TPreparedCatalog::NotEmptyText());
    transaction.Commit();
}

void TSchema::Migrate(TDatabase& db)
{
    Migrate(db, SchemaSteps());
}

void TSchema::Migrate(TDatabase& db, const std::vector<TSchemaStep>& steps)
{
    const int current = lastVersion(steps);
    const int stored = StoredVersion(db);
    if (stored == 0)
        throw EDatabaseError(u"数据库中没有本程序的数据表, 请先创建数据库."_s);
    if (stored > current)
        throw EDatabaseError(u"数据库版本 %1 高于本程序支持的版本 %2, 请升级程序."_s.arg(stored).arg(current));
    for (const TSchemaStep& step : steps) {
        if (step.Version <= stored)
            continue;
        // Each step commits with its version, so an interrupted upgrade resumes at the step that did
        // not finish. The version is read again under the lock: another workstation starting at the
        // same moment may have taken this step already.
        TTransaction transaction(db);
        db.LockTable(kVersionTable);
        if (StoredVersion(db) >= step.Version)
            continue;
        applyStep(db, step);
        transaction.Commit();
    }
}

bool TSchema::CreateDatabase(TDatabase& db, const QString& connectionString, QString* error)
{
    // A missing SQLite file, and its folder, are made by the connection itself.
    if (!db.TryConnect(connectionString, error, true))
        return false;
    try {
        if (StoredVersion(db) == 0)
            Create(db, true);
        else
            Migrate(db);
    } catch (const EDatabaseError& e) {
        if (error)
            *error = e.Message();
        return false;
    }
    return true;
}

bool TSchema::PrepareForUse(TDatabase& db, QString* error)
{
    try {
        Migrate(db);
    } catch (const EDatabaseError& e) {
        if (error)
            *error = e.Message();
        return false;
    }
    return true;
}
