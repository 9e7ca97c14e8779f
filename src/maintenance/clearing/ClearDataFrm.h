#pragma once

#include "app/ADlgFrm.h"

#include <functional>

class QCheckBox;
class QRadioButton;

// Clears the library's circulation records, or all of its records, and restarts the program ("数据清理").
class TClearDataFrm : public TADlgFrm
{
    Q_OBJECT

public:
    explicit TClearDataFrm(QWidget* parent = nullptr);

    // The command's entry: shows the window and, once it has cleared, starts the program again.
    static void Execute(QWidget* parent);
    // Tests answer the folder question (asked when no usable backup folder is set) through this.
    static void SetFolderAnswer(std::function<QString()> answer);

    QRadioButton* NarrowButton() const { return m_narrow; }
    QRadioButton* WideButton() const { return m_wide; }
    QCheckBox* BackupFirst() const { return m_backupFirst; }

protected:
    bool CloseQuery() override;

private:
    bool backupFirst();

    QRadioButton* m_narrow = nullptr;
    QRadioButton* m_wide = nullptr;
    QCheckBox* m_backupFirst = nullptr;
};
