#include "circulation/CirculationFixture.h"
#include "circulation/rules/CirculationPolicy.h"
#include "support/Workstations.h"

#include <QtTest>
#include <functional>

using namespace CirculationFixture;
using Circulation::TItemKind;

Q_DECLARE_METATYPE(TRuleCheck)
Q_DECLARE_METATYPE(TFineCap)

namespace {

constexpr int Sunday = 1 << 6;

TCirculationPolicy policyWith(const std::function<void(RCirculationRules&)>& change)
{
    RCirculationRules rules;
    change(rules);
    return TCirculationPolicy(rules);
}

// Stores the defaults changed by `change`, as the rules page does.
void storeRules(const std::function<void(RCirculationRules&)>& change)
{
    RCirculationRules rules;
    change(rules);
    TCirculationPolicy::Save(rules);
}

QStringList texts(const RRuleVerdicts& verdicts)
{
    QStringList result;
    for (const RRuleVerdict& verdict : verdicts)
        result.append(verdict.Text);
    return result;
}

RExplainRow titled(const QString& name)
{
    RExplainRow row;
    row.Name = name;
    return row;
}

RReaderFacts readerWith(int bookTop, int openBooks)
{
    RReaderFacts reader;
    reader.Found = true;
    reader.StateName = u"正常"_s;
    reader.KindName = u"学生"_s;
    reader.BookTop = bookTop;
    reader.OpenBooks = openBooks;
    return reader;
}

} // namespace

