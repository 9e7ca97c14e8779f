/*
 * Turns a data set's rows into chart entries in the set's row order. entriesOf skips rows with a
 * null or non-positive value, names blank labels EmptyLabel and stops at an optional limit. Top
 * caps the entries at count, while Shares takes every row and folds all but the largest into one
 * OthersLabel entry.
 */
#include "stats/charts/ChartEntries.h"

#include "data/sets/LwDataSet.h"

#include <algorithm>
#include <numeric>

namespace {

QList<RChartEntry> entriesOf(const TLwDataSet& set, const QString& labelField, const QString& valueField, int limit)
{
    QList<RChartEntry> entries;
    const int label = set.FieldIndex(labelField);
    const int value = set.FieldIndex(valueField);
    // An inactive set or an unknown field name gives no entries.
    if (!set.Active() || label < 0 || value < 0)
        return entries;
    // A limit of -1 means no cap.
    for (int row = 0; row < set.RecordCount() && (limit < 0 || entries.size() < limit); ++row) {
        const QVariant cell = set.CellValue(row, value);
        if (cell.isNull() || cell.toDouble() <= 0)
            continue;
        const QString text = set.CellText(row, label).trimmed();
        entries.append({text.isEmpty() ? ChartEntries::EmptyLabel : text, cell.toDouble()});
    }
    return entries;
}

} // namespace

QList<RChartEntry> ChartEntries::Top(const TLwDataSet& set, const QString& labelField, const QString& valueField,
                                     int count)
{
    // A negative count is clamped to 0, giving no bars rather than the unlimited -1.
    return entriesOf(set, labelField, valueField, std::max(0, count));
}

QList<RChartEntry> ChartEntries::Shares(const TLwDataSet& set, const QString& labelField, const QString& valueField,
                                        int count)
{
    QList<RChartEntry> entries = entriesOf(set, labelField, valueField, -1);
    if (count <= 0 || entries.size() <= count)
        return entries;
    // The largest shares keep slices of their own, in the grid's order; the rest are summed into one.
    QList<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so among equal values the earlier row ranks first.
    std::stable_sort(order.begin(), order.end(),
                     [&entries](qsizetype a, qsizetype b) { return entries.at(a).Value > entries.at(b).Value; });
    QList<bool> own(entries.size(), false);
    // Only count - 1 rows get a slice of their own, so with the others slice there are count in
    // all. For values 5, 1, 4, 2 and count 3, the slices are 5 and 4 in row order, then others = 1
    // + 2 = 3.
    for (qsizetype i = 0; i < count - 1; ++i)
        own[order.at(i)] = true;
    QList<RChartEntry> shown;
    RChartEntry others{OthersLabel, 0};
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (own.at(i))
            shown.append(entries.at(i));
        else
            others.Value += entries.at(i).Value;
    }
    shown.append(others);
    return shown;
}
