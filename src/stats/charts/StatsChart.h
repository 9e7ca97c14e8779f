#pragma once

#include "stats/charts/ChartEntries.h"

#include <QPointer>
#include <QtCharts/QChartView>

class QAction;
class QMenu;
class TLwDataSet;

// The chart beside a statistics grid: bars of the first rows of a ranking, or a pie of a total's
// shares. It reads the grid's data set and follows its rows: sorted, filtered or computed again, the
// chart is drawn again. Its context menu saves it as a PNG picture and switches what it shows.
class TStatsChart : public QChartView
{
    Q_OBJECT

public:
    enum class TStyle {
        Bars,
        Pie,
    };
    // A number the chart can show: its field and its title.
    struct TMeasure
    {
        QString Field;
        QString Title;
    };

    explicit TStatsChart(QWidget* parent = nullptr);
    ~TStatsChart() override;

    // Shows `set` (not owned; nullptr: nothing), each row named by `labelField`; the first measure is
    // shown at first, the others are offered in the context menu.
    void SetDataSet(TLwDataSet* set, const QString& labelField, const QList<TMeasure>& measures);
    TLwDataSet* DataSet() const { return m_set; }
    void SetStyle(TStyle style);
    TStyle Style() const { return m_style; }
    // How many bars (or slices, the last of them "其他") at most.
    void SetLimit(int count);
    void SetMeasure(const QString& field);
    QString Measure() const { return m_measure.Field; }

    // What is drawn now, in the order drawn, with the full names; and the names as the chart writes
    // them (shortened to fit).
    const QList<RChartEntry>& Entries() const { return m_entries; }
    QStringList ShownLabels() const;

    // Writes the chart as a PNG picture; false when the file cannot be written.
    bool SaveImage(const QString& path);
    QMenu* ContextMenu() const { return m_menu; }
    QAction* SaveAction() const { return m_saveAction; }
    // "保存为图片...": asks for a file and saves.
    void SaveImageClick();

    // Draws the chart again from the data set's rows.
    void Refresh();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildMenu();
    void drawBars();
    void drawPie();
    QString shorten(const QString& label) const;

    QPointer<TLwDataSet> m_set;
    QList<QMetaObject::Connection> m_connections;
    QString m_labelField;
    QList<TMeasure> m_measures;
    TMeasure m_measure;
    TStyle m_style = TStyle::Bars;
    int m_limit = 15;
    QList<RChartEntry> m_entries;
    QStringList m_shown;
    QMenu* m_menu = nullptr;
    QMenu* m_measureMenu = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_barsAction = nullptr;
    QAction* m_pieAction = nullptr;
};
