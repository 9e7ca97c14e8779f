/*
 * Runs TDataClearing::Clear on each test engine for both ranges, then checks the state the
 * clearing leaves. The circulation tables must be empty and the tables in ShellTables unchanged.
 * The Everything range must also empty the catalogue and reader tables. The Circulation range must
 * leave stock and reader balances at rest and keep readers, photos and publishers. A second test
 * makes the last delete of the wide range fail and expects an EDatabaseError with the whole
 * database as it was.
 */
#include "maintenance/MaintenanceFixture.h"
#include "maintenance/clearing/DataClearing.h"
#include "data/DbError.h"
#include "support/RecordingNotifier.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace MaintenanceFixture;

// Both clearing ranges on each engine: what goes, what stays, and that the rest still adds up.
class tst_dataclearing : public QObject
{
    Q_OBJECT

private slots:
    // Each row starts without a fixed date.
    void init() { Clock::SetFixed({}); }
    void rangeLeavesConsistentData_data();
    void rangeLeavesConsistentData();
    void failingStatementChangesNothing_data() { CirculationFixture::EngineRows(); }
    void failingStatementChangesNothing();

private:
    TRecordingNotifier m_notifier;
};

void tst_dataclearing::rangeLeavesConsistentData_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("everything");
    for (const QString& engine : TTestDatabase::Engines()) {
        // Two rows per engine, false for the Circulation range and true for Everything.
        QTest::addRow("%s circulation", qPrintable(engine)) << engine << false;
        QTest::addRow("%s everything", qPrintable(engine)) << engine << true;
    }
}

void tst_dataclearing::rangeLeavesConsistentData()
{
    QFETCH(QString, engine);
    QFETCH(bool, everything);
    QVERIFY(MaintenanceFixture::Open(engine));
    // The copies are taken before clearing so that Broken can compare against them afterwards.
    const auto copies = CirculationInvariants::Take();
    const auto shell = Fingerprint(ShellTables);
    // Each of these tables must hold rows first, or the emptiness checks after the clearing would
    // prove nothing.
    for (const QString& table : {u"loans"_s, u"writeoffs"_s, u"fines"_s, u"charges"_s})
        QVERIFY2(Count(table) > 0, qPrintable(table));

    TDataClearing::Clear(everything ? TClearRange::Everything : TClearRange::Circulation);

    for (const QString& table : {u"loans"_s, u"writeoffs"_s, u"fines"_s, u"charges"_s})
        QCOMPARE(Count(table), 0);
    // Neither range may touch the tables in ShellTables.
    QCOMPARE(Fingerprint(ShellTables), shell);
    if (everything) {
        for (const QString& table : {u"books"_s, u"journals"_s, u"readers"_s, u"readersphoto"_s, u"publishers"_s})
            QCOMPARE(Count(table), 0);
        return;
    }
    // Every copy is back on the shelf, and nobody holds a book or money any more.
    QCOMPARE(CirculationInvariants::Broken(copies), QString());
    QSqlQuery titles =
        Database().Select(u"select count(*) from books where QtyLoan<>0 or QtyOff<>0 or QtyLib<>2 or TimesLoan<>0"_s);
    QVERIFY(titles.next());
    QCOMPARE(titles.value(0).toInt(), 0);
    QSqlQuery readers = Database().Select(
        u"select count(*) from readers where Loaning<>0 or Loanall<>0 or Loanover<>0 or Deposit<>0"_s);
    QVERIFY(readers.next());
    QCOMPARE(readers.value(0).toInt(), 0);
    QCOMPARE(Count(u"readers"_s), 3);
    QCOMPARE(Count(u"readersphoto"_s), 1);
    QCOMPARE(Count(u"publishers"_s), 1);
}

void tst_dataclearing::failingStatementChangesNothing()
{
    QFETCH(QString, engine);
    QVERIFY(MaintenanceFixture::Open(engine));
    const auto before = Fingerprint();
    // a database whose publishers table has gone: the last delete of the wide range fails
    Database().Execute(u"alter table publishers rename to publishers_old"_s);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, TDataClearing::Clear(TClearRange::Everything));
    // The name is put back before the fingerprint, so the comparison covers every table as it was
    // before the call.
    Database().Execute(u"alter table publishers_old rename to publishers"_s);
    QCOMPARE(Fingerprint(), before);
}

QTEST_GUILESS_MAIN(tst_dataclearing)
#include "tst_dataclearing.moc"
