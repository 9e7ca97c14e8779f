/*
 * Checks renewing book and journal loans once for each database engine named in the data rows.
 * Loans are made through the fixture and the clock is fixed to a day counted from Day0. The
 * renewal list is built from Circulation::OpenLoans, turned into rows, redated and saved, and the
 * stored loan columns are then read back. Each test takes a CirculationInvariants snapshot first
 * and expects Broken to report nothing at the end. cleanup unfixes the clock so a fixed day does
 * not leak into the next test.
 */
#include "circulation/CirculationFixture.h"
#include "circulation/writeoffs/WriteoffSteps.h"
#include "circulation/CirculationInvariants.h"
#include "circulation/renewals/JourRenewSet.h"

#include <QtTest>

using namespace CirculationFixture;

// Renewing: a new due date counted from the renewal date, only the latest renewal kept, and only
// loans still open renewed.
class tst_circulationrenewals : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::SetFixed({}); }

    void renewsFromTheRenewalDate_data() { EngineRows(); }
    void renewsFromTheRenewalDate()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        const auto before = CirculationInvariants::Take();
        // Books 1 and 2 go to reader 1 on day 0 as loans 1 and 2, so the journal loan made next is
        // loan 3, the Id the journal check below reads.
        QVERIFY(LendBooks({1, 2}, 1, 0));
        QVERIFY(LendJournals({1}, 1, 0));

        // Overdue by then: renewed all the same, due BookRelet days after the renewal.
        Clock::SetFixed(At(20));
        QString message;
        QVERIFY2(RenewBooks(1, &message), qPrintable(message));
        for (int id : {1, 2}) {
            QCOMPARE(DateOf(LoanValue(id, u"RenewDate"_s)), At(20).date());
            QCOMPARE(LoanValue(id, u"Renewman"_s).toString(), Operator);
            QCOMPARE(DateOf(LoanValue(id, u"ShldretDate"_s)), At(35).date());
            // Renewing leaves the loan date untouched.
            QCOMPARE(DateOf(LoanValue(id, u"LoanDate"_s)), Day0);
            QVERIFY(LoanValue(id, u"ReturnDate"_s).isNull());
        }
        QVERIFY(LoanValue(3, u"RenewDate"_s).isNull()); // the journal is its own list

        // Renewed again by someone else: only the latest renewal is kept.
        Clock::SetFixed(At(25));
        // Renewman follows the logged-in operator, so changing it shows that the later renewal
        // overwrote the earlier one.
        CurrentOperator().LoginId = u"op2"_s;
        QVERIFY(RenewBooks(1));
        QCOMPARE(DateOf(LoanValue(1, u"RenewDate"_s)), At(25).date());
        QCOMPARE(LoanValue(1, u"Renewman"_s).toString(), u"op2"_s);
        // 25 + 15 = day 40: counted from the second renewal, not added onto day 35.
        QCOMPARE(DateOf(LoanValue(1, u"ShldretDate"_s)), At(40).date());

        // Journals: JourRelet days.
        TJourRenewSet journals;
        // The journal renewal runs step by step: reader 1's open journal loans fill the list,
        // GetRows copies them out, Redate sets today's renewal date and new due date, and SaveRows
        // writes them.
        for (const auto& loan : Circulation::OpenLoans(Circulation::TItemKind::Journal, 1))
            journals.AddLoan(loan);
        QCOMPARE(journals.DataSet()->AsString(u"JourCode"_s), u"J001"_s);
        RJourRenews rows;
        journals.GetRows(rows);
        TJourRenewSet::Redate(rows, Clock::Today(), Reader(1));
        QVERIFY(TJourRenewSet::SaveRows(rows, message));
        // Renewed on day 25 and due on day 30, so the journal period here is five days.
        QCOMPARE(DateOf(LoanValue(3, u"ShldretDate"_s)), At(30).date());
        QCOMPARE(LoanValue(3, u"Renewman"_s).toString(), u"op2"_s);

        // Counters are not a renewal's business.
        QCOMPARE(Value(u"select TimesLoan from books where Id=1"_s).toInt(), 1);
        // Loanall counts the three loans made, two books and one journal, and the renewals leave
        // it there.
        QCOMPARE(Value(u"select Loanall from readers where Id=1"_s).toInt(), 3);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    void emptyListWritesNothing_data() { EngineRows(); }
    void emptyListWritesNothing()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        const auto before = CirculationInvariants::Take();
        QString message;
        // An empty row list saves successfully, for books and journals alike.
        QVERIFY(TBookRenewSet::SaveRows({}, message));
        QVERIFY(TJourRenewSet::SaveRows({}, message));
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // A loan taken back or written off after the list was made is not renewed, and neither is
    // anything else on that list.
    void closedLoanIsNotRenewed_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("writtenOff");
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::addRow("%s/returned meanwhile", qPrintable(engine)) << engine << false;
            QTest::addRow("%s/written off meanwhile", qPrintable(engine)) << engine << true;
        }
    }
    void closedLoanIsNotRenewed()
    {
        QFETCH(QString, engine);
        QFETCH(bool, writtenOff);
        QVERIFY(Open(engine));
        const auto before = CirculationInvariants::Take();
        QVERIFY(LendBooks({1, 2, 3}, 1, 0));
        Clock::SetFixed(At(10));
        TBookRenewSet list;
        for (const auto& loan : Circulation::OpenLoans(Circulation::TItemKind::Book, 1))
            list.AddLoan(loan);
        RBookRenews rows;
        list.GetRows(rows);
        TBookRenewSet::Redate(rows, Clock::Today(), Reader(1));

        // The loan is closed after the rows were redated: either loan 3 alone is written off, or
        // every book reader 1 has out is returned.
        if (writtenOff) {
            QVERIFY(WriteoffSteps::WriteOffLoan(3, PayLater) > 0);
        } else {
            QVERIFY(ReturnBooks(1, PayCash));
        }
        QString message;
        // One closed loan fails the whole save, so loans 1 and 2, still open in the write-off
        // case, are not renewed either.
        QVERIFY(!TBookRenewSet::SaveRows(rows, message));
        QCOMPARE(message, u"\r\n续借失败, 该借阅记录已归还或已注销, 请刷新后重试\t"_s);
        QCOMPARE(Value(u"select count(*) from loans where not (RenewDate is null)"_s).toInt(), 0);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // The renewal list: the loan as it stands, today as the renewal date.
    void renewListRows_data() { EngineRows(); }
    void renewListRows()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        const auto before = CirculationInvariants::Take();
        QVERIFY(LendBooks({5}, 2, 0));
        Clock::SetFixed(At(4));
        TBookRenewSet list;
        for (const auto& loan : Circulation::OpenLoans(Circulation::TItemKind::Book, 2))
            list.AddLoan(loan);
        const TLwDataSet* set = list.DataSet();
        QStringList names;
        for (int i = 0; i < set->FieldCount(); ++i)
            names << set->Field(i).Name;
        QCOMPARE(names, (QStringList{u"Id"_s, u"LoanDate"_s, u"Loanman"_s, u"BookId"_s, u"BookName"_s, u"BookISBN"_s,
                                     u"BookAuthor"_s, u"BookPrice"_s, u"BookAppendix"_s, u"BookPublisher"_s,
                                     u"RenewDate"_s, u"ShldReturnDate"_s, u"Overdays"_s}));
        QCOMPARE(set->RecordCount(), 1);
        QCOMPARE(set->AsString(u"BookName"_s), u"图书5"_s);
        // Before saving, the list already shows today, day 4, as the renewal date, while the due
        // date is still the loan's own day 15 and nothing is overdue.
        QCOMPARE(set->Value(u"RenewDate"_s).toDateTime().date(), At(4).date());
        QCOMPARE(set->Value(u"ShldReturnDate"_s).toDateTime().date(), Day0.addDays(15));
        QCOMPARE(set->AsInteger(u"Overdays"_s), 0);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }
};

// Runs the test class under a non-GUI application object.
QTEST_GUILESS_MAIN(tst_circulationrenewals)
#include "tst_circulationrenewals.moc"
