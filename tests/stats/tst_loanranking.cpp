#include "stats/rankings/LoanRanking.h"
#include "StatsFixture.h"
#include "data/DbError.h"
#include "support/RecordingNotifier.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StatsFixture;

namespace {

// The rows of a ranking as "name=count", names in lower case (the database may keep either spelling of
// a group whose spellings differ only in case), an empty count as nothing after the "=".
QStringList rowsOf(const TLoanRanking& ranking, const QString& nameField)
{
    const TLwDataSet* set = ranking.Result();
    QStringList rows;
    for (int row = 0; row < set->RecordCount(); ++row)
        rows << set->CellText(row, set->FieldIndex(nameField)).toLower() + u'=' +
                    set->CellText(row, set->FieldIndex(TLoanRanking::CountField));
    return rows;
}

} // namespace

// The five loan rankings over the small library of StatsFixture: what each counts, in which order,
// over which days, and what they leave out.
class tst_LoanRanking : public QObject
{
    Q_OBJECT

private slots:
    void rankings_data();
    void rankings();
    void itemRowsCarryTheirColumns_data() { EngineRows(); }
    void itemRowsCarryTheirColumns();
    void conditionsBindWholeDays();
    void failingStatementTellsTheOperator_data() { EngineRows(); }
    void failingStatementTellsTheOperator();
};

void tst_LoanRanking::rankings_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("last");
    QTest::addColumn<QVariant>("tops");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QStringList>("expected");

    const QVariant none;
    const QVariant march1 = at(March1), march31 = at(March31);
    struct Case
    {
        const char* name;
        TRankingKind kind;
        QVariant first, last, tops;
        const char16_t* field;
        QStringList expected;
    };
    using enum TRankingKind;
    const QList<Case> cases = {
        // a tie goes by code: B100 before B200; the loan of book 99, deleted since, counts nowhere
        {"books, all loans", Book, none, none, none, u"Code", {u"b100=2"_s, u"b200=2"_s, u"b300=1"_s, u"b400=1"_s}},
        // the last day is whole: the loan of 15:30 on March 31 is in; a book not lent in the range is not listed
        {"books in March", Book, march1, march31, none, u"Code", {u"b200=2"_s, u"b100=1"_s, u"b400=1"_s}},
        {"books from a day on",
         Book,
         at(QDate(2024, 3, 16)),
         none,
         none,
         u"Code",
         {u"b200=1"_s, u"b300=1"_s, u"b400=1"_s}},
        {"books, the first two", Book, none, none, 2, u"Code", {u"b100=2"_s, u"b200=2"_s}},
        // every journal, those never lent in the range last with an empty count
        {"journals up to March 5",
         Journal,
         none,
         at(QDate(2024, 3, 5)),
         none,
         u"Code",
         {u"j002=1"_s, u"j001="_s, u"j003="_s}},
        {"journals, all loans", Journal, none, none, none, u"Code", {u"j001=1"_s, u"j002=1"_s, u"j003="_s}},
        {"readers, all loans",
         Reader,
         none,
         none,
         none,
         u"Code",
         {u"r001=4"_s, u"r002=2"_s, u"r003=1"_s, u"r004=1"_s, u"r005="_s}},
        {"readers in March",
         Reader,
         march1,
         march31,
         none,
         u"Code",
         {u"r001=3"_s, u"r002=2"_s, u"r004=1"_s, u"r003="_s, u"r005="_s}},
        // journal loans count too; no kind, and a reader deleted since, make the one empty group
        {"reader kinds, all loans", ReaderKind, none, none, none, u"ReaderKind", {u"学生=5"_s, u"=2"_s, u"教师=2"_s}},
        {"reader kinds in March",
         ReaderKind,
         march1,
         march31,
         none,
         u"ReaderKind",
         {u"学生=3"_s, u"=2"_s, u"教师=2"_s}},
        // "CS" and "cs" are one department; no department and an empty one are one group
        {"departments, all loans", ReaderDept, none, none, none, u"ReaderDept", {u"cs=5"_s, u"=2"_s, u"数学系=2"_s}},
        {"departments in March", ReaderDept, march1, march31, none, u"ReaderDept", {u"cs=3"_s, u"=2"_s, u"数学系=2"_s}},
        {"departments in a range without loans", ReaderDept, at(QDate(2025, 1, 1)), none, none, u"ReaderDept", {}},
    };
    for (const QString& engine : TTestDatabase::Engines())
        for (const Case& c : cases)
            QTest::newRow(qPrintable(engine + u": "_s + QString::fromLatin1(c.name)))
                << engine << int(c.kind) << c.first << c.last << c.tops << QString::fromUtf16(c.field) << c.expected;
}

