/*
 * Checks TChargeSet against each database engine in turn. SaveCharge must write a charge row and
 * raise the reader's Deposit together, report the new balance, and write nothing when the reader
 * is missing or unknown. A search over the saved charges is then filtered by reader, operator,
 * date range and id, and the read-back rows carry the joined reader fields.
 */
#include "circulation/CirculationFixture.h"
#include "circulation/CirculationInvariants.h"
#include "circulation/deposits/ChargeSet.h"

#include <QtTest>

using namespace CirculationFixture;

// Top-ups: one row and the deposit raised together, or neither; and the list of top-ups.
class tst_chargeset : public QObject
{
    Q_OBJECT

private:
    // Builds a charge at hour 15 of the given day, booked by the fixture's Operator. A save counts
    // only if SaveCharge returns true and the row was given an id, so a true result with no insert
    // still fails.
    static bool topUp(const QVariant& readerId, double amount, double& balance, QString& message, int day = 0)
    {
        RCharge charge;
        charge.Chardate = At(day, 15);
        charge.Charfund = amount;
        charge.Charman = Operator;
        charge.ReaderId = readerId;
        return TChargeSet::SaveCharge(charge, balance, message) && charge.Id > 0;
    }

private slots:
    void cleanup() { Clock::SetFixed({}); }

    void saveCharge_data() { EngineRows(); }
    void saveCharge()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        // A null Deposit checks that a first top-up starts from nothing: 100 in gives a balance of
        // exactly 100.
        Database().Execute(u"update readers set Deposit=null where Id=2"_s);
        const auto before = CirculationInvariants::Take();
        double balance = 0;
        QString message;
        // a reader who never had a balance
        QVERIFY(topUp(2, 100.0, balance, message));
        QCOMPARE(balance, 100.0);
        QCOMPARE(Value(u"select Deposit from readers where Id=2"_s).toDouble(), 100.0);
        QCOMPARE(DateOf(Value(u"select Chardate from charges where ReaderId=2"_s)), Day0);
        // a correction downwards, recorded as it is
        QVERIFY(topUp(1, -12.5, balance, message, 1));
        // The balance is reader 1's own deposit, not a running total across readers: 10 before,
        // minus 12.5, gives -2.5.
        QCOMPARE(balance, -2.5);
        // Three rows are the two saved here plus the one charge the fixture already holds.
        QCOMPARE(Count(u"charges"_s), 3);

        // no reader, or one that does not exist: nothing is written
        QVERIFY(!topUp(QVariant(), 50.0, balance, message));
        // Reader 99 does not exist, so the save is refused and the row count stays at 3.
        QVERIFY(!topUp(99, 50.0, balance, message));
        QCOMPARE(Count(u"charges"_s), 3);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    void search_data() { EngineRows(); }
    void search()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        double balance = 0;
        QString message;
        QVERIFY(topUp(2, 20.0, balance, message, 2));
        CurrentOperator().LoginId = u"op2"_s;
        RCharge other;
        other.Chardate = At(3);
        other.Charfund = 5.0;
        other.Charman = u"op2"_s;
        other.ReaderId = 3;
        QVERIFY(TChargeSet::SaveCharge(other, balance, message));

        TChargeSet set;
        // Clears the conditions, applies the new ones, searches, and returns the ReaderName column
        // in the order the rows came back.
        const auto readers = [&set](const std::function<void(TChargeWhere&)>& conditions) {
            set.Where()->Clear();
            conditions(*set.Where());
            set.Search();
            QStringList found;
            for (int row = 0; row < set.DataSet()->RecordCount(); ++row)
                found << set.DataSet()->CellText(row, set.DataSet()->FieldIndex(u"ReaderName"_s));
            return found;
        };
        // With no condition, the fixture's charge for reader 1 and both charges saved here are
        // listed.
        QCOMPARE(readers([](TChargeWhere&) {}), (QStringList{u"读者1"_s, u"读者2"_s, u"读者3"_s}));
        QCOMPARE(readers([](TChargeWhere& w) { w.SetCondition(u"ReaderId"_s, 2); }), QStringList{u"读者2"_s});
        QCOMPARE(readers([](TChargeWhere& w) { w.SetCondition(u"Charman"_s, u"op2"_s); }), QStringList{u"读者3"_s});
        QCOMPARE(readers([](TChargeWhere& w) {
                     // Both bounds are midnight of day 2, yet the charge saved at 15:00 that day
                     // is found, so the upper bound must cover the whole end day.
                     w.SetCondition(u"Chardate1"_s, At(2, 0));
                     w.SetCondition(u"Chardate2"_s, At(2, 0));
                 }),
                 QStringList{u"读者2"_s});
        QCOMPARE(readers([&other](TChargeWhere& w) { w.SetCondition(u"Id"_s, other.Id); }), QStringList{u"读者3"_s});
        QVERIFY(set.DataSet()->Locate(u"ReaderName"_s, u"读者3"_s));
        QCOMPARE(set.DataSet()->AsFloat(u"Charfund"_s), 5.0);
        QCOMPARE(set.DataSet()->AsString(u"ReaderKindName"_s), u"学生"_s);
    }
};

QTEST_GUILESS_MAIN(tst_chargeset)
#include "tst_chargeset.moc"
