#pragma once

#include "app/ADlgFrm.h"

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QSpinBox;

// The backup settings and the backup and restore by hand ("备份设置与恢复").
class TFrmBackup : public TADlgFrm
{
    Q_OBJECT

public:
    explicit TFrmBackup(QWidget* parent = nullptr);

    // The command's entry: shows the window modally until its settings are saved or it is cancelled.
    static void Execute(QWidget* parent);

    // Tests answer the folder and file dialogs through this instead: given the dialog's caption it
    // returns the chosen path, empty for cancel.
    static void SetFileAnswer(std::function<QString(const QString& caption)> answer);

    int Schedule() const;
    QString Folder() const;

protected:
    bool CloseQuery() override;

private:
    void pickFolder();
    void backupNow();
    void restore();
    void showLastBackup();
    QString askFile(bool save);

    QButtonGroup* m_schedule = nullptr;
    QLineEdit* m_folder = nullptr;
    QSpinBox* m_keep = nullptr;
    QLabel* m_last = nullptr;
};
