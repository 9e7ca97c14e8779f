/*
 * Draws one measure of a data set's rows as horizontal bars or as a pie, and draws again whenever
 * that data set signals a change. SetDataSet stores the set, the label field and the measures,
 * links the model's change signals to Refresh and fills the measure submenu. SetStyle, SetLimit
 * and SetMeasure each change one setting and then call Refresh. Refresh tears down the previous
 * series and axes, then drawBars or drawPie reads entries from ChartEntries and keeps them in
 * m_entries, and keeps the written names in m_shown. The context menu is built once in the
 * constructor and holds saving, the style choice and the measures.
 */
#include "stats/charts/StatsChart.h"

#include "app/MessageHelpers.h"
#include "data/sets/LwDataSet.h"
#include "grids/export/Desktop.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolTip>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Names longer than this many Chinese characters are cut with "…": a title must not squeeze the bars.
constexpr int LabelChars = 10;

} // namespace

TStatsChart::TStatsChart(QWidget* parent) : QChartView(parent)
{
    setObjectName(u"StatsChart"_s);
    setRenderHint(QPainter::Antialiasing);
    setMinimumWidth(260);
    chart()->setBackgroundRoundness(0);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    // The menu exists before any data set arrives, so SetDataSet can always clear and refill
    // m_measureMenu.
    buildMenu();
}

TStatsChart::~TStatsChart()
{
    // Breaks the links SetDataSet made to the data set's signals, each of which calls Refresh on
    // this chart.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
}

void TStatsChart::buildMenu()
{
    m_menu = new QMenu(this);
    m_saveAction = m_menu->addAction(u"保存为图片..."_s, this, &TStatsChart::SaveImageClick);
    m_saveAction->setObjectName(u"ActionSaveImage"_s);
    m_menu->addSeparator();
    // Both style actions sit in one exclusive group, so checking one unchecks the other. Bars
    // starts checked to match the default of m_style.
    auto* styles = new QActionGroup(this);
    m_barsAction = m_menu->addAction(u"柱状图"_s, this, [this] { SetStyle(TStyle::Bars); });
    m_pieAction = m_menu->addAction(u"饼图"_s, this, [this] { SetStyle(TStyle::Pie); });
    for (QAction* action : {m_barsAction, m_pieAction}) {
        action->setCheckable(true);
        styles->addAction(action);
    }
    m_barsAction->setChecked(true);
    // Stays empty until SetDataSet fills it.
    m_measureMenu = m_menu->addMenu(u"统计项目"_s);
}

void TStatsChart::SetDataSet(TLwDataSet* set, const QString& labelField, const QList<TMeasure>& measures)
{
    // Links to a previous data set are dropped first, so a replaced set no longer triggers redraws
    // here.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_set = set;
    m_labelField = labelField;
    m_measures = measures;
    // With no measures the chart keeps an empty measure, and Refresh then draws nothing.
    m_measure = measures.isEmpty() ? TMeasure() : measures.constFirst();
    if (set) {
        // every way the rows can change: computed again, sorted, filtered, a row edited
        const auto redraw = [this] { Refresh(); };
        m_connections = {
            connect(set, &QAbstractItemModel::modelReset, this, redraw),
            connect(set, &QAbstractItemModel::layoutChanged, this, redraw),
            connect(set, &QAbstractItemModel::rowsInserted, this, redraw),
            connect(set, &QAbstractItemModel::rowsRemoved, this, redraw),
            connect(set, &QAbstractItemModel::dataChanged, this, redraw),
        };
    }
    // Clearing drops the previous set's measure actions. A fresh exclusive group keeps one measure
    // checked at a time.
    m_measureMenu->clear();
    auto* group = new QActionGroup(m_measureMenu);
    for (const TMeasure& measure : measures) {
        QAction* action =
            m_measureMenu->addAction(measure.Title, this, [this, field = measure.Field] { SetMeasure(field); });
        action->setCheckable(true);
        action->setChecked(measure.Field == m_measure.Field);
        // SetMeasure compares this stored field when it checks the menu again.
        action->setData(measure.Field);
        group->addAction(action);
    }
    // A single measure leaves nothing to choose, so the submenu is hidden.
    m_measureMenu->menuAction()->setVisible(measures.size() > 1);
    Refresh();
}

