/*
 * A dialog that edits the backup plan and runs a backup or a restore by hand. The constructor
 * builds a radio group whose button ids equal TBackupSchedule values, plus a keep spin box and a
 * folder edit, then fills them from TBackupPlan::Load. The buttons lead to pickFolder, backupNow
 * and restore. Settings are saved only in CloseQuery, after the folder and tool checks pass.
 * g_fileAnswer, set through SetFileAnswer, replaces both the folder and file dialogs with a
 * function that receives the caption.
 */
#include "maintenance/backup/FrmBackup.h"

#include "app/DialogOwner.h"
#include "app/MessageHelpers.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Notifier.h"
#include "maintenance/backup/BackupPlan.h"
#include "maintenance/backup/BackupRunner.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// An empty answer is treated the same as a cancelled dialog.
std::function<QString(const QString&)> g_fileAnswer;
const QString Filter = u"备份文件(*.bak);;所有文件(*)"_s;

} // namespace

TFrmBackup::TFrmBackup(QWidget* parent) : TADlgFrm(parent)
{
    setObjectName(u"BackupFrm"_s);
    setWindowTitle(u"备份设置与恢复"_s);

    QWidget* body = Body();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    auto* plan = new QGroupBox(u"备份计划"_s, body);
    plan->setObjectName(u"RgpSchedule1"_s);
    auto* planRows = new QVBoxLayout(plan);
    m_schedule = new QButtonGroup(this);
    // The order matters: index i becomes the button id, matching the TBackupSchedule values 0..3
    // stored as TypeId.
    const QStringList items{u"不备份"_s, u"每次系统退出时备份"_s, u"每周星期一备份"_s, u"每月一号备份"_s};
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), plan);
        button->setObjectName(u"RbSchedule%1"_s.arg(i));
        m_schedule->addButton(button, i);
        planRows->addWidget(button);
    }
    auto* keepRow = new QHBoxLayout;
    auto* keepLabel = new QLabel(u"自动备份保留最近的"_s, plan);
    m_keep = new QSpinBox(plan);
    m_keep->setObjectName(u"SpnKeep1"_s);
    // A minimum of 1 agrees with the clamp in TBackupPlan::Save.
    m_keep->setRange(1, 999);
    m_keep->setSuffix(u" 份"_s);
    keepLabel->setBuddy(m_keep);
    keepRow->addWidget(keepLabel);
    keepRow->addWidget(m_keep);
    keepRow->addStretch(1);
    planRows->addLayout(keepRow);
    column->addWidget(plan);

    auto* folderBox = new QGroupBox(u"备份目录"_s, body);
    auto* folderGrid = new QGridLayout(folderBox);
    // Only the note text depends on the engine.
    const bool server = Database().Engine() == TEngine::PostgreSQL;
    // Unlike a server's own backup, both engines' backups are written by this workstation.
    auto* note = new QLabel(server ? u"注意：这里指的是本机（运行本程序的计算机）的目录, 备份由本机从服务器取得."_s
                                   : u"注意：这里指的是本机（运行本程序的计算机）的目录."_s,
                            folderBox);
    note->setWordWrap(true);
    m_folder = new QLineEdit(folderBox);
    m_folder->setObjectName(u"EdtFolder1"_s);
    m_folder->setMinimumWidth(320);
    auto* browse = new QPushButton(u"..."_s, folderBox);
    browse->setObjectName(u"BtnBrowse1"_s);
    browse->setFixedWidth(32);
    folderGrid->addWidget(note, 0, 0, 1, 2);
    folderGrid->addWidget(m_folder, 1, 0);
    folderGrid->addWidget(browse, 1, 1);
    m_last = new QLabel(folderBox);
    m_last->setObjectName(u"LblLast1"_s);
    folderGrid->addWidget(m_last, 2, 0, 1, 2);
    column->addWidget(folderBox);

    auto* actions = new QHBoxLayout;
    auto* backup = new QPushButton(u"备份"_s, body);
    backup->setObjectName(u"BtnBackup1"_s);
    auto* restoreButton = new QPushButton(u"恢复"_s, body);
    restoreButton->setObjectName(u"BtnRestore1"_s);
    actions->addWidget(backup);
    actions->addWidget(restoreButton);
    actions->addStretch(1);
    column->addLayout(actions);

    connect(browse, &QPushButton::clicked, this, &TFrmBackup::pickFolder);
    connect(backup, &QPushButton::clicked, this, &TFrmBackup::backupNow);
    connect(restoreButton, &QPushButton::clicked, this, &TFrmBackup::restore);

    const RBackupPlan settings = TBackupPlan::Load();
    QAbstractButton* selected = m_schedule->button(settings.TypeId);
    (selected ? selected : m_schedule->button(0))->setChecked(true);
    // Settings hold forward slashes; the edit shows native ones, and Folder converts them back.
    m_folder->setText(QDir::toNativeSeparators(settings.BackDir));
    m_keep->setValue(settings.Keep);
    showLastBackup();
}

