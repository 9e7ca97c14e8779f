/*
 * Keeps the automatic-backup settings in the `backup` row and two keyvalue rows: the number kept
 * under KeepKey, and the last success's stamp and size under LastBackupKey. It also decides from
 * the schedule id whether a day gets a backup and whether the last success is overdue. It names,
 * lists and prunes the dated files in the backup folder. DatedFileName makes the names that
 * datedPattern accepts, DatedBackups returns them sorted by day and then serial, and Rotate
 * deletes the oldest of those whose first bytes TBackup::Identify recognises. Stamps are stored as
 * text, so RecordSuccess and LastSuccess must share StampFormat.
 */
#include "maintenance/backup/BackupPlan.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/Transaction.h"
#include "maintenance/backup/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Written by RecordSuccess and parsed by LastSuccess. If a stored stamp no longer matches this
// format, it parses as an invalid QDateTime, and that reads as "no backup yet".
const QString StampFormat = u"yyyy-MM-dd hh:mm:ss"_s;

// The function-local static is built once, on first use. It accepts only the names DatedFileName
// produces: "bak12345678.bak" captures "12345678" with an empty serial, and "bak12345678-3.bak"
// also captures "3".
const QRegularExpression& datedPattern()
{
    static const QRegularExpression pattern(u"^bak(\\d{8})(?:-(\\d+))?\\.bak$"_s);
    return pattern;
}

} // namespace

// TypeId stays 0 (Never) when there is no `backup` row.
RBackupPlan TBackupPlan::Load()
{
    RBackupPlan plan;
    TDatabase& db = Database();
    QSqlQuery row = db.Select(u"select TypeId, BackDir from backup"_s);
    if (row.next()) {
        plan.TypeId = row.value(0).toInt();
        plan.BackDir = row.value(1).toString();
    }
    QSqlQuery keep = db.Select(u"select Vint from keyvalue where KeyId=:KeyId"_s, {MakeParam(u"KeyId"_s, KeepKey)});
    // Keep keeps its default when the keyvalue row is missing, null, zero or negative.
    if (keep.next() && !keep.value(0).isNull() && keep.value(0).toInt() > 0)
        plan.Keep = keep.value(0).toInt();
    return plan;
}

void TBackupPlan::Save(const RBackupPlan& plan)
{
    // Commit is reached only after both writes succeed; either failure throws first.
    TTransaction transaction(Database());
    const TDBParameters schedule{MakeParam(u"TypeId"_s, plan.TypeId),
                                 MakeParam(u"BackDir"_s, WithTrailingSeparator(plan.BackDir.trimmed()))};
    if (!TRowWriter::UpdateOrInsert(u"update backup set TypeId=:TypeId, BackDir=:BackDir"_s,
                                    u"insert into backup (TypeId, BackDir) values (:TypeId, :BackDir)"_s, schedule))
        throw EDatabaseError(u"备份设置没有保存."_s);
    // Keep is clamped to at least 1, so a stored plan never asks rotation to delete every dated
    // backup.
    const TDBParameters keep{MakeParam(u"KeyId"_s, KeepKey), MakeParam(u"Vint"_s, std::max(1, plan.Keep))};
    if (!TRowWriter::UpdateOrInsert(u"update keyvalue set Vint=:Vint where KeyId=:KeyId"_s,
                                    u"insert into keyvalue (KeyId, Vint) values (:KeyId, :Vint)"_s, keep))
        throw EDatabaseError(u"备份设置没有保存."_s);
    transaction.Commit();
}

void TBackupPlan::RecordSuccess(const QDateTime& when, qint64 size)
{
    // The size goes into the floating column as a double, and LastSuccess truncates it back to
    // qint64.
    const TDBParameters params{MakeParam(u"KeyId"_s, LastBackupKey), MakeParam(u"Vstr"_s, when.toString(StampFormat)),
                               MakeParam(u"Vfloat"_s, double(size))};
    TRowWriter::UpdateOrInsert(u"update keyvalue set Vstr=:Vstr, Vfloat=:Vfloat where KeyId=:KeyId"_s,
                               u"insert into keyvalue (KeyId, Vstr, Vfloat) values (:KeyId, :Vstr, :Vfloat)"_s, params);
}

RLastBackup TBackupPlan::LastSuccess()
{
    RLastBackup last;
    QSqlQuery row = Database().Select(u"select Vstr, Vfloat from keyvalue where KeyId=:KeyId"_s,
                                      {MakeParam(u"KeyId"_s, LastBackupKey)});
    if (row.next()) {
        last.When = QDateTime::fromString(row.value(0).toString(), StampFormat);
        last.Size = qint64(row.value(1).toDouble());
    }
    return last;
}

bool TBackupPlan::AppliesOn(int typeId, const QDate& day)
{
    // An id outside the enum matches no case and falls through to false.
    switch (TBackupSchedule(typeId)) {
    case TBackupSchedule::EveryClose:
        return true;
    case TBackupSchedule::Mondays:
        return day.dayOfWeek() == Qt::Monday;
    case TBackupSchedule::FirstOfMonth:
        return day.day() == 1;
    case TBackupSchedule::Never:
        break;
    }
    return false;
}

