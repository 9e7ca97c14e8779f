#pragma once

#include "app/aFrm.h"

#include <functional>

class QAction;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolBar;
class TRep;

// The chooser "打印": the templates of one report group (the group's own, then those built in), the
// preview of the one chosen, and for operators with the design right the commands that add, delete,
// rename and design templates.
class TReporterFrm : public TaFrm
{
    Q_OBJECT

public:
    explicit TReporterFrm(QWidget* parent = nullptr);

    // Setting the group fills the list.
    void SetGroupId(int groupId);
    int GroupId() const { return m_groupId; }
    void SetReper(TRep* rep) { m_rep = rep; }
    TRep* Reper() const { return m_rep; }
    // Enables "新建", "删除", "重命名" and "设计".
    void SetCanDesign(bool canDesign);
    bool CanDesign() const { return m_canDesign; }

    QListWidget* ListBox1() const { return m_list; }
    QPushButton* Button4() const { return m_preview; }
    QToolBar* ToolBar1() const { return m_tools; }
    QAction* tbNew1() const { return m_new; }
    QAction* tbDelete1() const { return m_delete; }
    QAction* tbRename1() const { return m_rename; }
    QAction* tbDesign1() const { return m_design; }

    // The Id of the selected template; 0 when none is selected.
    int SelectedId() const;

    // The commands.
    void Button4Click(); // 预览, and a double-click on a template: preview, then close
    void tbNew1Click();
    void tbDelete1Click();
    void tbRename1Click();
    void tbDesign1Click();

    // Where the window goes for the pointer at `cursor`: a third of its height above the pointer and
    // centred across it, or the middle of the screen when it would run off the screen; kept on it.
    static QPoint PlaceChooser(QPoint cursor, QSize window, QSize screen);
    static QString NoSelectionText();
    static QString BuiltinText();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Fills the list again and selects `selectId` (the first template when it is not there).
    void refill(int selectId = 0);
    // The selected item, after telling the operator when there is none.
    QListWidgetItem* selected();
    // Runs a database command; a failure is shown and the list refilled.
    void guarded(const std::function<void()>& command);
    QString askTitle(const QString& caption, const QString& prompt, const QString& text, bool* ok);

    TRep* m_rep = nullptr;
    int m_groupId = 0;
    bool m_canDesign = false;
    QToolBar* m_tools = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_preview = nullptr;
    QAction* m_new = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_design = nullptr;
};
