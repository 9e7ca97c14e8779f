#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TDatabase;

// What a file is, told by its first bytes.
enum class TBackupKind {
    Unknown,
    SQLite,
    PostgreSQL,
};

// Told after each piece of a copy: the work done and the whole (0 when the whole is not known).
// Returning false cancels the work.
using TBackupProgress = std::function<bool(qint64 done, qint64 total)>;

// A backup of the connected database into one file, and a restore from one, per engine. An embedded
// database is copied with SQLite's online backup on a connection of its own (the write-ahead log
// included, consistent while the program writes); a server database by the PostgreSQL client
// programs on this workstation. Every backup is written under a temporary name in the target folder,
// checked, and only then given its name, so a failure never leaves a half file where a backup should be.
class TBackup
{
public:
    // `db` is the open connection whose database is backed up or restored.
    explicit TBackup(TDatabase& db);

    void SetProgress(TBackupProgress progress) { m_progress = std::move(progress); }

    bool BackupTo(const QString& fileName);
    // Whether `fileName` can be restored into this database: a backup of ours for this engine,
    // readable, not of a newer schema than this program's, not the live database itself.
    bool Check(const QString& fileName);
    // Checks the file, refuses while other workstations are connected, writes a safety copy of the
    // current database to `safetyCopy`, then replaces the database in one transaction: a failure or a
    // cancel half-way leaves the old database as it was. The program must start again afterwards.
    bool RestoreFrom(const QString& fileName, const QString& safetyCopy);

    // Why the last call failed.
    QString Error() const { return m_error; }
    bool Cancelled() const { return m_cancelled; }
    // The schema version held by the file the last Check read.
    int CheckedVersion() const { return m_checkedVersion; }

    static TBackupKind Identify(const QString& fileName);
    // Where the PostgreSQL client program `name` is; empty when it is not installed.
    static QString ClientProgram(const QString& name);
    // What the automatic backup and the restore can say before they start: whether this engine's
    // backups can be made on this workstation at all. Empty when they can.
    QString ToolProblem();

private:
    bool fail(const QString& text);
    bool report(qint64 done, qint64 total);

    static int sqliteProgress(void* backup);
    bool sqliteCopy(const QString& from, const QString& to, bool intoLive);
    bool sqliteCheck(const QString& fileName);
    bool sqliteBackup(const QString& fileName);
    bool sqliteRestore(const QString& fileName);

    QStringList pgConnectArgs() const;
    QString pgSchema() const;
    bool pgRun(const QString& program, const QStringList& args, QByteArray* output, const QString& growing = {});
    bool pgCheck(const QString& fileName, QStringList* restoreList);
    bool pgBackup(const QString& fileName);
    bool pgRestore(const QString& fileName);

    TDatabase& m_db;
    TBackupProgress m_progress;
    QString m_error;
    bool m_cancelled = false;
    int m_checkedVersion = 0;
    QStringList m_restoreList;
};