QDate TBackupPlan::LastPromisedDay(int typeId, const QDate& today)
{
    switch (TBackupSchedule(typeId)) {
    case TBackupSchedule::EveryClose:
        return today;
    case TBackupSchedule::Mondays:
        // dayOfWeek runs from Monday = 1 to Sunday = 7. On a Thursday (4) this goes back 3 days,
        // and on a Monday it goes back 0.
        return today.addDays(-(today.dayOfWeek() - Qt::Monday));
    case TBackupSchedule::FirstOfMonth:
        return QDate(today.year(), today.month(), 1);
    case TBackupSchedule::Never:
        break;
    }
    return {};
}

QString TBackupPlan::OverdueWarning(const RBackupPlan& plan, const RLastBackup& last, const QDate& today)
{
    QDate promised = LastPromisedDay(plan.TypeId, today);
    if (!promised.isValid())
        return {};
    // A backup at every close is taken when the program closes, so today's can not exist yet: the
    // library is behind only when no day before today has one.
    if (TBackupSchedule(plan.TypeId) == TBackupSchedule::EveryClose)
        promised = today.addDays(-1);
    // Example: on a Mondays schedule checked on a Wednesday, promised is that week's Monday, so a
    // backup made on that Monday or later gives no warning.
    if (last.Valid() && last.When.date() >= promised)
        return {};
    if (!last.Valid())
        return u"警告: 还没有成功的备份, 请在“备份与恢复”中备份数据."_s;
    return u"警告: 最近一次成功备份在 %1, 已超过备份计划的时间, 请检查备份目录."_s.arg(
        last.When.toString(u"yyyy-MM-dd hh:mm"_s));
}

QString TBackupPlan::WithTrailingSeparator(const QString& folder)
{
    // An empty folder stays empty, so FolderProblem still reports it as unset. The native
    // separator is accepted too, so a Windows path ending in a backslash gets no extra slash.
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + u'/';
}

QString TBackupPlan::DatedFileName(const QString& folder, const QDate& day)
{
    const QDir dir(folder);
    const QString stem = u"bak"_s + day.toString(u"yyyyMMdd"_s);
    QString name = stem + u".bak"_s;
    // Only existing files are probed. If the plain name and "-2" exist, the loop ends on "-3".
    for (int serial = 2; QFileInfo::exists(dir.filePath(name)); ++serial)
        name = u"%1-%2.bak"_s.arg(stem).arg(serial);
    return dir.filePath(name);
}

QStringList TBackupPlan::DatedBackups(const QString& folder)
{
    struct TEntry
    {
        QString Day;
        int Serial;
        QString Path;
    };
    QList<TEntry> entries;
    const QDir dir(folder);
    // The wildcard is only a prefilter; the regex then drops names such as "bakold.bak".
    const QStringList names = dir.entryList({u"bak*.bak"_s}, QDir::Files);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = datedPattern().match(name);
        if (!match.hasMatch())
            continue;
        // A missing serial counts as 1, so the plain name sorts before "-2".
        const int serial = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
        entries.append({match.captured(1), serial, dir.filePath(name)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const TEntry& a, const TEntry& b) { return a.Day != b.Day ? a.Day < b.Day : a.Serial < b.Serial; });
    QStringList paths;
    for (const TEntry& entry : entries)
        paths.append(entry.Path);
    return paths;
}

QStringList TBackupPlan::Rotate(const QString& folder, int keep)
{
    QStringList ours;
    // A file that merely carries our name pattern but is not a backup is someone else's: left alone.
    const QStringList dated = DatedBackups(folder);
    for (const QString& path : dated)
        if (TBackup::Identify(path) != TBackupKind::Unknown)
            ours.append(path);
    QStringList removed;
    // Keep is clamped to 1, so the newest file always stays. Example: 12 recognised backups with
    // keep 10 give a surplus of 2, and the first two (the oldest) are removed; a surplus of zero
    // or less removes nothing.
    const qsizetype surplus = ours.size() - std::max(1, keep);
    for (qsizetype i = 0; i < surplus; ++i)
        if (QFile::remove(ours.at(i)))
            removed.append(ours.at(i));
    return removed;
}

QString TBackupPlan::FolderProblem(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return u"没有指定备份目录."_s;
    const QFileInfo info(folder);
    if (!info.exists())
        return u"备份目录不存在: %1"_s.arg(QDir::toNativeSeparators(folder));
    if (!info.isDir())
        return u"备份目录不是文件夹: %1"_s.arg(QDir::toNativeSeparators(folder));
    // The folder's mode bits do not tell everything (read-only mounts, other owners): try it.
    QTemporaryFile probe(QDir(folder).filePath(u".quorin-probe-XXXXXX"_s));
    if (!probe.open())
        return u"备份目录不可写: %1"_s.arg(QDir::toNativeSeparators(folder));
    return {};
}
