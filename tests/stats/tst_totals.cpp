#include "stats/totals/CataTotal.h"
#include "stats/totals/Total.h"
#include "StatsFixture.h"
#include "data/DbError.h"
#include "support/RecordingNotifier.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StatsFixture;

namespace {

// Every visible column of every row as the grid shows it, joined by "|", names in lower case.
QStringList rowsOf(const TTotal& total)
{
    const TLwDataSet* set = total.DataSet();
    QStringList rows;
    for (int row = 0; row < set->RecordCount(); ++row) {
        QStringList cells;
        for (int field = 0; field < set->FieldCount(); ++field)
            if (set->Field(field).Visible)
                cells << set->CellText(row, field).toLower();
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

// The classification totals over the small library of StatsFixture, counted by hand: holdings as they
// stand, loans of March 2024 (or of all time), rates, and the groups each row stands for.
class tst_Totals : public QObject
{
    Q_OBJECT

private slots:
    void totals_data();
    void totals();
    void fourReadersTenLoans_data() { EngineRows(); }
    void fourReadersTenLoans();
    void viewsHearOnceAlsoOnFailure_data() { EngineRows(); }
    void viewsHearOnceAlsoOnFailure();
    void topKey_data();
    void topKey();
};

void tst_Totals::totals_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("march");
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<QStringList>("expected");

    struct Case
    {
        const char* name;
        TTotalKind kind;
        bool march;
        bool ordered; // the catalogue's order; other totals are compared as sets of rows
        QStringList expected;
    };
    using enum TTotalKind;
    // holdings: name | copies | value | loans | rate | on loan | on the shelf
    // readers:  name | readers | deposits | loans | loans per reader
    const QList<Case> cases = {
        // 3.17. and 3.21.40. add up under 3.: 8 copies and 3 loans are 37.50%; a class without items or
        // loans keeps empty cells; the book without a class and the deleted book count nowhere
        {"book classes in March",
         BookCata,
         true,
         true,
         {u"a马克思主义|2|30.00|||0|2"_s, u"c社会科学总论|8|120.00|3|37.50%|2|5"_s, u"e军事||||||"_s}},
        {"book classes, all loans",
         BookCata,
         false,
         true,
         {u"a马克思主义|2|30.00|1|50.00%|0|2"_s, u"c社会科学总论|8|120.00|4|50.00%|2|5"_s, u"e军事||||||"_s}},
        // no location and an empty one are one group
        {"book locations in March",
         BookLocation,
         true,
         false,
         {u"|3|35.00|1|33.33%|0|3"_s, u"书库|8|120.00|3|37.50%|2|5"_s}},
        // "A4" and "a4" are one format, and their three loans land on its row
        {"book formats in March",
         BookKai,
         true,
         false,
         {u"|1|5.00|1|100.00%|0|1"_s, u"16开|2|30.00|||0|2"_s, u"a4|8|120.00|3|37.50%|2|5"_s}},
        {"book languages in March", BookLang, true, false, {u"中文|11|155.00|4|36.36%|2|8"_s}},
        {"book bindings in March", BookBind, true, false, {u"平装|11|155.00|4|36.36%|2|8"_s}},
        // the journal without a class counts nowhere
        {"journal classes in March",
         JourCata,
         true,
         true,
         {u"a马克思主义||||||"_s, u"c社会科学总论|2|16.00|1|50.00%|0|2"_s, u"e军事||||||"_s}},
        {"journal formats in March", JourKai, true, false, {u"16开|3|24.00|2|66.67%|0|3"_s}},
        {"journal languages, all loans", JourLang, false, false, {u"中文|3|24.00|2|66.67%|0|3"_s}},
        {"journal locations in March", JourLocation, true, false, {u"阅览室|3|24.00|2|66.67%|0|3"_s}},
        // "CS" and "cs" are one department; the loan of a reader deleted since counts in none
        {"reader departments in March",
         ReaderDept,
         true,
         false,
         {u"|2|5.00|1|0.50"_s, u"cs|2|40.00|3|1.50"_s, u"数学系|1|20.00|2|2.00"_s}},
        {"reader kinds in March",
         ReaderKind,
         true,
         false,
         {u"|1|0.00|1|1.00"_s, u"学生|3|45.00|3|1.00"_s, u"教师|1|20.00|2|2.00"_s}},
        {"reader kinds, all loans",
         ReaderKind,
         false,
         false,
         {u"|1|0.00|1|1.00"_s, u"学生|3|45.00|5|1.67"_s, u"教师|1|20.00|2|2.00"_s}},
    };
    for (const QString& engine : TTestDatabase::Engines())
        for (const Case& c : cases)
            QTest::newRow(qPrintable(engine + u": "_s + QString::fromLatin1(c.name)))
                << engine << int(c.kind) << c.march << c.ordered << c.expected;
}

void tst_Totals::totals()
{
    QFETCH(QString, engine);
    QFETCH(int, kind);
    QFETCH(bool, march);
    QFETCH(bool, ordered);
    QFETCH(QStringList, expected);
    QVERIFY(Open(engine));

    const std::unique_ptr<TTotal> total = TTotal::Make(TTotalKind(kind));
    QAbstractItemModelTester tester(total->DataSet(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (march) {
        total->Where()->SetCondition(u"Bizdate1"_s, at(March1));
        total->Where()->SetCondition(u"Bizdate2"_s, at(March31));
    }
    total->Compute();
    QStringList rows = rowsOf(*total);
    if (!ordered) {
        rows.sort();
        expected.sort();
    }
    QCOMPARE(rows, expected);
    QCOMPARE(total->DataSet()->RecNo(), 1);
    // computed again from scratch: the same rows, nothing added twice
    total->Compute();
    QCOMPARE(total->DataSet()->RecordCount(), expected.size());
}

// The loans per reader of a department: 4 readers and 10 loans are 2.50.
void tst_Totals::fourReadersTenLoans()
{
    QFETCH(QString, engine);
    QVERIFY(Open(engine));
    for (int reader = 11; reader <= 14; ++reader)
        AddReader(reader, 1, u"物理系"_s, 1);
    for (int loan = 0; loan < 10; ++loan)
        AddLoan({100 + loan, 1, 0, 11 + loan % 4, at(QDate(2024, 3, 2 + loan))});
    const std::unique_ptr<TTotal> total = TTotal::Make(TTotalKind::ReaderDept);
    total->Compute();
    QVERIFY(total->DataSet()->Locate(u"Name"_s, u"物理系"_s));
    const int row = total->DataSet()->RecNo() - 1;
    QCOMPARE(total->DataSet()->CellText(row, total->DataSet()->FieldIndex(u"QtyRen"_s)), u"4"_s);
    QCOMPARE(total->DataSet()->CellText(row, total->DataSet()->FieldIndex(u"TimesLoan"_s)), u"10"_s);
    QCOMPARE(total->DataSet()->CellText(row, total->DataSet()->FieldIndex(u"RateFlow"_s)), u"2.50"_s);
    QCOMPARE(total->DataSet()->AsFloat(u"RateFlow"_s), 2.5);
}

// The grid hears of a computation once, at its end, and hears of it also when a statement fails; the
// operator is told of the failing statement.
void tst_Totals::viewsHearOnceAlsoOnFailure()
{
    QFETCH(QString, engine);
    QVERIFY(Open(engine));
    for (const TTotalKind kind : {TTotalKind::BookCata, TTotalKind::BookLocation}) {
        const std::unique_ptr<TTotal> total = TTotal::Make(kind);
        QSignalSpy resets(total->DataSet(), &QAbstractItemModel::modelReset);
        total->Compute();
        QCOMPARE(resets.size(), 1);
        QVERIFY(!total->DataSet()->ControlsDisabled());
    }
    Database().Execute(u"drop table catalogs"_s);
    TRecordingNotifier notifier;
    const std::unique_ptr<TTotal> total = TTotal::Make(TTotalKind::BookCata);
    QSignalSpy resets(total->DataSet(), &QAbstractItemModel::modelReset);
    QVERIFY_THROWS_EXCEPTION(EAbort, total->Compute());
    QVERIFY(!total->DataSet()->ControlsDisabled());
    QCOMPARE(resets.size(), 1);
    QVERIFY(notifier.LastText().startsWith(u"SQL语句错误,原文如下:\r\nselect Code, Name, Mark from catalogs"_s));
}

void tst_Totals::topKey_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("key");
    QTest::newRow("top-level class") << u"3."_s << u"3."_s;
    QTest::newRow("below it") << u"3.17."_s << u"3."_s;
    QTest::newRow("two levels below") << u"3.21.40."_s << u"3."_s;
    QTest::newRow("no dot") << u"317"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void tst_Totals::topKey()
{
    QFETCH(QString, code);
    QFETCH(QString, key);
    QCOMPARE(TCataTotal::TopKey(code), key);
}

QTEST_GUILESS_MAIN(tst_Totals)
#include "tst_totals.moc"
