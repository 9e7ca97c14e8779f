#include "stats/today/TodayList.h"
#include "TodayFixture.h"

#include <QtTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace TodayFixture;

namespace {

QList<int> idsOf(const TLwDataSet* set)
{
    QList<int> ids;
    for (int row = 0; row < set->RecordCount(); ++row)
        ids << set->CellValue(row, set->FieldIndex(u"Id"_s)).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// The fifteen today lists on Monday 2024-03-04 (TodayFixture): what each lists for a day, a past day
// listed again, and the conditions each leaves in its owning list's condition row.
class tst_TodayLists : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::SetFixed(QDateTime()); }
    void lists_data();
    void lists();
    void conditionRowHoldsTheDay();
};

void tst_TodayLists::lists_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QList<int>>("expected");

    struct Case
    {
        const char* name;
        TTodayKind kind;
        int offset; // the day listed, in days from Monday
        QList<int> expected;
    };
    using enum TTodayKind;
    const QList<Case> cases = {
        // a time of day on the day is still that day
        {"books lent", BookLoan, 0, {30}},
        {"journals lent", JourLoan, 0, {40}},
        // returned today though due yesterday: here, and not among the books due today
        {"books returned", BookReturn, 0, {31}},
        {"journals returned", JourReturn, 0, {44}},
        {"books due", BookOver, 0, {32}},
        {"journals due", JourOver, 0, {41}},
        // Monday to Thursday, both whole; neither returned nor written off; nothing overdue from before
        {"books due within three days", BookOver3, 0, {32, 33}},
        {"journals due within three days", JourOver3, 0, {41, 42}},
        {"books written off", BookOff, 0, {1}},
        {"journals written off", JourOff, 0, {3}},
        {"books entered", BookAdd, 0, {5}},
        {"journals entered", JourAdd, 0, {4}},
        {"readers registered", ReaderAdd, 0, {6}},
        {"fines paid", FineQuery, 0, {1}},
        {"top-ups", Charge, 0, {1}},
        // a past day lists that day's events
        {"books returned yesterday", BookReturn, -1, {36}},
        {"books written off yesterday", BookOff, -1, {2}},
        {"readers registered yesterday", ReaderAdd, -1, {7}},
        {"fines paid yesterday", FineQuery, -1, {3}},
        {"top-ups yesterday", Charge, -1, {2}},
        {"books due within three days of Tuesday", BookOver3, 1, {33, 34}},
    };
    for (const QString& engine : TTestDatabase::Engines())
        for (const Case& c : cases)
            QTest::newRow(qPrintable(engine + u": "_s + QString::fromLatin1(c.name)))
                << engine << int(c.kind) << c.offset << c.expected;
}

void tst_TodayLists::lists()
{
    QFETCH(QString, engine);
    QFETCH(int, kind);
    QFETCH(int, offset);
    QFETCH(QList<int>, expected);
    QVERIFY(TodayFixture::Open(engine));

    TTodayList list{TTodayKind(kind)};
    list.Compute(Monday.addDays(offset));
    QCOMPARE(idsOf(list.DataSet()), expected);
    // listed again for a quiet day, it lists that day alone: no condition stays from before
    list.Compute(Monday.addDays(offset + 300));
    QCOMPARE(idsOf(list.DataSet()), QList<int>{});
}

// The day stands in the owning list's own condition row (what a print hands over as "d1"): the first
// bound the day, the second the day or three days on, and the due lists ask for open loans only.
void tst_TodayLists::conditionRowHoldsTheDay()
{
    QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
    TTodayList three(TTodayKind::JourOver3);
    three.Compute(Monday);
    TCustomWhere* where = three.Where();
    QCOMPARE(where->Condition(u"ShldretDate1"_s).toDateTime(), QDateTime(Monday, QTime(0, 0)));
    QCOMPARE(where->Condition(u"ShldretDate2"_s).toDateTime(), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    QCOMPARE(where->Condition(u"IsReturn"_s), QVariant(false));
    QCOMPARE(where->Condition(u"IsWriteoff"_s), QVariant(false));
    QVERIFY(where->Condition(u"LoanDate1"_s).isNull());

    TTodayList added(TTodayKind::JourAdd);
    added.Compute(Monday);
    QCOMPARE(added.Where()->Condition(u"Getdate1"_s).toDateTime(), QDateTime(Monday, QTime(0, 0)));
    QCOMPARE(added.Where()->Condition(u"Getdate2"_s).toDateTime(), QDateTime(Monday, QTime(0, 0)));
}

QTEST_GUILESS_MAIN(tst_TodayLists)
#include "tst_todaylists.moc"
