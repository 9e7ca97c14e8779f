#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// When the program backs up by itself at close: the positions of the schedule group.
enum class TBackupSchedule {
    Never = 0,
    EveryClose = 1,
    Mondays = 2,
    FirstOfMonth = 3,
};

// The backup settings as the settings window edits them.
struct RBackupPlan
{
    int TypeId = 0;
    QString BackDir;
    // How many dated automatic backups the folder keeps.
    int Keep = 10;
};

// The last backup that was written and checked.
struct RLastBackup
{
    QDateTime When;
    qint64 Size = 0;
    bool Valid() const { return When.isValid(); }
};

// The schedule, its folder and the dated backups in it: settings in the `backup` row and two
// keyvalue rows, the decision at close, names, rotation and the overdue warning.
class TBackupPlan
{
public:
    static constexpr int DefaultKeep = 10;
    static constexpr int KeepKey = 20;
    static constexpr int LastBackupKey = 21;

    // No `backup` row reads as "no automatic backup".
    static RBackupPlan Load();
    // Writes the schedule (inserting the row when there is none) and the number kept, in one
    // transaction. The folder is stored with a trailing separator.
    static void Save(const RBackupPlan& plan);

    static void RecordSuccess(const QDateTime& when, qint64 size);
    static RLastBackup LastSuccess();

    // Whether the automatic backup runs when the program closes on `day`.
    static bool AppliesOn(int typeId, const QDate& day);
    // The most recent day on or before `today` on which the schedule promised a backup; invalid for
    // "never".
    static QDate LastPromisedDay(int typeId, const QDate& today);
    // The status-line warning when the last good backup is older than the schedule promised; empty
    // when all is well or nothing is scheduled.
    static QString OverdueWarning(const RBackupPlan& plan, const RLastBackup& last, const QDate& today);

    static QString WithTrailingSeparator(const QString& folder);
    // "bakyyyyMMdd.bak" in `folder`; a second backup that day gets "bakyyyyMMdd-2.bak" and so on, so
    // none replaces another.
    static QString DatedFileName(const QString& folder, const QDate& day);
    // The dated automatic backups in `folder`, oldest first.
    static QStringList DatedBackups(const QString& folder);
    // Deletes the oldest dated backups beyond `keep` that are backups of ours (judged by their first
    // bytes). Returns the files deleted.
    static QStringList Rotate(const QString& folder, int keep);
    // Why a backup cannot be written into `folder` (missing, not a folder, not writable); empty when
    // it can.
    static QString FolderProblem(const QString& folder);
};
