#pragma once

#include <QString>

#include <vector>

class TDatabase;
struct TSchemaStep;

// The database schema: every table, index and fixed row, for each engine, and its version.
class TSchema
{
public:
    // The version this build creates and understands.
    static int CurrentVersion();
    // The version stored in the connected database; 0 when it holds no Quorin tables.
    static int StoredVersion(TDatabase& db);
    // Creates every table, index and fixed row on the connected database, which must hold no
    // Quorin tables. With `prepared` the catalogue starts with the prepared classification
    // (TPreparedCatalog); without it the catalogue is empty. One transaction: on failure nothing is
    // left behind. Raises EDatabaseError.
    // A new database is the version-1 schema brought forward by every step, in the same transaction.
    static void Create(TDatabase& db, bool prepared = false);
    // The same with the given steps instead of this build's (an empty list makes a version-1 database).
    static void Create(TDatabase& db, bool prepared, const std::vector<TSchemaStep>& steps);
    // Brings a database of an older version forward, one committed step at a time; raises when it is
    // newer than this build or a step fails (the steps before it stay).
    static void Migrate(TDatabase& db);
    static void Migrate(TDatabase& db, const std::vector<TSchemaStep>& steps);
    // Connects `db` to `connectionString` and creates the schema there unless it is already present
    // (a missing SQLite file is created). A new database starts with the prepared classification. False with the reason
    // in `error`.
    static bool CreateDatabase(TDatabase& db, const QString& connectionString, QString* error);
    // Makes the connected database ready to use: an older version is brought forward. False with the
    // reason when it holds no Quorin tables or is newer than this build.
    static bool PrepareForUse(TDatabase& db, QString* error);
};
