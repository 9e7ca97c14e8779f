#pragma once

#include "app/WinFrm.h"
#include "stats/charts/StatsChart.h"

#include <functional>

class QHBoxLayout;
class QSplitter;
class QToolBar;
class QToolButton;
class TlwDBGrid;
class TLwDataSet;

// What a print hands to the report engine: the group of templates and the two data sets, "d0" the
// rows and "d1" the condition row they were read with.
struct RStatsReport
{
    int Group = 0;
    TLwDataSet* Rows = nullptr;
    TLwDataSet* Conditions = nullptr;
};

// The frame the statistics windows share: a toolbar ("统计" where the window computes on demand,
// "打印", the "导出" drop-down and "  退出  "), a panel for the conditions, and the grid DBGrid1 with
// its footer row, with a chart beside it behind a splitter where the window has one.
class TStatsFrm : public TWinFrm
{
    Q_OBJECT

public:
    ~TStatsFrm() override;

    TlwDBGrid* Grid() const { return m_grid; }
    // nullptr in a window without a chart
    TStatsChart* Chart() const { return m_chart; }
    QSplitter* Splitter() const { return m_splitter; }
    QToolBar* ToolBar() const { return m_tools; }
    QAction* ComputeAction() const { return m_compute; }
    QAction* PrintAction() const { return m_print; }
    QToolButton* ExportButton() const { return m_export; }

    // What "打印" prints.
    virtual RStatsReport Report() const = 0;
    // "打印": the chooser of the window's report group over its rows and conditions.
    void Print();

protected:
    TStatsFrm(bool withCompute, bool withChart, QWidget* parent);

    // The panel row the window puts its conditions in.
    QHBoxLayout* ConditionRow() const { return m_conditions; }
    // Runs `work` under the wait cursor; a failing statement has told the operator already, another
    // database error is shown. False when it failed.
    bool busy(const std::function<void()>& work);
    virtual void compute() {}
    // Lets the grid and the chart go of their rows; a window calls it before the rows it owns go.
    void detachViews();

private:
    TlwDBGrid* m_grid = nullptr;
    TStatsChart* m_chart = nullptr;
    QSplitter* m_splitter = nullptr;
    QToolBar* m_tools = nullptr;
    QAction* m_compute = nullptr;
    QAction* m_print = nullptr;
    QToolButton* m_export = nullptr;
    QHBoxLayout* m_conditions = nullptr;
};
