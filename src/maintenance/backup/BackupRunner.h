#pragma once

#include "maintenance/backup/Backup.h"

#include <QString>
#include <functional>

class QWidget;

// The windows' side of backups: the progress dialog with cancel, the automatic backup at close,
// the restore by hand and the restart that follows a restore or a clearing.
class TBackupRunner
{
public:
    // Runs `work` under a modal progress dialog titled `caption` whose cancel button stops it. The
    // work is stepped: it reports after each piece and the window repaints in between.
    static bool WithProgress(const QString& caption, QWidget* parent, const std::function<bool(TBackupProgress)>& work);

    // A backup into `fileName`; on success records it as the last good backup. The error in `error`.
    static bool Backup(const QString& fileName, QWidget* parent, QString* error);
    // The close sequence's backup when the schedule says so: dated name, then rotation.
    static void AtExit();
    // Restores `fileName` after its check, with a safety copy beside the chosen backup folder, and
    // starts the program again. The message of a refusal or failure in `error`.
    static bool Restore(const QString& fileName, const QString& safetyFolder, QWidget* parent, QString* error);

    // The captions of work windows still open; a restore waits until they are closed.
    static QStringList OpenWorkWindows();
    // The status-line warning when the last good backup is older than the schedule promised.
    static QString OverdueWarning();

    // Closes the main window and starts the program again without arguments (so no password ever
    // sits on a command line). The automatic backup of that close is skipped: it would replace the
    // safety copy with what is being left behind.
    static void Restart();
    static bool RestartRequested();
    // Tests replace what Restart does once it has marked the close (and start unmarked).
    static void SetRestartAction(std::function<void()> action);
};
