/*
 * Builds the frame the statistics windows share and its common services. The constructor lays out
 * a toolbar, a condition panel and the grid, optionally beside a chart in a splitter. The compute
 * action calls the virtual compute, and Print asks the subclass's Report for its data sets and
 * hands them to the report chooser. busy runs a subclass's work under the wait cursor and turns
 * its database exceptions into a result; detachViews clears the views' data sets.
 */
#include "stats/StatsFrm.h"

#include "reports/chooser/ProjRep.h"

#include "app/MessageHelpers.h"
#include "app/shell/Commands.h"
#include "data/DbError.h"
#include "data/Notifier.h"
#include "grids/LwDBGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TStatsFrm::TStatsFrm(bool withCompute, bool withChart, QWidget* parent) : TWinFrm(parent)
{
    // The window is 180 pixels wider when a chart shares the width with the grid.
    resize(withChart ? 1180 : 1000, 640);

    m_tools = new QToolBar(this);
    m_tools->setObjectName(u"ToolBar1"_s);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_grid = new TlwDBGrid(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    if (withCompute) {
        // compute is virtual, so the subclass's override runs; without withCompute, m_compute
        // stays nullptr.
        m_compute = m_tools->addAction(u"统计"_s, this, [this] { compute(); });
        m_compute->setObjectName(u"ComputeAction1"_s);
    }
    m_print = m_tools->addAction(u"打印"_s, this, &TStatsFrm::Print);
    m_print->setObjectName(u"PrintAction1"_s);
    m_export = new QToolButton(m_tools);
    m_export->setObjectName(u"btnExport1"_s);
    m_export->setText(u"导出"_s);
    m_export->setPopupMode(QToolButton::InstantPopup);
    // The export menu comes from the grid and works on the rows the grid shows.
    m_export->setMenu(m_grid->NewExportMenu(TLwGrid::TExportCaptions::Short));
    m_tools->addWidget(m_export);
    m_tools->addSeparator();
    m_tools->addAction(u"  退出  "_s, this, &TStatsFrm::close)->setObjectName(u"CloseAction1"_s);

    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    m_conditions = new QHBoxLayout(panel);
    m_conditions->setContentsMargins(8, 6, 8, 6);
    m_conditions->setSpacing(6);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tools);
    layout->addWidget(panel);
    if (withChart) {
        m_splitter = new QSplitter(Qt::Horizontal, this);
        m_splitter->setObjectName(u"Splitter1"_s);
        m_chart = new TStatsChart;
        m_splitter->addWidget(m_grid);
        m_splitter->addWidget(m_chart);
        // the chart may be pushed out of sight to give the grid the whole width, the grid never
        m_splitter->setCollapsible(0, false);
        m_splitter->setCollapsible(1, true);
        // Extra width on resize is shared 3:2 between grid and chart; 700 and 460 are the starting
        // widths.
        m_splitter->setStretchFactor(0, 3);
        m_splitter->setStretchFactor(1, 2);
        m_splitter->setSizes({700, 460});
        layout->addWidget(m_splitter, 1);
    } else {
        layout->addWidget(m_grid, 1);
    }
    m_grid->SetFooterVisible(true);
}

TStatsFrm::~TStatsFrm()
{
    // This runs after any subclass destructor, so neither view still holds a data set when Qt
    // deletes them as children.
    detachViews();
}

void TStatsFrm::detachViews()
{
    // The grid and the chart read rows their window owns until they go.
    m_grid->SetDataSet(nullptr);
    // Only windows built with a chart have one.
    if (m_chart)
        m_chart->SetDataSet(nullptr, QString(), {});
}

void TStatsFrm::Print()
{
    const RStatsReport report = Report();
    // The rows come first and the condition set is appended only when present, so the list has one
    // or two entries.
    QList<TLwDataSet*> sets{report.Rows};
    if (report.Conditions)
        sets.append(report.Conditions);
    TProjRep::PrintReport(sets, report.Group, this);
}

bool TStatsFrm::busy(const std::function<void()>& work)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool done = false;
    try {
        work();
        done = true;
    } catch (const EAbort&) {
        // the failing select has told the operator already
    } catch (const EDatabaseError& error) {
        Notifier().Error(error.Message());
    }
    // Reached after success or either caught exception; done stays false whenever work threw.
    QApplication::restoreOverrideCursor();
    return done;
}
