/*
 * Connects the windows to TBackup and TBackupPlan. WithProgress runs a TBackup call under a modal
 * progress dialog and hands it a callback that maps done/total onto a 0–1000 bar and returns false
 * once Cancel is pressed. Backup and Restore each build a TBackup on the current Database().
 * AtExit chains Load, AppliesOn, FolderProblem, DatedFileName, Backup and Rotate in that order.
 * Restart state lives in two file-level globals: a flag that makes AtExit skip its backup, and an
 * optional replacement action that tests install through SetRestartAction.
 */
#include "maintenance/backup/BackupRunner.h"

#include "app/MessageHelpers.h"
#include "app/WinFrm.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "maintenance/backup/BackupPlan.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QProgressDialog>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Set by Restart and cleared only by SetRestartAction; AtExit and RestartRequested read it.
bool g_restartRequested = false;
std::function<void()> g_restartAction;

void restartForReal()
{
    // The new process is started from aboutToQuit, so it launches only once the event loop is
    // actually quitting; closing the main window merely requests that.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                     [] { QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); });
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Only a QMainWindow named "mainFrm" is closed; when none is found, nothing else happens.
    for (QWidget* window : windows)
        if (qobject_cast<QMainWindow*>(window) && window->objectName() == u"mainFrm"_s)
            window->close();
}

} // namespace

bool TBackupRunner::WithProgress(const QString& caption, QWidget* parent,
                                 const std::function<bool(TBackupProgress)>& work)
{
    // A range of 0..0 shows a busy bar until a report arrives with a known total.
    QProgressDialog dialog(caption, u"取消"_s, 0, 0, parent);
    dialog.setObjectName(u"BackupProgress"_s);
    dialog.setWindowTitle(u"请稍候"_s);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    // With auto close and auto reset off, reaching the maximum neither hides nor resets the dialog
    // while work is still running.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumWidth(360);
    dialog.show();
    // Lets the dialog paint before the work takes the thread.
    QCoreApplication::processEvents();
    const bool ok = work([&dialog](qint64 done, qint64 total) {
        if (total > 0) {
            dialog.setMaximum(1000);
            // Scaling to 1000 keeps the value within int: 3 of 8 gives 375. The min caps done
            // values that exceed total.
            dialog.setValue(int(std::min<qint64>(1000, done * 1000 / total)));
        } else {
            dialog.setMaximum(0);
            dialog.setValue(0);
        }
        QCoreApplication::processEvents();
        // Returning false tells TBackup to cancel.
        return !dialog.wasCanceled();
    });
    dialog.close();
    return ok;
}

bool TBackupRunner::Backup(const QString& fileName, QWidget* parent, QString* error)
{
    TBackup backup(Database());
    const bool ok = WithProgress(u"正在备份数据, 请稍候..."_s, parent, [&](TBackupProgress progress) {
        backup.SetProgress(std::move(progress));
        return backup.BackupTo(fileName);
    });
    if (!ok) {
        *error = backup.Error();
        return false;
    }
    try {
        // The size is read from the finished file.
        TBackupPlan::RecordSuccess(Clock::Now(), QFileInfo(fileName).size());
    } catch (const EDatabaseError&) {
        // the backup stands; only its note in the settings is missing
    }
    return true;
}

void TBackupRunner::AtExit()
{
    // After a restart request this close skips the backup, and without a connection there is
    // nothing to back up.
    if (g_restartRequested || !Database().Connected())
        return;
    try {
        const RBackupPlan plan = TBackupPlan::Load();
        if (!TBackupPlan::AppliesOn(plan.TypeId, Clock::Today()))
            return;
        const QString problem = TBackupPlan::FolderProblem(plan.BackDir);
        if (!problem.isEmpty()) {
            InfoBox(u"自动备份没有进行: "_s + problem);
            return;
        }
        QString error;
        const QString fileName = TBackupPlan::DatedFileName(plan.BackDir, Clock::Today());
        if (!Backup(fileName, nullptr, &error)) {
            InfoBox(u"自动备份失败:\r\n"_s + error);
            return;
        }
        // Only now that a new backup is written and checked may the oldest go.
        TBackupPlan::Rotate(plan.BackDir, plan.Keep);
    } catch (const EDatabaseError& e) {
        InfoBox(e.Message());
    } catch (const EAbort&) {
    }
}

bool TBackupRunner::Restore(const QString& fileName, const QString& safetyFolder, QWidget* parent, QString* error)
{
    QString folder = safetyFolder;
    // When the chosen folder is unusable, the safety copy goes beside the backup file being
    // restored; that fallback folder is not itself checked.
    if (!TBackupPlan::FolderProblem(folder).isEmpty())
        folder = QFileInfo(fileName).absolutePath();
    const QString safety =
        QDir(folder).filePath(u"before-restore-%1.bak"_s.arg(Clock::Now().toString(u"yyyyMMdd-hhmmss"_s)));
    TBackup backup(Database());
    const bool ok = WithProgress(u"正在恢复数据, 请稍候..."_s, parent, [&](TBackupProgress progress) {
        backup.SetProgress(std::move(progress));
        return backup.RestoreFrom(fileName, safety);
    });
    if (!ok) {
        *error = backup.Error();
        return false;
    }
    return true;
}

QStringList TBackupRunner::OpenWorkWindows()
{
    QStringList captions;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (qobject_cast<TWinFrm*>(window) && window->isVisible())
            captions.append(window->windowTitle());
    return captions;
}

QString TBackupRunner::OverdueWarning()
{
    try {
        if (!Database().Connected())
            return {};
        return TBackupPlan::OverdueWarning(TBackupPlan::Load(), TBackupPlan::LastSuccess(), Clock::Today());
    } catch (const EDatabaseError&) {
        return {};
    } catch (const EAbort&) {
        return {};
    }
}

void TBackupRunner::Restart()
{
    g_restartRequested = true;
    if (g_restartAction)
        g_restartAction();
    else
        restartForReal();
}

bool TBackupRunner::RestartRequested()
{
    return g_restartRequested;
}

void TBackupRunner::SetRestartAction(std::function<void()> action)
{
    // Also clears the flag, so each test starts unmarked.
    g_restartAction = std::move(action);
    g_restartRequested = false;
}
