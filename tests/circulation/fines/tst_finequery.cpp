#include "circulation/CirculationFixture.h"
#include "circulation/CirculationInvariants.h"
#include "circulation/writeoffs/WriteoffSteps.h"

#include <QtTest>

using namespace CirculationFixture;

// The fine save: a new fine gets the next id, a fine is updated in place, and a fine paid from the
// deposit takes its amount off the reader's deposit.
class tst_finequery : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::SetFixed({}); }

    void storeFine_data() { EngineRows(); }
    void storeFine()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1, 2, 3}, 1, 0));
        const auto before = CirculationInvariants::Take();
        Database().Execute(u"insert into fines(Id, LoanId, Finefund, PaytypeId) values(7, 1, 1.0, 1)"_s);
        RFine fine;
        fine.LoanId = 3;
        fine.ReaderId = 1;
        fine.Finefund = 1.5;
        fine.PaytypeId = PayLater;
        QString message;
        QVERIFY(TFineQuery::StoreFine(fine, message));
        QCOMPARE(fine.Id, 8);
        QVERIFY(Value(u"select Finedate from fines where Id=8"_s).isNull());
        QVERIFY(Value(u"select OffId from fines where Id=8"_s).isNull());

        fine.Finedate = At(0);
        fine.Fineman = Operator;
        fine.PaytypeId = PayCash;
        fine.Finefund = 2.0; // the amount taken may differ from the amount charged
        QVERIFY(TFineQuery::StoreFine(fine, message));
        QCOMPARE(fine.Id, 8);
        QCOMPARE(Count(u"fines"_s), 2);
        QCOMPARE(DateOf(Value(u"select Finedate from fines where Id=8"_s)), Day0);
        QCOMPARE(Value(u"select Finefund from fines where Id=8"_s).toDouble(), 2.0);
        QCOMPARE(Value(u"select PaytypeId from fines where Id=8"_s).toInt(), int(PayCash));

        fine.Id = 9;
        QVERIFY(!TFineQuery::StoreFine(fine, message));
        QCOMPARE(message, u"\r\n标识为9的fines更新失败!\t"_s);
        QCOMPARE(fine.Id, 9);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // Paying a fine left for later: only a dated payment from the deposit touches the deposit, and
    // it may leave it below zero (1.50 from 1.00 leaves -0.50).
    void payLaterFine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("paytype");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<double>("depositAfter");
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::addRow("%s/from deposit", qPrintable(engine)) << engine << int(PayFromDeposit) << true << -0.5;
            QTest::addRow("%s/cash", qPrintable(engine)) << engine << int(PayCash) << true << 1.0;
            QTest::addRow("%s/from deposit, undated", qPrintable(engine))
                << engine << int(PayFromDeposit) << false << 1.0;
        }
    }
    void payLaterFine()
    {
        QFETCH(QString, engine);
        QFETCH(int, paytype);
        QFETCH(bool, dated);
        QFETCH(double, depositAfter);
        QVERIFY(Open(engine));
        TopUp(2, 1.0);
        const auto before = CirculationInvariants::Take();
        QVERIFY(LendBooks({1}, 2, 0));
        Clock::SetFixed(At(18));
        QVERIFY(ReturnBooks(2, PayLater));
        QCOMPARE(Value(u"select Deposit from readers where Id=2"_s).toDouble(), 1.0);

        RFine fine;
        fine.Id = Value(u"select Id from fines where LoanId=1"_s).toInt();
        fine.LoanId = 1;
        fine.ReaderId = 2;
        fine.Finefund = 1.5;
        fine.PaytypeId = paytype;
        fine.Fineman = Operator;
        if (dated)
            fine.Finedate = At(19);
        QString message;
        QVERIFY(TFineQuery::SaveFine(fine, message));
        QCOMPARE(Count(u"fines"_s), 1);
        QCOMPARE(Value(u"select Deposit from readers where Id=2"_s).toDouble(), depositAfter);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    void depositOfMissingReaderFails_data() { EngineRows(); }
    void depositOfMissingReaderFails()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        const auto before = CirculationInvariants::Take();
        RFine fine;
        fine.LoanId = 1;
        fine.ReaderId = 99;
        fine.Finefund = 1.0;
        fine.Finedate = At(0);
        fine.PaytypeId = PayFromDeposit;
        QString message;
        QVERIFY(!TFineQuery::SaveFine(fine, message));
        QCOMPARE(message, u"\r\n读者 99 押金更新失败!\t"_s);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // The fine list: overdue and write-off fines of books and journals in the order of their
    // business dates (the loan's date for an overdue fine, the write-off's for a compensation), each
    // row carrying the loan or write-off it belongs to; the conditions bind their values.
    void list_data() { EngineRows(); }
    void list()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1}, 1, 0));
        QVERIFY(LendJournals({1}, 2, 1));
        QVERIFY(LendBooks({2}, 2, 2));
        Clock::SetFixed(At(30));
        QVERIFY(ReturnBooks(1, PayLater));                           // fine 1: book overdue, unpaid
        TJourReturnSet journals;
        for (const auto& loan : Circulation::OpenLoans(Circulation::TItemKind::Journal, 2))
            journals.AddLoan(loan);
        RJourReturns rows;
        journals.GetRows(rows);
        TJourReturnSet::SetPayment(rows, PayCash, u"现付"_s);
        QString message;
        QVERIFY(TJourReturnSet::SaveRows(rows, message));           // fine 2: journal overdue, cash
        Clock::SetFixed(At(5));
        const int off = WriteoffSteps::WriteOffLoan(3, PayLater);   // fine 3: book write-off on day 5
        QVERIFY(off > 0);

        TFineQuery query;
        query.Search();
        QCOMPARE(query.DataSet()->RecordCount(), 3);
        QStringList kinds;
        for (int row = 0; row < 3; ++row)
            kinds << query.DataSet()->CellText(row, query.DataSet()->FieldIndex(u"Finetype"_s));
        QCOMPARE(kinds, (QStringList{u"图书逾期归还"_s, u"期刊逾期归还"_s, u"图书注销"_s}));

        QVERIFY(query.DataSet()->Locate(u"Finetype"_s, u"图书注销"_s));
        RFine fine;
        query.GetRow(fine);
        QCOMPARE(fine.OffId.toInt(), off);
        QVERIFY(fine.LoanId.isNull());
        QCOMPARE(fine.ReaderId, 2);
        QCOMPARE(fine.BookName, u"图书2"_s);
        QCOMPARE(fine.Booktype, u"图书"_s);
        QCOMPARE(fine.Shldfund, 12.0);
        QVERIFY(fine.Finedate.isNull());
        QVERIFY(query.DataSet()->Locate(u"Finetype"_s, u"期刊逾期归还"_s));
        query.GetRow(fine);
        QCOMPARE(fine.LoanId.toInt(), 2);
        QVERIFY(fine.OffId.isNull());
        QCOMPARE(fine.BookISBN, u"1000-1"_s); // the ISSN in the ISBN column
        QCOMPARE(fine.Paytype, u"现金支付"_s);

        const auto count = [&query](const QString& field, const QVariant& value) {
            query.Where()->Clear();
            query.Where()->SetCondition(field, value);
            query.Search();
            return query.DataSet()->RecordCount();
        };
        QCOMPARE(count(u"PaytypeId"_s, int(PayLater)), 2);
        QCOMPARE(count(u"ReaderId"_s, 2), 2);
        QCOMPARE(count(u"Finedate1"_s, At(30, 0)), 1);
        QCOMPARE(count(u"Finedate2"_s, At(30, 0)), 1); // the whole day, paid at 10 o'clock
        QCOMPARE(count(u"Finedate2"_s, At(29, 0)), 0);
        QCOMPARE(count(u"Fineman"_s, Operator), 1);
        QCOMPARE(count(u"Fineman"_s, u"' or ''='"_s), 0);
        QCOMPARE(count(u"PaytypeId"_s, int(PayFromDeposit)), 0);
    }

    // Collecting an unpaid fine: a pay type is required, the deposit pays the fine of whoever owes
    // it, the row in the list shows the payment, and a fine already paid is not taken again.
    void payFine_data() { EngineRows(); }
    void payFine()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        const auto before = CirculationInvariants::Take();
        QVERIFY(LendBooks({1}, 1, 0));
        const int off = WriteoffSteps::WriteOffLoan(1, PayLater);
        QVERIFY(off > 0);
        Clock::SetFixed(At(4));

        TFineQuery query;
        query.Where()->SetCondition(u"PaytypeId"_s, int(PayLater));
        query.Search();
        QCOMPARE(query.DataSet()->RecordCount(), 1);
        RFine fine;
        query.GetRow(fine);
        fine.Finefund = 8.0; // received less than charged
        fine.Finenote = u"协商"_s;
        QString message;
        for (const int paytype : {0, int(PayLater)}) {
            fine.PaytypeId = paytype;
            QVERIFY(!TFineQuery::PayFine(fine, message));
            QCOMPARE(message, TFineQuery::NoPaytypeText);
        }
        QVERIFY(Value(u"select Finedate from fines"_s).isNull());

        fine.PaytypeId = PayFromDeposit;
        fine.Paytype = u"从押金中支付"_s;
        fine.ReaderId = 3; // a wrong reader in the record: the fine's own reader pays
        QVERIFY2(TFineQuery::PayFine(fine, message), qPrintable(message));
        QCOMPARE(fine.ReaderId, 1);
        QCOMPARE(fine.ReaderDeposit, 2.0);
        QCOMPARE(Value(u"select Deposit from readers where Id=1"_s).toDouble(), 2.0);
        QCOMPARE(Value(u"select Deposit from readers where Id=3"_s).toDouble(), 0.0);
        QCOMPARE(DateOf(Value(u"select Finedate from fines"_s)), Day0.addDays(4));
        QCOMPARE(Value(u"select Fineman from fines"_s).toString(), Operator);
        QCOMPARE(Value(u"select Finenote from fines"_s).toString(), u"协商"_s);
        QCOMPARE(Value(u"select Finefund from fines"_s).toDouble(), 8.0);
        QCOMPARE(Value(u"select OffId from fines"_s).toInt(), off); // still the write-off's

        query.RefreshRow(fine);
        QCOMPARE(query.DataSet()->AsString(u"Paytype"_s), u"从押金中支付"_s);
        QCOMPARE(query.DataSet()->AsFloat(u"Finefund"_s), 8.0);
        QCOMPARE(query.DataSet()->AsDateTime(u"Finedate"_s).date(), Day0.addDays(4));

        QVERIFY(!TFineQuery::PayFine(fine, message));
        QCOMPARE(message, TFineQuery::AlreadyPaidText);
        QCOMPARE(Value(u"select Deposit from readers where Id=1"_s).toDouble(), 2.0);
        QCOMPARE(CirculationInvariants::Broken(before), QString());

        // an overdue fine left for later, paid in cash, leaves the deposit alone
        QVERIFY(LendBooks({2}, 2, 4));
        Clock::SetFixed(At(30));
        QVERIFY(ReturnBooks(2, PayLater));
        RFine overdue;
        overdue.Id = Value(u"select Id from fines where LoanId is not null"_s).toInt();
        overdue.Finefund = 1.0;
        overdue.PaytypeId = PayCash;
        QVERIFY(TFineQuery::PayFine(overdue, message));
        QCOMPARE(Value(u"select Deposit from readers where Id=2"_s).toDouble(), 0.0);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }
};

QTEST_GUILESS_MAIN(tst_finequery)
#include "tst_finequery.moc"
