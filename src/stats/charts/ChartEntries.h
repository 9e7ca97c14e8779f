#pragma once

#include <QList>
#include <QString>

class TLwDataSet;

// One bar or slice of a statistics chart.
struct RChartEntry
{
    QString Label;
    double Value = 0;

    bool operator==(const RChartEntry&) const = default;
};

// What a chart shows of a result: its rows in the order the grid shows them (sorted and filtered as
// the grid is), each named by `labelField` and measured by `valueField`. Rows without a value, or with
// 0, are not drawn. An empty name reads "(空)".
namespace ChartEntries {

inline const QString EmptyLabel = QStringLiteral("(空)");
inline const QString OthersLabel = QStringLiteral("其他");

// The first `count` rows with a value: the bars of a ranking.
QList<RChartEntry> Top(const TLwDataSet& set, const QString& labelField, const QString& valueField, int count);
// Every row with a value as a share of the whole; past `count` slices the rest is one slice "其他".
QList<RChartEntry> Shares(const TLwDataSet& set, const QString& labelField, const QString& valueField, int count);

} // namespace ChartEntries
