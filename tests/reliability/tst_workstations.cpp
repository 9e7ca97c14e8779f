#include "circulation/CirculationFixture.h"
#include "circulation/CirculationInvariants.h"
#include "circulation/fines/FineQuery.h"
#include "data/DbError.h"
#include "data/Transaction.h"
#include "support/Workstations.h"

#include <QtTest>
#include <random>

using namespace CirculationFixture;

namespace {

// How much each workstation does: a short run in every test command, a long one on request.
int operationsPerWorkstation()
{
    return qEnvironmentVariableIsSet("QUORIN_RELIABILITY_LONG") ? 400 : 25;
}
constexpr int kWorkstations = 8;
constexpr int kReaders = 3;
constexpr int kBooks = 5;
constexpr double kTopUp = 5.0;

// What one workstation saw its saves do; what the database holds must add up to the sum of these.
struct TTally
{
    int Attempted = 0;
    int Refused = 0;       // told so, with the reason: nothing of it was kept
    int Lent = 0;          // loans saved
    int Closed = 0;        // loans closed by saved returns
    int Fined = 0;         // of those, overdue: one fine each
    int Renewed = 0;       // renewal saves
    int ToppedUp = 0;      // top-ups saved
    QHash<int, int> Copies; // copies added (or removed) per book by saved title edits
    QStringList Refusals;

    void refused(const QString& why)
    {
        ++Refused;
        if (Refusals.size() < 3)
            Refusals << why;
    }
};

bool topUp(int readerId, QString& why)
{
    try {
        TDatabase& db = Database();
        TTransaction transaction(db, TTransaction::TCommit::Verified);
        const int id = db.NextId(u"charges"_s);
        db.Execute(u"insert into charges(Id, Chardate, Charfund, ReaderId, Charman) values(:Id, :Chardate, :Charfund, "
                   u":ReaderId, :Charman)"_s,
                   {MakeParam(u"Id"_s, id), MakeParam(u"Chardate"_s, Clock::Now()), MakeParam(u"Charfund"_s, kTopUp),
                    MakeParam(u"ReaderId"_s, readerId), MakeParam(u"Charman"_s, Operator)});
        double balance = 0;
        if (!TReaderSet::AddDeposit(readerId, kTopUp, balance)) {
            why = u"no reader %1"_s.arg(readerId);
            return false;
        }
        transaction.Commit();
        return true;
    } catch (const EDatabaseError& e) {
        why = e.Message();
        return false;
    }
}

// One working session at the desk: lending, returning (fines from the deposit or left for later),
// renewing, topping up and correcting a title's copies, in an order of its own.
void work(int workstation, TTally& tally)
{
    std::mt19937 random(1000 + workstation);
    auto pick = [&random](int n) { return int(random() % unsigned(n)) + 1; };
    for (int i = 0; i < operationsPerWorkstation(); ++i) {
        ++tally.Attempted;
        const int reader = pick(kReaders);
        QString why;
        switch (random() % 6) {
        case 0:
        case 1:
            if (LendBooks({pick(kBooks)}, reader, 0, &why))
                ++tally.Lent;
            else
                tally.refused(why);
            break;
        case 2: {
            TBookReturnSet list;
            ListReturns(list, reader);
            RBookReturns rows;
            list.GetRows(rows);
            if (rows.isEmpty()) {
                --tally.Attempted;
                break;
            }
            TBookReturnSet::SetPayment(rows, pick(2), QString());
            if (TBookReturnSet::SaveRows(rows, why)) {
                tally.Closed += int(rows.size());
                for (const RBookReturn& row : rows)
                    tally.Fined += row.OverDays > 0 ? 1 : 0;
            } else {
                tally.refused(why);
            }
            break;
        }
        case 3:
            if (RenewBooks(reader, &why))
                ++tally.Renewed;
            else
                tally.refused(why);
            break;
        case 4:
            if (topUp(reader, why))
                ++tally.ToppedUp;
            else
                tally.refused(why);
            break;
        case 5: {
            const int book = pick(kBooks);
            TBookSet set;
            set.Where()->SetCondition(u"Id"_s, book);
            set.Search();
            RBook title = set.AsData();
            const int delta = random() % 2 ? 1 : -1;
            title.Name = u"图书%1 (%2)"_s.arg(book).arg(workstation);
            title.QtyLib += delta;
            try {
                if (TBookSet::Save(title))
                    tally.Copies[book] += delta;
                else
                    tally.refused(u"title gone"_s);
            } catch (const EDatabaseError& e) {
                tally.refused(e.Message());
            }
            break;
        }
        }
    }
}

} // namespace

// Eight workstations at the same desk on the same three readers and five titles at once. Every save
// either stands or is refused with its reason; afterwards the rows hold exactly what the saves that
// stood did: nothing lost, nothing twice, every counter and deposit equal to its rows.
class tst_Workstations : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::SetFixed({}); }

    void deskRush_data() { EngineRows(); }
    void deskRush()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        // loans of day 0 are overdue by the time the clock reads: returns charge fines
        Clock::SetFixed(At(20));
        auto expected = CirculationInvariants::Take();
        const double deposits = Value(u"select coalesce(sum(Deposit),0) from readers"_s).toDouble();
        const QString connection = TTestDatabase::LastConnectionString();

        QList<TTally> tallies(kWorkstations);
        const QStringList failures = AtTheSameMoment(connection, kWorkstations, [&tallies](int w) { work(w, tallies[w]); });
        QCOMPARE(failures, QStringList(kWorkstations));

        TTally sum;
        for (const TTally& t : std::as_const(tallies)) {
            sum.Attempted += t.Attempted;
            sum.Refused += t.Refused;
            sum.Lent += t.Lent;
            sum.Closed += t.Closed;
            sum.Fined += t.Fined;
            sum.Renewed += t.Renewed;
            sum.ToppedUp += t.ToppedUp;
            for (auto it = t.Copies.cbegin(); it != t.Copies.cend(); ++it)
                expected.Copies[u"books %1"_s.arg(it.key())] += it.value();
            sum.Refusals += t.Refusals;
        }
        qInfo("%s: %d saves attempted, %d stood, %d refused with their reason (%s)", qPrintable(engine),
              sum.Attempted, sum.Attempted - sum.Refused, sum.Refused, qPrintable(sum.Refusals.mid(0, 3).join(u" | "_s)));

        // lost: a save that stood and is not in the rows; doubled: rows no save accounts for
        QCOMPARE(Count(u"loans"_s), sum.Lent);
        QCOMPARE(Value(u"select count(*) from loans where not (ReturnDate is null)"_s).toInt(), sum.Closed);
        QCOMPARE(Count(u"fines"_s), sum.Fined);
        QCOMPARE(Value(u"select count(*) from charges"_s).toInt(), 1 + sum.ToppedUp); // the fixture's one
        const double paid =
            Value(u"select coalesce(sum(Finefund),0) from fines where PaytypeId=2 and not (Finedate is null)"_s).toDouble();
        QVERIFY(qFuzzyCompare(1.0 + Value(u"select coalesce(sum(Deposit),0) from readers"_s).toDouble(),
                              1.0 + deposits + sum.ToppedUp * kTopUp - paid));
        QCOMPARE(CirculationInvariants::Broken(expected), QString());
    }
};

QTEST_GUILESS_MAIN(tst_Workstations)
#include "tst_workstations.moc"