void TFrmBackup::Execute(QWidget* parent)
{
    TFrmBackup window(parent);
    window.exec();
}

void TFrmBackup::SetFileAnswer(std::function<QString(const QString&)> answer)
{
    g_fileAnswer = std::move(answer);
}

int TFrmBackup::Schedule() const
{
    // checkedId is -1 when nothing is checked, which is clamped to Never.
    return std::max(0, m_schedule->checkedId());
}

QString TFrmBackup::Folder() const
{
    return QDir::fromNativeSeparators(m_folder->text().trimmed());
}

void TFrmBackup::showLastBackup()
{
    const RLastBackup last = TBackupPlan::LastSuccess();
    if (!last.Valid()) {
        m_last->setText(u"还没有成功的备份."_s);
        return;
    }
    m_last->setText(u"上次成功备份: %1, %2"_s.arg(last.When.toString(u"yyyy-MM-dd hh:mm"_s),
                                                  QLocale::system().formattedDataSize(last.Size)));
}

void TFrmBackup::pickFolder()
{
    QString start = Folder();
    // The start folder is used only by the real dialog, not by g_fileAnswer.
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    QString chosen;
    if (g_fileAnswer)
        chosen = g_fileAnswer(u"选择目录"_s);
    else
        chosen = QFileDialog::getExistingDirectory(DialogOwner::Current(this), u"选择目录"_s, start);
    if (!chosen.isEmpty())
        m_folder->setText(QDir::toNativeSeparators(TBackupPlan::WithTrailingSeparator(chosen)));
}

QString TFrmBackup::askFile(bool save)
{
    const QString caption = save ? u"备份到"_s : u"从备份恢复"_s;
    if (g_fileAnswer)
        return g_fileAnswer(caption);
    QFileDialog dialog(DialogOwner::Current(this), caption, Folder());
    dialog.setObjectName(u"BackupFileDialog"_s);
    dialog.setNameFilter(Filter);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(u"bak"_s);
        // Proposes the next free dated name in the folder, using the system date rather than
        // Clock.
        dialog.selectFile(QFileInfo(TBackupPlan::DatedFileName(Folder(), QDate::currentDate())).fileName());
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Cancel or an empty selection returns an empty path, which callers take as nothing to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TFrmBackup::backupNow()
{
    const QString fileName = askFile(true);
    if (fileName.isEmpty())
        return;
    QString error;
    if (!TBackupRunner::Backup(fileName, this, &error)) {
        InfoBox(error);
        return;
    }
    showLastBackup();
    InfoBox(u"备份操作执行成功!"_s);
}

void TFrmBackup::restore()
{
    // Open work windows block the restore before any file is chosen.
    const QStringList open = TBackupRunner::OpenWorkWindows();
    if (!open.isEmpty()) {
        InfoBox(u"请先关闭以下窗口, 再进行数据恢复:\r\n"_s + open.join(u"\r\n"_s));
        return;
    }
    const QString fileName = askFile(false);
    if (fileName.isEmpty())
        return;
    // A wrong file is refused before the operator is asked anything.
    TBackup probe(Database());
    // This check runs on a separate TBackup, so a wrong file is refused before confirmation;
    // RestoreFrom checks the file again itself.
    if (!probe.Check(fileName)) {
        InfoBox(probe.Error());
        return;
    }
    if (!Notifier().Confirm(
            u"\r\n您确定要进行数据恢复操作吗?\r\n当前的数据将被备份中的数据替换, 恢复前会先保留一份安全副本.\t"_s))
        return;
    QString error;
    if (!TBackupRunner::Restore(fileName, Folder(), this, &error)) {
        InfoBox(error);
        return;
    }
    InfoBox(u"恢复操作执行成功!\r\n软件将需要重新启动."_s);
    reject();
    // Restart marks the close, so AtExit skips the backup that would otherwise run over the
    // restored data.
    TBackupRunner::Restart();
}

bool TFrmBackup::CloseQuery()
{
    RBackupPlan plan;
    plan.TypeId = Schedule();
    plan.BackDir = Folder();
    plan.Keep = m_keep->value();
    // A folder that cannot take a backup is said now, not at every close from now on.
    if (plan.TypeId != int(TBackupSchedule::Never)) {
        QString problem = TBackupPlan::FolderProblem(plan.BackDir);
        if (problem.isEmpty())
            problem = TBackup(Database()).ToolProblem();
        if (!problem.isEmpty()) {
            InfoBox(problem);
            m_folder->setFocus();
            // Returning false keeps the dialog open with the folder edit focused.
            return false;
        }
    }
    try {
        TBackupPlan::Save(plan);
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
        return false;
    }
    return true;
}
