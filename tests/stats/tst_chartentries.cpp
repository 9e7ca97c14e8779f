#include "stats/charts/ChartEntries.h"
#include "data/sets/LwDataSet.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A result of six groups: (name, count), one without a count and one with 0.
void fill(TLwDataSet& set)
{
    set.AddField(TFieldType::WideString, u"Name"_s, 50);
    set.AddField(TFieldType::Integer, u"CountQty"_s);
    set.CreateDataSet();
    const QList<std::pair<QString, QVariant>> rows = {
        {u"呐喊"_s, 9}, {u"彷徨"_s, 4}, {QString(), 3}, {u"朝花夕拾"_s, QVariant()}, {u"野草"_s, 0}, {u"故事新编"_s, 1},
    };
    for (const auto& [name, count] : rows) {
        set.Append();
        set.SetValue(u"Name"_s, name);
        set.SetValue(u"CountQty"_s, count);
        set.Post();
    }
}

QStringList labels(const QList<RChartEntry>& entries)
{
    QStringList out;
    for (const RChartEntry& entry : entries)
        out << u"%1=%2"_s.arg(entry.Label).arg(entry.Value);
    return out;
}

} // namespace

// What a chart draws of a result: the rows in the order the grid shows them, without the rows that
// have nothing to draw, the first few as bars or the largest as slices with the rest as one.
class tst_ChartEntries : public QObject
{
    Q_OBJECT

private slots:
    void bars()
    {
        TLwDataSet set;
        fill(set);
        QCOMPARE(labels(ChartEntries::Top(set, u"Name"_s, u"CountQty"_s, 3)),
                 (QStringList{u"呐喊=9"_s, u"彷徨=4"_s, u"(空)=3"_s}));
        QCOMPARE(labels(ChartEntries::Top(set, u"Name"_s, u"CountQty"_s, 10)),
                 (QStringList{u"呐喊=9"_s, u"彷徨=4"_s, u"(空)=3"_s, u"故事新编=1"_s}));
        // sorted or filtered as the grid is
        set.SetSort(u"CountQty"_s);
        QCOMPARE(labels(ChartEntries::Top(set, u"Name"_s, u"CountQty"_s, 2)),
                 (QStringList{u"故事新编=1"_s, u"(空)=3"_s}));
        set.SetKeywordFilter(u"Name"_s, u"呐"_s);
        QCOMPARE(labels(ChartEntries::Top(set, u"Name"_s, u"CountQty"_s, 10)), QStringList{u"呐喊=9"_s});
        QVERIFY(ChartEntries::Top(set, u"Name"_s, u"NoSuchField"_s, 10).isEmpty());
    }

    void shares()
    {
        TLwDataSet set;
        fill(set);
        QCOMPARE(labels(ChartEntries::Shares(set, u"Name"_s, u"CountQty"_s, 10)),
                 (QStringList{u"呐喊=9"_s, u"彷徨=4"_s, u"(空)=3"_s, u"故事新编=1"_s}));
        // three slices: the two largest on their own, in the grid's order, the rest as one
        set.SetSort(u"Name"_s);
        QCOMPARE(labels(ChartEntries::Shares(set, u"Name"_s, u"CountQty"_s, 3)),
                 (QStringList{u"呐喊=9"_s, u"彷徨=4"_s, u"其他=4"_s}));
        set.Close();
        QVERIFY(ChartEntries::Shares(set, u"Name"_s, u"CountQty"_s, 3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ChartEntries)
#include "tst_chartentries.moc"