void TStatsChart::SetStyle(TStyle style)
{
    m_style = style;
    (style == TStyle::Bars ? m_barsAction : m_pieAction)->setChecked(true);
    Refresh();
}

void TStatsChart::SetLimit(int count)
{
    // Counts below one become one: 0 or -5 both draw a single bar.
    m_limit = std::max(1, count);
    Refresh();
}

void TStatsChart::SetMeasure(const QString& field)
{
    // A field not among the measures leaves the current measure unchanged. With duplicate fields,
    // the last match wins.
    for (const TMeasure& measure : std::as_const(m_measures))
        if (measure.Field == field)
            m_measure = measure;
    // Checks are computed again from the measure actually kept, so the menu stays right even when
    // the field was unknown.
    for (QAction* action : m_measureMenu->actions())
        action->setChecked(action->data().toString() == m_measure.Field);
    Refresh();
}

QStringList TStatsChart::ShownLabels() const
{
    return m_shown;
}

QString TStatsChart::shorten(const QString& label) const
{
    const QFontMetrics metrics(font());
    // The allowed width is ten times the width of one Chinese character in the widget font. Longer
    // text ends in an ellipsis.
    return metrics.elidedText(label, Qt::ElideRight, metrics.horizontalAdvance(u"图"_s) * LabelChars);
}

void TStatsChart::Refresh()
{
    QChart* board = chart();
    // Everything from the previous drawing goes first. Axes are deleted by hand because removeAxis
    // only detaches them from the chart.
    board->removeAllSeries();
    for (QAbstractAxis* axis : board->axes()) {
        board->removeAxis(axis);
        delete axis;
    }
    m_entries.clear();
    m_shown.clear();
    board->setTitle(QString());
    // Without a data set or a measure field the chart stays blank, and Entries and ShownLabels are
    // empty.
    if (!m_set || m_measure.Field.isEmpty())
        return;
    board->setTitleFont(font());
    if (m_style == TStyle::Bars)
        drawBars();
    else
        drawPie();
}

void TStatsChart::drawBars()
{
    // Top fills the entries from the set, at most m_limit of them, and the title states how many
    // there are.
    m_entries = ChartEntries::Top(*m_set, m_labelField, m_measure.Field, m_limit);
    QChart* board = chart();
    board->setTitle(m_entries.isEmpty() ? u"%1: 没有数据"_s.arg(m_measure.Title)
                                        : u"%1 (前 %2 项)"_s.arg(m_measure.Title).arg(m_entries.size()));
    // One bar set needs no legend; drawPie turns the legend back on.
    board->legend()->hide();
    if (m_entries.isEmpty())
        return;

    // A category is known by its text: two names alike once shortened stay apart by invisible marks.
    QStringList categories;
    for (const RChartEntry& entry : std::as_const(m_entries)) {
        QString text = shorten(entry.Label);
        // Example: if two names shorten to the same text, the second gets one invisible mark and a
        // third gets two, so the axis keeps three categories.
        while (categories.contains(text))
            text += QChar(0x200B);
        categories.append(text);
    }
    // m_shown is copied before the reverse below, so it keeps the top-first order of m_entries.
    m_shown = categories;

    auto* bars = new QBarSet(m_measure.Title);
    bars->setColor(QColor(0x00, 0x89, 0x7b));
    bars->setLabelColor(palette().color(QPalette::WindowText));
    bars->setLabelFont(font());
    double highest = 0;
    // the horizontal bars are laid from the bottom up: the first row goes last so it stands on top
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        bars->append(m_entries.at(i).Value);
        highest = std::max(highest, m_entries.at(i).Value);
    }
    std::reverse(categories.begin(), categories.end());
    auto* series = new QHorizontalBarSeries;
    series->append(bars);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // whole holds only when no value has a fraction, as with counts.
    const bool whole = std::all_of(m_entries.cbegin(), m_entries.cend(),
                                   [](const RChartEntry& e) { return e.Value == std::floor(e.Value); });
    series->setLabelsFormat(u"@value"_s);
    // With 12 significant digits, whole counts are written out in full; other values keep six
    // digits.
    series->setLabelsPrecision(whole ? 12 : 6);
    board->addSeries(series);

    auto* names = new QBarCategoryAxis;
    names->append(categories);
    names->setLabelsFont(font());
    auto* values = new QValueAxis;
    // room on the right for the numbers written after the bars
    values->setRange(0, highest * 1.18);
    values->setTickCount(5);
    // round steps (0, 2, 4 ...), not thirds of the highest count
    values->applyNiceNumbers();
    values->setLabelFormat(whole ? u"%d"_s : u"%.1f"_s);
    values->setLabelsFont(font());
    board->addAxis(names, Qt::AlignLeft);
    board->addAxis(values, Qt::AlignBottom);
    series->attachAxis(names);
    series->attachAxis(values);

    // The hover handler gets its own copy, so it still names the bars drawn here after a later
    // Refresh replaces m_entries.
    const QList<RChartEntry> entries = m_entries;
    connect(bars, &QBarSet::hovered, this, [this, entries](bool over, int index) {
        // Bar indexes count from the bottom: with three entries, index 0 maps to entry 2, the last
        // row. The tooltip gives the full, unshortened name.
        const qsizetype at = entries.size() - 1 - index;
        if (over && at >= 0 && at < entries.size())
            QToolTip::showText(QCursor::pos(), u"%1: %2"_s.arg(entries.at(at).Label).arg(entries.at(at).Value), this);
        else
            QToolTip::hideText();
    });
}

