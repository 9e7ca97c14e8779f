#pragma once

#include "app/AInfoDlgFrm.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

// "工具菜单设置": the links of the tools menu, listed by title in Id order, with buttons to create,
// edit and delete them. The main window rebuilds its menu once this window closes.
class TToolsFrm : public TAInfoDlgFrm
{
    Q_OBJECT

public:
    explicit TToolsFrm(QWidget* parent = nullptr);

    // Reads the list again, each item keeping its link's Id.
    void Reload();
    // "创建新链接...": the property dialog for a new link; on OK the list is read again.
    void CreateLink();
    // "属性..." and a double-click: the property dialog for the selected link.
    void EditSelected();
    // "删除(&D)": deletes the selected link after asking.
    void DeleteSelected();

    QListWidget* lstLinks1() const { return m_list; }
    QPushButton* btnNew1() const { return m_new; }
    QPushButton* btnProp1() const { return m_prop; }
    QPushButton* btnDelete1() const { return m_delete; }

    // The command "设置...": this window, modal.
    static void Execute(QWidget* parent = nullptr);

private:
    // The selected item, or nullptr after telling the operator to select one.
    QListWidgetItem* selectedItem();

    QListWidget* m_list = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_prop = nullptr;
    QPushButton* m_delete = nullptr;
};