// The rules a library sets: due dates around closed days, fines with grace days and caps, and the
// checks the saves run in their transactions.
class tst_CirculationPolicy : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FineRates::SetBook(FineRates::DefaultBook);
        FineRates::SetJournal(FineRates::DefaultJournal);
    }
    void cleanup() { Clock::SetFixed({}); }

    // A due date on a closed day moves on to the next open day, past as many closed days as follow.
    void dueDates_data()
    {
        QTest::addColumn<int>("weekly");
        QTest::addColumn<QList<QDate>>("closed");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("moved");
        const QDate d17(2026, 3, 17);
        QTest::newRow("no closed days") << 0 << QList<QDate>{} << 15 << d17 << QString();
        QTest::newRow("a holiday the day before") << 0 << QList<QDate>{d17.addDays(-1)} << 15 << d17 << QString();
        QTest::newRow("a holiday on the due date")
            << 0 << QList<QDate>{d17} << 15 << d17.addDays(1) << u" (2026-03-17 闭馆, 顺延)"_s;
        QTest::newRow("on the due date and the next day")
            << 0 << QList<QDate>{d17, d17.addDays(1)} << 15 << d17.addDays(2)
            << u" (2026-03-17、2026-03-18 闭馆, 顺延)"_s;
        QTest::newRow("closed on Sundays")
            << Sunday << QList<QDate>{} << 6 << QDate(2026, 3, 9) << u" (2026-03-08 闭馆, 顺延)"_s;
        QTest::newRow("Sunday then a Monday holiday")
            << Sunday << QList<QDate>{QDate(2026, 3, 9)} << 6 << QDate(2026, 3, 10)
            << u" (2026-03-08、2026-03-09 闭馆, 顺延)"_s;
        QTest::newRow("closed every day of the week") << 0x7f << QList<QDate>{} << 15 << d17 << QString();
    }
    void dueDates()
    {
        QFETCH(int, weekly);
        QFETCH(QList<QDate>, closed);
        QFETCH(int, days);
        QFETCH(QDate, due);
        QFETCH(QString, moved);
        const TCirculationPolicy policy = policyWith([&](RCirculationRules& r) {
            r.WeeklyClosed = weekly;
            r.ClosedDays = QSet<QDate>(closed.begin(), closed.end());
        });
        const RDueDate result = policy.DueDate(Day0, days, u"借出"_s, u"学生"_s);
        QCOMPARE(result.Date, due);
        QCOMPARE(
            result.Text,
            u"应还日期 %1 = 借出 2026-03-02 + 学生 %2 天%3"_s.arg(due.toString(u"yyyy-MM-dd"_s)).arg(days).arg(moved));
    }

    // Open days leave the closed days out of the count; calendar days count them.
    void overdueDays_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("weekly");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("days");
        // due on day 0; days 1 to 10 hold one Sunday (day 6)
        QTest::newRow("calendar, before the due date") << 0 << Sunday << At(0) << 0;
        QTest::newRow("calendar days") << 0 << Sunday << At(10) << 10;
        QTest::newRow("open days") << 1 << Sunday << At(10) << 9;
        QTest::newRow("open days, nothing closed") << 1 << 0 << At(10) << 10;
        QTest::newRow("open days, only the Sunday passed") << 1 << Sunday << At(6) << 5;
    }
    void overdueDays()
    {
        QFETCH(int, count);
        QFETCH(int, weekly);
        QFETCH(QDateTime, now);
        QFETCH(int, days);
        const TCirculationPolicy policy = policyWith([&](RCirculationRules& r) {
            r.OverdueCount = TOverdueCount(count);
            r.WeeklyClosed = weekly;
        });
        QCOMPARE(policy.OverdueDays(Day0.startOfDay(), now), days);
    }

    // 0.50 a day for books; the grace days cost nothing, the cap bounds the whole fine.
    void fines_data()
    {
        QTest::addColumn<int>("grace");
        QTest::addColumn<TFineCap>("cap");
        QTest::addColumn<double>("capAmount");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<int>("overdue");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        const QVariant price(39.5);
        QTest::newRow("plain") << 0 << TFineCap::None << 0.0 << price << 10 << 5.0
                               << u"超期 10 天 × 0.50 元 = 5.00 元"_s;
        QTest::newRow("not overdue") << 0 << TFineCap::None << 0.0 << price << 0 << 0.0 << QString();
        QTest::newRow("within the grace days")
            << 2 << TFineCap::None << 0.0 << price << 2 << 0.0 << u"超期 2 天, 在宽限 2 天内, 不罚款"_s;
        QTest::newRow("one day past the grace days") << 2 << TFineCap::None << 0.0 << price << 3 << 0.5
                                                     << u"超期 3 天, 宽限 2 天, 计 1 天 × 0.50 元 = 0.50 元"_s;
        QTest::newRow("under the price cap") << 0 << TFineCap::Price << 0.0 << price << 10 << 5.0
                                             << u"超期 10 天 × 0.50 元 = 5.00 元 (上限: 书价 39.50 元)"_s;
        QTest::newRow("exactly the price cap") << 0 << TFineCap::Price << 0.0 << price << 79 << 39.5
                                               << u"超期 79 天 × 0.50 元 = 39.50 元 (上限: 书价 39.50 元)"_s;
        QTest::newRow("past the price cap") << 0 << TFineCap::Price << 0.0 << price << 80 << 39.5
                                            << u"超期 80 天 × 0.50 元 = 40.00 元, 按上限 书价 39.50 元 计 39.50 元"_s;
        QTest::newRow("price cap on a title without a price")
            << 0 << TFineCap::Price << 0.0 << QVariant() << 80 << 40.0 << u"超期 80 天 × 0.50 元 = 40.00 元"_s;
        QTest::newRow("amount cap") << 0 << TFineCap::Amount << 3.0 << price << 10 << 3.0
                                    << u"超期 10 天 × 0.50 元 = 5.00 元, 按上限 3.00 元 计 3.00 元"_s;
    }
    void fines()
    {
        QFETCH(int, grace);
        QFETCH(TFineCap, cap);
        QFETCH(double, capAmount);
        QFETCH(QVariant, price);
        QFETCH(int, overdue);
        QFETCH(double, amount);
        QFETCH(QString, text);
        const TCirculationPolicy policy = policyWith([&](RCirculationRules& r) {
            r.GraceDays = grace;
            r.FineCap = cap;
            r.FineCapAmount = capAmount;
        });
        const RFineCalc fine = policy.Fine(TItemKind::Book, Day0.startOfDay(), At(overdue), price);
        QCOMPARE(fine.OverDays, overdue);
        QCOMPARE(fine.Amount, amount);
        QCOMPARE(fine.Text, text);
    }

    // The limit reached is fine; the row that passes it, and every row after, is flagged.
    void loanLimit_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("pending");
        QTest::addColumn<TRuleCheck>("check");
        QTest::addColumn<QStringList>("verdicts");
        QTest::newRow("under") << 2 << 0 << 1 << TRuleCheck::Warn << QStringList{};
        QTest::newRow("reached by the list") << 2 << 1 << 1 << TRuleCheck::Warn << QStringList{};
        QTest::newRow("already reached, nothing listed")
            << 2 << 2 << 0 << TRuleCheck::Warn << QStringList{u"该读者已借 2 本图书, 限借 2 本: 提醒"_s};
        QTest::newRow("passed by the second row")
            << 2 << 1 << 2 << TRuleCheck::Refuse
            << QStringList{u"该读者已借 1 本图书, 限借 2 本: 禁止"_s, u"第 3 本超出限借 2 本: 禁止"_s};
        QTest::newRow("passed by every row")
            << 2 << 2 << 2 << TRuleCheck::Warn
            << QStringList{u"该读者已借 2 本图书, 限借 2 本: 提醒"_s, u"第 3 本超出限借 2 本: 提醒"_s,
                           u"第 4 本超出限借 2 本: 提醒"_s};
        QTest::newRow("not checked") << 2 << 2 << 2 << TRuleCheck::Off << QStringList{};
        QTest::newRow("a kind without a limit") << 0 << 9 << 2 << TRuleCheck::Refuse << QStringList{};
    }
    void loanLimit()
    {
        QFETCH(int, top);
        QFETCH(int, open);
        QFETCH(int, pending);
        QFETCH(TRuleCheck, check);
        QFETCH(QStringList, verdicts);
        const TCirculationPolicy policy = policyWith([&](RCirculationRules& r) { r.LimitCheck = check; });
        const RRuleVerdicts result = policy.CheckLoan(readerWith(top, open), TItemKind::Book, pending);
        QCOMPARE(texts(result), verdicts);
        // the rows flagged are the ones past the limit
        for (const RRuleVerdict& verdict : result)
            QVERIFY(verdict.Row < 0 || open + verdict.Row + 1 > top);
        QCOMPARE(!TCirculationPolicy::RefusalText(result).isEmpty(),
                 check == TRuleCheck::Refuse && !verdicts.isEmpty());
    }

    // Taking a fine from the deposit may reach the floor but not go below it.
    void deposit_data()
    {
        QTest::addColumn<double>("floor");
        QTest::addColumn<double>("fine");
        QTest::addColumn<QStringList>("verdicts");
        QTest::newRow("down to zero") << 0.0 << 10.0 << QStringList{};
        QTest::newRow("below zero") << 0.0 << 10.5
                                    << QStringList{u"押金 10.00 元 - 罚款 10.50 元 = -0.50 元, 低于 0: 禁止"_s};
        QTest::newRow("down to the floor") << 4.0 << 6.0 << QStringList{};
        QTest::newRow("below the floor") << 4.0 << 6.5
                                         << QStringList{
                                                u"押金 10.00 元 - 罚款 6.50 元 = 3.50 元, 低于下限 4.00 元: 禁止"_s};
    }
    void deposit()
    {
        QFETCH(double, floor);
        QFETCH(double, fine);
        QFETCH(QStringList, verdicts);
        const TCirculationPolicy policy = policyWith([&](RCirculationRules& r) {
            r.DepositCheck = TRuleCheck::Refuse;
            r.DepositFloor = floor;
        });
        QCOMPARE(texts(policy.CheckDeposit(10.0, fine)), verdicts);
    }

    // At most N renewals: the Nth is allowed, the one after is not; overdue loans as the rule says.
    void renewal_data()
    {
        QTest::addColumn<int>("renewed");
        QTest::addColumn<int>("overdue");
        QTest::addColumn<int>("how");
        QTest::addColumn<QStringList>("verdicts");
        QTest::newRow("second of two") << 1 << 0 << 0 << QStringList{};
        QTest::newRow("third of two") << 2 << 0 << 0 << QStringList{u"已续借 2 次, 最多 2 次: 禁止"_s};
        QTest::newRow("overdue, allowed") << 0 << 3 << 0 << QStringList{u"已超期 3 天, 续借不罚款: 允许"_s};
        QTest::newRow("overdue, fine first")
            << 0 << 3 << 1 << QStringList{u"已超期, 续借前先记罚款 1.50 元 (超期 3 天 × 0.50 元 = 1.50 元)"_s};
        QTest::newRow("overdue, refused") << 0 << 3 << 2 << QStringList{u"已超期 3 天, 超期不得续借: 禁止"_s};
    }
    void renewal()
    {
        QFETCH(int, renewed);
        QFETCH(int, overdue);
        QFETCH(int, how);
        QFETCH(QStringList, verdicts);
        const TCirculationPolicy policy = policyWith([&](RCirculationRules& r) {
            r.MaxRenewals = 2;
            r.RenewalsCheck = TRuleCheck::Refuse;
            r.OverdueRenewal = TOverdueRenewal(how);
        });
        RRenewFacts loan;
        loan.RenewCount = renewed;
        loan.ShldretDate = Day0.startOfDay();
        QCOMPARE(texts(policy.CheckRenewal(loan, TItemKind::Book, At(overdue), 0)), verdicts);
    }

    // What the loan window's pane says for a reader with two books out and two more listed.
    void explainLoans()
    {
        RReaderFacts reader = readerWith(3, 2);
        reader.Deposit = 10;
        reader.BookDays = 15;
        const TCirculationPolicy policy = policyWith([](RCirculationRules& r) { r.ClosedDays = {QDate(2026, 3, 17)}; });
        const RExplainLines lines =
            policy.ExplainLoans(reader, TItemKind::Book, Day0, {titled(u"图书1"_s), titled(u"图书2"_s)});
        QCOMPARE(texts(lines),
                 (QStringList{u"读者类别 学生, 状态 正常, 押金 10.00 元"_s, u"已借 2 本图书, 本次 2 本, 限借 3 本"_s,
                              u"该读者已借 2 本图书, 限借 3 本: 提醒"_s,
                              u"1. 图书1: 应还日期 2026-03-18 = 借出 2026-03-02 + 学生 15 天 (2026-03-17 闭馆, 顺延)"_s,
                              u"2. 图书2: 应还日期 2026-03-18 = 借出 2026-03-02 + 学生 15 天 (2026-03-17 闭馆, 顺延)"_s,
                              u"2. 图书2: 第 4 本超出限借 3 本: 提醒"_s}));
        QCOMPARE(lines.last().Row, 1);
        QCOMPARE(lines.last().Level, TRuleCheck::Warn);
    }

    // What the return window's pane says, paying from a deposit too small for the fines.
    void explainReturns()
    {
        RReaderFacts reader = readerWith(3, 2);
        reader.Deposit = 3;
        const TCirculationPolicy policy = policyWith([](RCirculationRules& r) { r.FineCap = TFineCap::Price; });
        RExplainRow late{u"图书1"_s, 1, Day0.startOfDay(), 39.5, 0};
        RExplainRow onTime{u"图书2"_s, 2, Day0.addDays(20).startOfDay(), 12.0, 0};
        QCOMPARE(texts(policy.ExplainReturns(reader, TItemKind::Book, At(10), {late, onTime}, true)),
                 (QStringList{u"读者类别 学生, 状态 正常, 押金 3.00 元"_s,
                              u"1. 图书1: 超期 10 天 × 0.50 元 = 5.00 元 (上限: 书价 39.50 元)"_s,
                              u"2. 图书2: 未超期 (应还 2026-03-22), 不罚款"_s, u"罚款合计 5.00 元"_s,
                              u"押金 3.00 元 - 罚款 5.00 元 = -2.00 元, 低于 0: 提醒"_s}));
    }

    // Every rule and the closed days come back as stored; nothing stored reads as the defaults.
    void storedRules_data() { EngineRows(); }
    void storedRules()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(TCirculationPolicy::Load().Rules() == RCirculationRules());
        RCirculationRules rules;
        rules.LimitCheck = TRuleCheck::Refuse;
        rules.StateCheck = TRuleCheck::Off;
        rules.FinesCheck = TRuleCheck::Refuse;
        rules.FinesAbove = 12.5;
        rules.OverdueCheck = TRuleCheck::Off;
        rules.DepositCheck = TRuleCheck::Refuse;
        rules.DepositFloor = -5;
        rules.OverdueRenewal = TOverdueRenewal::FineFirst;
        rules.RenewalsCheck = TRuleCheck::Refuse;
        rules.MaxRenewals = 3;
        rules.FineCap = TFineCap::Amount;
        rules.FineCapAmount = 20;
        rules.GraceDays = 2;
        rules.OverdueCount = TOverdueCount::OpenDays;
        rules.WeeklyClosed = Sunday | 1;
        rules.ClosedDays = {QDate(2026, 10, 1), QDate(2026, 10, 2), QDate(2027, 1, 1)};
        TCirculationPolicy::Save(rules);
        QVERIFY(TCirculationPolicy::Load().Rules() == rules);
        // saving again replaces, it does not add
        rules.ClosedDays = {QDate(2026, 5, 1)};
        TCirculationPolicy::Save(rules);
        QVERIFY(TCirculationPolicy::Load().Rules() == rules);
        QCOMPARE(Count(u"closeddays"_s), 1);
    }

    // A library closed on the due date: the stored due date is the next open day.
    void loanSaveMovesTheDueDate_data() { EngineRows(); }
    void loanSaveMovesTheDueDate()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        storeRules([](RCirculationRules& r) { r.ClosedDays = {Day0.addDays(15), Day0.addDays(16)}; });
        QVERIFY(LendBooks({1}, 1, 0));
        QCOMPARE(DateOf(LoanValue(1, u"ShldretDate"_s)), Day0.addDays(17));
        QCOMPARE(LoanValue(1, u"RenewCount"_s).toInt(), 0);
    }

    // The limit set to refuse: the list that reaches it is saved, the one that passes it is not,
    // and then nothing of it is written. Set to warn, the same list is saved.
    void loanLimitInTheSave_data() { EngineRows(); }
    void loanLimitInTheSave()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        storeRules([](RCirculationRules& r) { r.LimitCheck = TRuleCheck::Refuse; });
        QVERIFY(LendBooks({1, 2}, 1, 0));
        QString message;
        QVERIFY(!LendBooks({3, 4}, 1, 0, &message));
        QCOMPARE(message, u"\r\n该读者已借 2 本图书, 限借 3 本: 禁止\r\n第 4 本超出限借 3 本: 禁止"_s);
        QCOMPARE(Count(u"loans"_s), 2);
        QCOMPARE(Value(u"select Loaning from readers where Id=1"_s).toInt(), 2);
        QVERIFY(LendBooks({3}, 1, 0));
        // journals have their own limit
        QVERIFY(LendJournals({1, 2}, 1, 0));
        storeRules([](RCirculationRules& r) { r.LimitCheck = TRuleCheck::Warn; });
        QVERIFY(LendBooks({4, 5}, 1, 0));
        QCOMPARE(Count(u"loans"_s), 7);
    }

    // A reader reported lost, one with unpaid fines above the amount, one with overdue loans.
    void readerRulesInTheSave_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("refusal");
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::addRow("%s state", qPrintable(engine)) << engine << u"state"_s << u"读者状态为 挂失: 禁止"_s;
            QTest::addRow("%s fines", qPrintable(engine))
                << engine << u"fines"_s << u"未交罚款 5.00 元 (超过 4.00 元): 禁止"_s;
            QTest::addRow("%s overdue", qPrintable(engine)) << engine << u"overdue"_s << u"有 1 册超期未还: 禁止"_s;
        }
    }
    void readerRulesInTheSave()
    {
        QFETCH(QString, engine);
        QFETCH(QString, rule);
        QFETCH(QString, refusal);
        QVERIFY(Open(engine));
        if (rule == u"state") {
            Database().Execute(u"update readers set StateId=2 where Id=2"_s);
        } else if (rule == u"fines") {
            // ten days late, the fine left for later
            QVERIFY(LendBooks({1}, 2, -25));
            QVERIFY(ReturnBooks(2, PayLater));
        } else {
            QVERIFY(LendBooks({1}, 2, -16));
        }
        storeRules([&](RCirculationRules& r) {
            r.StateCheck = rule == u"state" ? TRuleCheck::Refuse : TRuleCheck::Off;
            r.FinesCheck = rule == u"fines" ? TRuleCheck::Refuse : TRuleCheck::Off;
            r.FinesAbove = 4;
            r.OverdueCheck = rule == u"overdue" ? TRuleCheck::Refuse : TRuleCheck::Off;
        });
        const int loans = Count(u"loans"_s);
        QString message;
        QVERIFY(!LendBooks({2}, 2, 0, &message));
        QCOMPARE(message, u"\r\n"_s + refusal);
        QCOMPARE(Count(u"loans"_s), loans);
        // the same reader with the rule set to warn borrows
        storeRules([](RCirculationRules&) {});
        QVERIFY(LendBooks({2}, 2, 0));
        // an amount at the threshold is not above it
        if (rule == u"fines") {
            storeRules([](RCirculationRules& r) {
                r.FinesCheck = TRuleCheck::Refuse;
                r.FinesAbove = 5;
            });
            QVERIFY(LendBooks({3}, 2, 0));
        }
    }

    // Grace days: a return within them writes no fine and asks for no pay type; one day more does.
    void graceDaysAtReturn_data() { EngineRows(); }
    void graceDaysAtReturn()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        storeRules([](RCirculationRules& r) { r.GraceDays = 3; });
        QVERIFY(LendBooks({1}, 2, -18)); // due day -3
        QVERIFY(LendBooks({2}, 3, -19)); // due day -4
        QVERIFY(ReturnBooks(2, 0));
        QVERIFY(ReturnBooks(3, PayLater));
        QCOMPARE(LoanValue(1, u"OverDays"_s).toInt(), 3);
        QCOMPARE(LoanValue(1, u"Overfund"_s).toDouble(), 0.0);
        QCOMPARE(Value(u"select count(*) from fines where LoanId=1"_s).toInt(), 0);
        QCOMPARE(LoanValue(2, u"Overfund"_s).toDouble(), 0.5);
        QCOMPARE(Value(u"select Finefund from fines where LoanId=2"_s).toDouble(), 0.5);
    }

    // Fines paid from the deposit may not take it below zero when the rule refuses.
    void depositInTheReturn_data() { EngineRows(); }
    void depositInTheReturn()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        storeRules([](RCirculationRules& r) { r.DepositCheck = TRuleCheck::Refuse; });
        QVERIFY(LendBooks({1, 2}, 1, -26)); // 11 days late: 5.50 each, 11.00 from a deposit of 10.00
        const auto before = CirculationInvariants::Take();
        QString message;
        QVERIFY(!ReturnBooks(1, PayFromDeposit, QString(), &message));
        QCOMPARE(message, u"\r\n押金 10.00 元 - 罚款 11.00 元 = -1.00 元, 低于 0: 禁止"_s);
        QCOMPARE(Count(u"fines"_s), 0);
        QVERIFY(LoanValue(1, u"ReturnDate"_s).isNull());
        // left for later the same return goes through
        QVERIFY(ReturnBooks(1, PayLater));
        QCOMPARE(Value(u"select Deposit from readers where Id=1"_s).toDouble(), 10.0);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // A fine left for later and paid from the deposit afterwards meets the same floor.
    void depositWhenPayingLater_data() { EngineRows(); }
    void depositWhenPayingLater()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1}, 1, -37)); // 22 days late: 11.00 from a deposit of 10.00
        QVERIFY(ReturnBooks(1, PayLater));
        storeRules([](RCirculationRules& r) { r.DepositCheck = TRuleCheck::Refuse; });
        RFine fine;
        fine.Id = Value(u"select Id from fines"_s).toInt();
        fine.Finefund = 11.0;
        fine.PaytypeId = PayFromDeposit;
        QString message;
        QVERIFY(!TFineQuery::PayFine(fine, message));
        QCOMPARE(message, u"\r\n押金 10.00 元 - 罚款 11.00 元 = -1.00 元, 低于 0: 禁止"_s);
        QVERIFY(Value(u"select Finedate from fines"_s).isNull());
        fine.PaytypeId = PayCash;
        QVERIFY2(TFineQuery::PayFine(fine, message), qPrintable(message));
        QCOMPARE(Value(u"select Deposit from readers where Id=1"_s).toDouble(), 10.0);
    }

    // At most two renewals: the count starts at 0, the third renewal is refused.
    void renewalCount_data() { EngineRows(); }
    void renewalCount()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        storeRules([](RCirculationRules& r) {
            r.MaxRenewals = 2;
            r.RenewalsCheck = TRuleCheck::Refuse;
        });
        QVERIFY(LendBooks({1}, 1, 0));
        QVERIFY(RenewBooks(1));
        QVERIFY(RenewBooks(1));
        QCOMPARE(LoanValue(1, u"RenewCount"_s).toInt(), 2);
        QString message;
        QVERIFY(!RenewBooks(1, &message));
        QCOMPARE(message, u"\r\n已续借 2 次, 最多 2 次: 禁止"_s);
        QCOMPARE(LoanValue(1, u"RenewCount"_s).toInt(), 2);
    }

    // Renewing an overdue loan: as before, refused, or after its fine so far is recorded.
    void overdueRenewal_data() { EngineRows(); }
    void overdueRenewal()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1}, 1, -19)); // due day -4
        const auto before = CirculationInvariants::Take();
        storeRules([](RCirculationRules& r) { r.OverdueRenewal = TOverdueRenewal::Refuse; });
        QString message;
        QVERIFY(!RenewBooks(1, &message));
        QCOMPARE(message, u"\r\n已超期 4 天, 超期不得续借: 禁止"_s);

        storeRules([](RCirculationRules& r) { r.OverdueRenewal = TOverdueRenewal::FineFirst; });
        // the pay type is asked for as at a return
        QVERIFY(!RenewBooks(1, &message));
        QCOMPARE(message, u"\r\n请选择罚款支付方式!\t"_s);
        QCOMPARE(Count(u"fines"_s), 0);

        TBookRenewSet list;
        for (const Circulation::ROpenLoan& loan : Circulation::OpenLoans(TItemKind::Book, 1))
            list.AddLoan(loan);
        RBookRenews rows;
        list.GetRows(rows);
        TBookRenewSet::Redate(rows, Clock::Today(), Reader(1));
        QVERIFY2(TBookRenewSet::SaveRows(rows, message, PayFromDeposit, u"续借前"_s), qPrintable(message));
        QCOMPARE(Value(u"select Finefund from fines where LoanId=1"_s).toDouble(), 2.0);
        QCOMPARE(DateOf(Value(u"select Finedate from fines where LoanId=1"_s)), Day0);
        QCOMPARE(Value(u"select Deposit from readers where Id=1"_s).toDouble(), 8.0);
        QCOMPARE(DateOf(LoanValue(1, u"ShldretDate"_s)), Day0.addDays(15));
        QCOMPARE(LoanValue(1, u"RenewCount"_s).toInt(), 1);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // Two workstations lend to one reader at the same moment, one book short of the limit: the one
    // that takes the loans lock first lends, the other is refused inside its transaction.
    void lastAllowedLoan_data() { EngineRows(); }
    void lastAllowedLoan()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        storeRules([](RCirculationRules& r) { r.LimitCheck = TRuleCheck::Refuse; });
        QVERIFY(LendBooks({1, 2}, 1, 0));
        QList<bool> saved(2, false);
        const QStringList failures = AtTheSameMoment(TTestDatabase::LastConnectionString(), 2,
                                                     [&](int i) { saved[i] = LendBooks({3 + i}, 1, 0); });
        QCOMPARE(failures, QStringList(2));
        QCOMPARE(saved.count(true), 1);
        QCOMPARE(Value(u"select count(*) from loans where ReaderId=1"_s).toInt(), 3);
        QCOMPARE(Value(u"select Loaning from readers where Id=1"_s).toInt(), 3);
    }
};

QTEST_GUILESS_MAIN(tst_CirculationPolicy)
#include "tst_circulationpolicy.moc"
