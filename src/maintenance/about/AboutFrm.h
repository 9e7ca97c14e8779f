#pragma once

#include "app/aFrm.h"

class QLabel;
class QPushButton;

// "关于...": the product, its version, the folder it runs from (a click opens it), where the data
// lives, and the library's own details read-only behind "用户信息".
class TaboutFrm : public TaFrm
{
    Q_OBJECT

public:
    explicit TaboutFrm(QWidget* parent = nullptr);

    QLabel* lblProduct1() const { return m_product; }
    QLabel* lblVersion1() const { return m_version; }
    QLabel* lblPath1() const { return m_path; }
    QLabel* lblData1() const { return m_data; }
    QPushButton* btnUser1() const { return m_user; }
    QPushButton* btnOk1() const { return m_ok; }

    // Opens the program's folder with the desktop's file manager.
    static void OpenFolder(const QString& folder);

    // The command "关于...": the window, modal.
    static void Execute(QWidget* parent = nullptr);

private:
    QLabel* m_product = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_path = nullptr;
    QLabel* m_data = nullptr;
    QPushButton* m_user = nullptr;
    QPushButton* m_ok = nullptr;
};
