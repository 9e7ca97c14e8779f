/*
 * Lets the librarian clear either the circulation records or all business data, optionally after a
 * backup, and then restarts the program. The dialog's CloseQuery does the whole job in a fixed
 * order: it checks that a range is picked, asks for confirmation, makes the backup, and then calls
 * TDataClearing::Clear. It returns true only after the clearing has succeeded, and only then does
 * Execute see the dialog accepted and call TBackupRunner::Restart. The file-level g_folderAnswer
 * replaces the folder dialog for tests and stays set for the whole process until it is replaced.
 */
#include "maintenance/clearing/ClearDataFrm.h"

#include "app/DialogOwner.h"
#include "app/MessageHelpers.h"
#include "data/Clock.h"
#include "data/DbError.h"
#include "maintenance/backup/BackupPlan.h"
#include "maintenance/backup/BackupRunner.h"
#include "maintenance/clearing/DataClearing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// When set, backupFirst calls this instead of the directory dialog; an empty answer counts as a
// cancel.
std::function<QString()> g_folderAnswer;

} // namespace

TClearDataFrm::TClearDataFrm(QWidget* parent) : TADlgFrm(parent)
{
    setObjectName(u"ClearDataFrm"_s);
    setWindowTitle(u"数据清理"_s);

    QWidget* body = Body();
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(12, 12, 12, 8);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(8);

    auto* picture = new QLabel(body);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(picture, 0, 0, 6, 1);

    auto* warning = new QLabel(u"警告："_s, body);
    warning->setObjectName(u"LblWarning1"_s);
    warning->setStyleSheet(u"color: red; font-weight: bold;"_s);
    auto* never = new QLabel(u"数据清除之后将不可恢复！"_s, body);
    never->setObjectName(u"LblWarning2"_s);
    never->setStyleSheet(u"color: #8b0000; font-weight: bold;"_s);
    auto* warnings = new QHBoxLayout;
    warnings->addWidget(warning);
    warnings->addWidget(never);
    warnings->addStretch(1);
    grid->addLayout(warnings, 0, 1);

    grid->addWidget(new QLabel(u"请选择清除范围:"_s, body), 1, 1);
    m_narrow = new QRadioButton(u"只清除流通记录: 借阅、注销、罚款和押金充值记录.\n"
                                u"所有图书期刊回到在馆, 读者的借阅数和押金归零."_s,
                                body);
    m_narrow->setObjectName(u"RbNarrow1"_s);
    m_wide = new QRadioButton(u"清除全部业务数据: 以上流通记录, 以及图书、期刊、\n"
                              u"读者 (连同照片) 和出版社."_s,
                              body);
    m_wide->setObjectName(u"RbWide1"_s);
    // Neither range is chosen for the librarian.
    auto* ranges = new QButtonGroup(this);
    ranges->addButton(m_narrow);
    ranges->addButton(m_wide);
    grid->addWidget(m_narrow, 2, 1);
    grid->addWidget(m_wide, 3, 1);
    auto* keeps = new QLabel(u"操作员、分类、读者类型、系统设置和报表不会被清除."_s, body);
    keeps->setStyleSheet(u"color: #555555;"_s);
    grid->addWidget(keeps, 4, 1);

    m_backupFirst = new QCheckBox(u"清除之前先备份数据 (推荐)"_s, body);
    m_backupFirst->setObjectName(u"ChkBackup1"_s);
    // Ticked by default, so a backup is made unless the librarian unticks it on purpose.
    m_backupFirst->setChecked(true);
    grid->addWidget(m_backupFirst, 5, 1);
    grid->setRowStretch(6, 1);
}

void TClearDataFrm::Execute(QWidget* parent)
{
    TClearDataFrm window(parent);
    // Accepted means CloseQuery returned true, which happens only after Clear succeeded; a cancel
    // or any refusal leaves the data alone and skips the restart.
    if (window.exec() == QDialog::Accepted)
        TBackupRunner::Restart();
}

void TClearDataFrm::SetFolderAnswer(std::function<QString()> answer)
{
    g_folderAnswer = std::move(answer);
}

bool TClearDataFrm::backupFirst()
{
    // A saved backup folder with no problem is used without asking. Only an unusable one leads to
    // the question, and the answer is checked again, so an empty choice or a bad folder returns
    // false and nothing is cleared.
    QString folder = TBackupPlan::Load().BackDir;
    if (!TBackupPlan::FolderProblem(folder).isEmpty()) {
        folder = g_folderAnswer
                     ? g_folderAnswer()
                     : QFileDialog::getExistingDirectory(DialogOwner::Current(this), u"选择目录"_s, QDir::homePath());
        if (folder.isEmpty())
            return false;
        const QString problem = TBackupPlan::FolderProblem(folder);
        if (!problem.isEmpty()) {
            InfoBox(problem);
            return false;
        }
    }
    // The name carries a timestamp to the second in the yyyyMMdd-hhmmss pattern, so two backups
    // started in the same second get the same file name.
    const QString fileName =
        QDir(folder).filePath(u"before-clear-%1.bak"_s.arg(Clock::Now().toString(u"yyyyMMdd-hhmmss"_s)));
    QString error;
    // Any backup failure stops the clearing, so the data is never removed without the snapshot the
    // librarian asked for.
    if (!TBackupRunner::Backup(fileName, this, &error)) {
        InfoBox(u"备份没有完成, 数据没有清除:\r\n"_s + error);
        return false;
    }
    return true;
}

bool TClearDataFrm::CloseQuery()
{
    // The order matters: the range check, the confirmation and the backup all come before Clear.
    // Any false return keeps the dialog open with the choices as they were.
    if (!m_narrow->isChecked() && !m_wide->isChecked()) {
        InfoBox(u"必须选择要清除的数据范围!"_s);
        return false;
    }
    if (!ConfirmDelete(u"所选中的数据"_s))
        return false;
    if (m_backupFirst->isChecked() && !backupFirst())
        return false;
    try {
        // Clear runs in one transaction, so when it throws nothing has been deleted and the form
        // stays open to retry or cancel.
        TDataClearing::Clear(m_wide->isChecked() ? TClearRange::Everything : TClearRange::Circulation);
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
        return false;
    }
    InfoBox(u"操作已完成,软件将需要重新启动!"_s);
    return true;
}
