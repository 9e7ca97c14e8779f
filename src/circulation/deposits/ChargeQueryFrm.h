#pragma once

#include "app/WinFrm.h"
#include "circulation/deposits/ChargeSet.h"

#include <memory>

class QPushButton;
class QToolButton;
class TLookupComboBox;
class TLookupEdit;
class TlwDateTimePicker;
class TlwDBGrid;
class TTitle1Fra;

// "充值记录查询": the top-ups of a period, an operator or a reader, under the window's title band.
class TChargeQueryFrm : public TWinFrm
{
    Q_OBJECT

public:
    // The report group "打印..." prints with.
    static constexpr int ReportGroup = 1002;

    explicit TChargeQueryFrm(QWidget* parent = nullptr);
    ~TChargeQueryFrm() override;

    // The main window's command: the window opened maximized, nothing searched yet.
    static TChargeQueryFrm* ShowChargeQuery(QWidget* parent = nullptr);

    TChargeSet* Charges() const { return m_charges.get(); }

    // The controls, by role.
    TTitle1Fra* Title1() const { return m_title; }
    TlwDateTimePicker* dtpChardate1() const { return m_chardate1; }
    TlwDateTimePicker* dtpChardate2() const { return m_chardate2; }
    TLookupComboBox* cmbCharman1() const { return m_charman; }
    TLookupEdit* edtReader1() const { return m_reader; }
    QToolButton* SpeedButton1() const { return m_pickReader; }
    QPushButton* Button1() const { return m_find; }
    QPushButton* btnClear1() const { return m_clear; }
    QPushButton* btnWareClass1() const { return m_functions; }
    QPushButton* btnPrint1() const { return m_print; }
    TlwDBGrid* DBGrid1() const { return m_grid; }

    // The buttons' work.
    void SpeedButton1Click();  // the reader's "..."
    void Button1Click();       // 查找
    void btnClear1Click();     // 重置
    void btnWareClass1Click(); // 功能 ▼
    void btnPrint1Click();     // 打印...

private:
    QWidget* buildPanel();

    std::unique_ptr<TChargeSet> m_charges;
    TTitle1Fra* m_title = nullptr;
    TlwDateTimePicker* m_chardate1 = nullptr;
    TlwDateTimePicker* m_chardate2 = nullptr;
    TLookupComboBox* m_charman = nullptr;
    TLookupEdit* m_reader = nullptr;
    QToolButton* m_pickReader = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_functions = nullptr;
    QPushButton* m_print = nullptr;
    TlwDBGrid* m_grid = nullptr;
};