void TStatsChart::drawPie()
{
    // A pie takes at most ten slices, however high the limit is.
    m_entries = ChartEntries::Shares(*m_set, m_labelField, m_measure.Field, std::min(m_limit, 10));
    QChart* board = chart();
    board->setTitle(m_entries.isEmpty() ? u"%1: 没有数据"_s.arg(m_measure.Title) : u"%1 占比"_s.arg(m_measure.Title));
    if (m_entries.isEmpty()) {
        board->legend()->hide();
        return;
    }
    // The sum of all values turns each value into its share.
    double whole = 0;
    for (const RChartEntry& entry : std::as_const(m_entries))
        whole += entry.Value;
    auto* series = new QPieSeries;
    series->setPieSize(0.75);
    for (const RChartEntry& entry : std::as_const(m_entries)) {
        // Example: values 3 and 9 sum to 12 and are written as 25.0% and 75.0% after their
        // shortened names.
        const QString text = u"%1 %2%"_s.arg(shorten(entry.Label)).arg(entry.Value * 100.0 / whole, 0, 'f', 1);
        m_shown.append(text);
        QPieSlice* slice = series->append(text, entry.Value);
        // Hovering pulls the slice out and shows its full name and value; leaving the slice puts
        // it back.
        connect(slice, &QPieSlice::hovered, this, [this, slice, label = entry.Label](bool over) {
            slice->setExploded(over);
            if (over)
                QToolTip::showText(QCursor::pos(), u"%1: %2"_s.arg(label).arg(slice->value()), this);
        });
    }
    board->addSeries(series);
    // the names stand in the legend, where they are never cut by the edge of the pie's room
    board->legend()->setVisible(true);
    board->legend()->setAlignment(Qt::AlignRight);
    board->legend()->setFont(font());
}

bool TStatsChart::SaveImage(const QString& path)
{
    // grab renders the widget as it is shown now. save returns false when the file cannot be
    // written.
    return grab().save(path, "PNG");
}

void TStatsChart::SaveImageClick()
{
    const QString path = TDesktop::SaveFileName(this, u"保存为图片"_s, u"PNG图片(*.png)|*.png"_s, u"png"_s);
    // An empty path from the dialog ends without saving.
    if (path.isEmpty())
        return;
    if (!SaveImage(path))
        InfoBox(u"图片保存失败, 请检查文件名和保存位置: %1"_s.arg(path));
}

void TStatsChart::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->popup(event->globalPos());
    // Accepting the event keeps it from reaching the parent widget.
    event->accept();
}
