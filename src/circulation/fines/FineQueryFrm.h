#pragma once

#include "app/WinFrm.h"
#include "circulation/fines/FineList.h"

#include <memory>

class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class TLookupComboBox;
class TLookupEdit;
class TlwDateTimePicker;
class TlwDBGrid;

// "罚款管理": the fines, opened on those left for later, where they are paid ("罚款" or a double
// click) and where paid fines are looked up by date, pay type, reader or operator.
class TFineQueryFrm : public TWinFrm
{
    Q_OBJECT

public:
    // The report group "打印" prints with.
    static constexpr int ReportGroup = 1001;

    explicit TFineQueryFrm(QWidget* parent = nullptr);
    ~TFineQueryFrm() override;

    // The main window's command: the window on the unpaid fines.
    static TFineQueryFrm* ShowFineQuery(QWidget* parent = nullptr);

    TFineList* Fines() const { return m_fines.get(); }

    // The controls, by role.
    QToolBar* ToolBar1() const { return m_tools; }
    QToolButton* ToolButton1() const { return m_payBtn; }
    QToolButton* ToolButton4() const { return m_refreshBtn; }
    QToolButton* ToolButton2() const { return m_printBtn; }
    QToolButton* ToolButton3() const { return m_exportBtn; }
    QToolButton* ToolButton6() const { return m_exitBtn; }
    TlwDateTimePicker* dtpFinedate1() const { return m_finedate1; }
    TlwDateTimePicker* dtpFinedate2() const { return m_finedate2; }
    TLookupComboBox* cmbPaytype1() const { return m_paytype; }
    TLookupEdit* edtReader1() const { return m_reader; }
    QToolButton* SpeedButton1() const { return m_pickReader; }
    TLookupComboBox* cmbFineman1() const { return m_fineman; }
    QPushButton* Button1() const { return m_find; }
    QPushButton* btnClear1() const { return m_clear; }
    QPushButton* btnWareClass1() const { return m_functions; }
    TlwDBGrid* DBGrid1() const { return m_grid; }
    // The export drop-down; null until "导出" is first pressed.
    QMenu* ExportMenu() const { return m_exportMenu; }

    // The buttons' work.
    void SpeedButton1Click();  // the reader's "..."
    void Button1Click();       // 查找
    void btnClear1Click();     // 重置
    void btnWareClass1Click(); // 功能 ▼
    void ToolButton1Click();   // 罚款
    void ToolButton4Click();   // 刷新
    void ToolButton2Click();   // 打印
    void ToolButton3Click();   // 导出
    void ToolButton6Click();   // 退出

private:
    void buildToolbar();
    QWidget* buildPanel();
    void search();

    std::unique_ptr<TFineList> m_fines;
    QToolBar* m_tools = nullptr;
    QToolButton* m_payBtn = nullptr;
    QToolButton* m_refreshBtn = nullptr;
    QToolButton* m_printBtn = nullptr;
    QToolButton* m_exportBtn = nullptr;
    QToolButton* m_exitBtn = nullptr;
    QMenu* m_exportMenu = nullptr;
    TlwDateTimePicker* m_finedate1 = nullptr;
    TlwDateTimePicker* m_finedate2 = nullptr;
    TLookupComboBox* m_paytype = nullptr;
    TLookupEdit* m_reader = nullptr;
    QToolButton* m_pickReader = nullptr;
    TLookupComboBox* m_fineman = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_functions = nullptr;
    TlwDBGrid* m_grid = nullptr;
};