void tst_LoanRanking::rankings()
{
    QFETCH(QString, engine);
    QFETCH(int, kind);
    QFETCH(QVariant, first);
    QFETCH(QVariant, last);
    QFETCH(QVariant, tops);
    QFETCH(QString, nameField);
    QFETCH(QStringList, expected);
    QVERIFY(Open(engine));

    const std::unique_ptr<TLoanRanking> ranking = TLoanRanking::Make(TRankingKind(kind));
    ranking->Where()->SetCondition(u"Bizdate1"_s, first);
    ranking->Where()->SetCondition(u"Bizdate2"_s, last);
    ranking->Where()->SetCondition(u"Tops"_s, tops);
    ranking->Compute();
    QCOMPARE(rowsOf(*ranking, nameField), expected);
    QCOMPARE(ranking->Result()->RecNo(), expected.isEmpty() ? 0 : 1);

    // each press counts afresh: a loan added meanwhile is counted the next time
    if (TRankingKind(kind) == TRankingKind::Book && first.isNull() && last.isNull() && tops.isNull()) {
        AddLoan({20, 3, 0, 5, at(QDate(2024, 5, 1))});
        AddLoan({21, 3, 0, 5, at(QDate(2024, 5, 2))});
        ranking->Compute();
        QCOMPARE(rowsOf(*ranking, nameField), (QStringList{u"b300=3"_s, u"b100=2"_s, u"b200=2"_s, u"b400=1"_s}));
    }
}

// The item and reader rankings show each row's record beside its count.
void tst_LoanRanking::itemRowsCarryTheirColumns()
{
    QFETCH(QString, engine);
    QVERIFY(Open(engine));

    TBookLoanCount books;
    books.Compute();
    TLwDataSet* set = books.DataSet();
    QVERIFY(set->Locate(u"Code"_s, u"B100"_s));
    QCOMPARE(set->AsString(u"Name"_s), u"图书B100"_s);
    QCOMPARE(set->AsString(u"ISBN"_s), u"978-7-2"_s);
    QCOMPARE(set->AsString(u"CataName"_s), u"人口统计"_s);
    QCOMPARE(set->AsFloat(u"Price"_s), 20.0);
    QCOMPARE(set->AsDateTime(u"GetDate"_s), QDateTime(QDate(2023, 9, 1), QTime(0, 0)));
    QCOMPARE(set->Field(set->FieldIndex(u"CountQty"_s)).Alignment, Qt::Alignment(Qt::AlignCenter));

    TJourLoanCount journals;
    journals.Compute();
    QVERIFY(journals.DataSet()->Locate(u"Code"_s, u"J002"_s));
    QCOMPARE(journals.DataSet()->AsString(u"YearNo"_s), u"2024-3"_s);
    QCOMPARE(journals.DataSet()->AsString(u"CataName"_s), u"统计学"_s);

    TReaderLoanCount readers;
    readers.Compute();
    set = readers.DataSet();
    QVERIFY(set->Locate(u"Code"_s, u"R002"_s));
    QCOMPARE(set->AsString(u"KindName"_s), u"教师"_s);
    QCOMPARE(set->AsString(u"StateName"_s), u"正常"_s);
    QCOMPARE(set->AsString(u"Dept"_s), u"数学系"_s);
    QCOMPARE(set->CellText(set->RecNo() - 1, set->FieldIndex(u"Deposit"_s)), u"20.00"_s);
}

// A bound day is a whole day: the last one is bound as the next day and compared with "<"; without any
// bound the reader rankings count every loan, with no where at all.
void tst_LoanRanking::conditionsBindWholeDays()
{
    TReaderkindCount kinds;
    QVERIFY(!kinds.Statement().Where.contains(u" where "_s));
    QVERIFY(kinds.Statement().Params.isEmpty());

    kinds.Where()->SetCondition(u"Bizdate2"_s, QDateTime(March31, QTime(18, 0)));
    const TSearchText upTo = kinds.Statement();
    QVERIFY(upTo.Where.contains(u" where l.LoanDate<:w_1 "_s));
    QCOMPARE(upTo.Params.size(), 1);
    QCOMPARE(upTo.Params.constFirst().Value, QVariant(QDate(2024, 4, 1)));
}

void tst_LoanRanking::failingStatementTellsTheOperator()
{
    QFETCH(QString, engine);
    QVERIFY(Open(engine));
    Database().Execute(u"drop table readerskind"_s);
    TRecordingNotifier notifier;
    TReaderkindCount kinds;
    QVERIFY_THROWS_EXCEPTION(EAbort, kinds.Compute());
    QCOMPARE(notifier.Messages().size(), 1);
    QVERIFY(notifier.LastText().startsWith(u"SQL语句错误,原文如下:\r\n"_s + kinds.Statement().Where));

    TBookLoanCount books;
    Database().Execute(u"drop table catalogs"_s);
    QVERIFY_THROWS_EXCEPTION(EAbort, books.Compute());
    QVERIFY(!books.DataSet()->Active());
    QVERIFY(notifier.LastText().startsWith(u"SQL语句错误,原文如下:"_s));
}

QTEST_GUILESS_MAIN(tst_LoanRanking)
#include "tst_loanranking.moc"
