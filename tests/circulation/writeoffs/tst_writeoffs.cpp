#include "circulation/CirculationInvariants.h"
#include "circulation/deposits/ChargeSet.h"
#include "circulation/writeoffs/WriteoffSteps.h"
#include "data/DbError.h"
#include "support/Workstations.h"

#include <QtTest>

using namespace WriteoffSteps;

namespace {

// Runs each step on a workstation of its own, all released at the same moment; what each returned.
QList<bool> atTheSameMoment(const QList<std::function<bool()>>& steps)
{
    QList<bool> results(steps.size(), false);
    const QStringList failures = AtTheSameMoment(TTestDatabase::LastConnectionString(), int(steps.size()),
                                                 [&](int i) { results[i] = steps[i](); });
    for (qsizetype i = 0; i < failures.size(); ++i)
        if (!failures.at(i).isEmpty())
            qWarning("workstation %d: %s", int(i), qPrintable(failures.at(i)));
    return results;
}

} // namespace

// Writing off shelf and lent copies with their compensation, and cancelling: every count and every
// amount can be explained from the rows afterwards, and nothing moves twice.
class tst_writeoffs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::SetFixed({}); }

    // A shelf copy leaves the shelf; it has no reader, so no fine is written even with an amount
    // and a pay type filled in.
    void shelfCopy_data() { EngineRows(); }
    void shelfCopy()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        const auto before = CirculationInvariants::Take();
        RBookOff record = RBookOff::FromBook(Book(3));
        record.Finefund = 5.0;
        record.PaytypeId = int(PayFromDeposit);
        record.Reason = u"水浸"_s;
        QString message;
        QVERIFY2(TBookOffQuery::SaveWriteoff(record, message), qPrintable(message));
        QCOMPARE(record.Id, 1);
        QCOMPARE(Copies(3), (QList<int>{1, 0, 1}));
        QCOMPARE(Count(u"fines"_s), 0);
        QVERIFY(Value(u"select LoanId from writeoffs where Id=1"_s).isNull());
        QCOMPARE(Value(u"select Offman from writeoffs where Id=1"_s).toString(), Operator);
        QCOMPARE(DateOf(Value(u"select Offdate from writeoffs where Id=1"_s)), Day0);
        QCOMPARE(Value(u"select Reason from writeoffs where Id=1"_s).toString(), u"水浸"_s);
        QCOMPARE(Deposit(1), 10.0);

        // the second copy too; then there is none left on the shelf to write off
        QVERIFY(WriteOffShelf(3) == 2);
        QString refused;
        QCOMPARE(WriteOffShelf(3, &refused), 0);
        QCOMPARE(refused, TWriteoffQuery::NoShelfCopyText);
        QCOMPARE(Copies(3), (QList<int>{0, 0, 2}));
        QCOMPARE(Count(u"writeoffs"_s), 2);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // A lent copy closes its loan: the title's loans and the reader's open loans go down, and the
    // compensation (the price by default, any amount typed, 0 too) is a fine paid as chosen.
    void lentCopy_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("paytype");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<double>("fine");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<double>("deposit");
        for (const QString& engine : TTestDatabase::Engines()) {
            const QByteArray e = engine.toUtf8();
            QTest::newRow(e + "/from deposit, below zero") << engine << int(PayFromDeposit) << QVariant() << 12.0 << true << -2.0;
            QTest::newRow(e + "/cash") << engine << int(PayCash) << QVariant() << 12.0 << true << 10.0;
            QTest::newRow(e + "/later") << engine << int(PayLater) << QVariant() << 12.0 << false << 10.0;
            QTest::newRow(e + "/typed amount") << engine << int(PayFromDeposit) << QVariant(3.5) << 3.5 << true << 6.5;
            QTest::newRow(e + "/nothing asked") << engine << int(PayFromDeposit) << QVariant(0.0) << 0.0 << true << 10.0;
        }
    }
    void lentCopy()
    {
        QFETCH(QString, engine);
        QFETCH(int, paytype);
        QFETCH(QVariant, amount);
        QFETCH(double, fine);
        QFETCH(bool, dated);
        QFETCH(double, deposit);
        QVERIFY(Open(engine));
        const auto before = CirculationInvariants::Take();
        QVERIFY(LendBooks({1, 2}, 1, 0));
        Clock::SetFixed(At(3));
        QString message;
        const int id = WriteOffLoan(2, paytype, amount, &message);
        QVERIFY2(id == 1, qPrintable(message));

        QCOMPARE(Copies(2), (QList<int>{1, 0, 1}));
        QCOMPARE(Value(u"select Loaning from readers where Id=1"_s).toInt(), 1);
        QCOMPARE(Value(u"select Loanover from readers where Id=1"_s).toInt(), 1);
        QCOMPARE(Value(u"select LoanId from writeoffs where Id=1"_s).toInt(), 2);
        QVERIFY(LoanValue(2, u"ReturnDate"_s).isNull()); // closed by its write-off, not returned
        QCOMPARE(Value(u"select count(*) from fines where OffId=1 and LoanId is null"_s).toInt(), 1);
        QCOMPARE(Value(u"select Finefund from fines where OffId=1"_s).toDouble(), fine);
        QCOMPARE(Value(u"select PaytypeId from fines where OffId=1"_s).toInt(), paytype);
        const QVariant finedate = Value(u"select Finedate from fines where OffId=1"_s);
        QCOMPARE(!finedate.isNull(), dated);
        if (dated)
            QCOMPARE(DateOf(finedate), Day0.addDays(3)); // the write-off's own date
        QCOMPARE(Value(u"select Fineman from fines where OffId=1"_s).toString(), dated ? Operator : QString());
        QCOMPARE(Deposit(1), deposit);
        // the reader's open loans no longer list it; the other loan is untouched
        const auto open = Circulation::OpenLoans(Circulation::TItemKind::Book, 1);
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first().Id, 1);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // What the save refuses writes nothing at all.
    void refusals_data() { EngineRows(); }
    void refusals()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1, 2}, 1, 0));
        const auto before = CirculationInvariants::Take();
        QString message;

        RBookOff nothing;
        QVERIFY(!TBookOffQuery::SaveWriteoff(nothing, message));
        QCOMPARE(message, u"\r\n请先选择要注销的图书!\t"_s);

        RBookOff unpaid = RBookOff::FromLoan(OpenBookLoan(1));
        QVERIFY(!TBookOffQuery::SaveWriteoff(unpaid, message));
        QCOMPARE(message, TFineQuery::NoPaytypeText);

        QVERIFY(ReturnBooks(1, PayCash)); // both loans are back
        QCOMPARE(WriteOffLoan(1, PayCash, {}, &message), 0);
        QCOMPARE(message, TWriteoffQuery::LoanClosedText);

        QCOMPARE(Count(u"writeoffs"_s), 0);
        QCOMPARE(Count(u"fines"_s), 0);
        QCOMPARE(Copies(1), (QList<int>{2, 0, 0}));
        QCOMPARE(CirculationInvariants::Broken(before), QString());

        // a loan is written off once; the database refuses a second row even past the save
        QVERIFY(LendBooks({3}, 2, 0));
        QCOMPARE(WriteOffLoan(3, PayLater), 1);
        QCOMPARE(WriteOffLoan(3, PayLater, {}, &message), 0);
        QCOMPARE(message, TWriteoffQuery::LoanClosedText);
        bool refused = false;
        try {
            Database().Execute(u"insert into writeoffs(Id, BookId, LoanId) values(9, 3, 3)"_s);
        } catch (const EDatabaseError&) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(Count(u"writeoffs"_s), 1);
    }

    // Cancelling undoes what the write-off did and gives back only money really taken, as the
    // refund type says. The deposit stays explained by rows: a refund of a cash payment into the
    // deposit is a top-up row, and what the deposit keeps of a deleted deposit-paid fine is one too.
    void cancel_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("paytype");
        QTest::addColumn<int>("refund");
        QTest::addColumn<double>("deposit");    // after the cancel; 10.00 before the write-off
        QTest::addColumn<QVariant>("ledger");   // the top-up row the cancel writes, if any
        for (const QString& engine : TTestDatabase::Engines()) {
            const QByteArray e = engine.toUtf8();
            QTest::newRow(e + "/deposit-paid, to deposit") << engine << int(PayFromDeposit) << int(RefundToDeposit) << 10.0 << QVariant();
            QTest::newRow(e + "/deposit-paid, cash") << engine << int(PayFromDeposit) << int(RefundCash) << -1.0 << QVariant(-11.0);
            QTest::newRow(e + "/deposit-paid, kept") << engine << int(PayFromDeposit) << int(RefundNone) << -1.0 << QVariant(-11.0);
            QTest::newRow(e + "/deposit-paid, none chosen") << engine << int(PayFromDeposit) << 0 << -1.0 << QVariant(-11.0);
            QTest::newRow(e + "/cash, to deposit") << engine << int(PayCash) << int(RefundToDeposit) << 21.0 << QVariant(11.0);
            QTest::newRow(e + "/cash, cash") << engine << int(PayCash) << int(RefundCash) << 10.0 << QVariant();
            QTest::newRow(e + "/cash, kept") << engine << int(PayCash) << int(RefundNone) << 10.0 << QVariant();
            QTest::newRow(e + "/unpaid, to deposit") << engine << int(PayLater) << int(RefundToDeposit) << 10.0 << QVariant();
            QTest::newRow(e + "/unpaid, cash") << engine << int(PayLater) << int(RefundCash) << 10.0 << QVariant();
            QTest::newRow(e + "/unpaid, kept") << engine << int(PayLater) << int(RefundNone) << 10.0 << QVariant();
        }
    }
    void cancel()
    {
        QFETCH(QString, engine);
        QFETCH(int, paytype);
        QFETCH(int, refund);
        QFETCH(double, deposit);
        QFETCH(QVariant, ledger);
        QVERIFY(Open(engine));
        const auto before = CirculationInvariants::Take();
        QVERIFY(LendBooks({1}, 1, 0));
        const int id = WriteOffLoan(1, paytype);
        QVERIFY(id > 0);
        Clock::SetFixed(At(5));

        QString message;
        QVERIFY2(Cancel(id, refund, &message), qPrintable(message));
        QCOMPARE(Count(u"writeoffs"_s), 0);
        QCOMPARE(Count(u"fines"_s), 0);
        QCOMPARE(Copies(1), (QList<int>{1, 1, 0}));
        QCOMPARE(Value(u"select Loaning from readers where Id=1"_s).toInt(), 1);
        QCOMPARE(Value(u"select Loanover from readers where Id=1"_s).toInt(), 0);
        QCOMPARE(Deposit(1), deposit);
        const QVariant written = Value(u"select Charfund from charges where Id>1"_s);
        QCOMPARE(written.isNull(), ledger.isNull());
        if (!ledger.isNull()) {
            QCOMPARE(written.toDouble(), ledger.toDouble());
            QCOMPARE(DateOf(Value(u"select Chardate from charges where Id>1"_s)), Day0.addDays(5));
            QCOMPARE(Value(u"select Charman from charges where Id>1"_s).toString(), Operator);
        }
        QCOMPARE(CirculationInvariants::Broken(before), QString());

        // the loan is open again: it can be returned, measured from its own due date
        const auto open = Circulation::OpenLoans(Circulation::TItemKind::Book, 1);
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first().Id, 1);
        QVERIFY(ReturnBooks(1, PayCash));
        QCOMPARE(Copies(1), (QList<int>{2, 0, 0}));

        // and the write-off, cancelled once, is not cancelled again
        QVERIFY(!Cancel(id, RefundToDeposit, &message));
        QCOMPARE(message, TWriteoffQuery::CancelGoneText);
        QCOMPARE(Copies(1), (QList<int>{2, 0, 0}));
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // A shelf copy's cancel puts it back on the shelf; a journal write-off the same on its table.
    void cancelShelfAndJournal_data() { EngineRows(); }
    void cancelShelfAndJournal()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        const auto before = CirculationInvariants::Take();
        const int shelf = WriteOffShelf(4);
        QVERIFY(shelf > 0);
        QVERIFY(Cancel(shelf, RefundToDeposit));
        QCOMPARE(Copies(4), (QList<int>{2, 0, 0}));
        QCOMPARE(Deposit(1), 10.0);
        QCOMPARE(Count(u"charges"_s), 1);

        QVERIFY(LendJournals({2}, 1, 0));
        RJouroff record = RJouroff::FromLoan(OpenJourLoan(1));
        QCOMPARE(record.Finefund.toDouble(), 7.0); // the journal's price
        QCOMPARE(record.JourCode, u"J002"_s);
        record.PaytypeId = int(PayFromDeposit);
        record.Fineman = Operator;
        QString message;
        QVERIFY2(TJouroffQuery::SaveWriteoff(record, message), qPrintable(message));
        QCOMPARE(Value(u"select QtyOff from journals where Id=2"_s).toInt(), 1);
        QCOMPARE(Value(u"select QtyLoan from journals where Id=2"_s).toInt(), 0);
        QVERIFY(Value(u"select BookId from writeoffs where Id=:Id"_s, {MakeParam(u"Id"_s, record.Id)}).isNull());
        QCOMPARE(Deposit(1), 3.0);
        QCOMPARE(CirculationInvariants::Broken(before), QString());

        QVERIFY(TJouroffQuery::CancelWriteoff(record, RefundToDeposit, message));
        QCOMPARE(Value(u"select QtyLoan from journals where Id=2"_s).toInt(), 1);
        QCOMPARE(Deposit(1), 10.0);
        // a book write-off's cancel cannot take a journal's write-off
        const int journalOff = [&] {
            RJouroff again = RJouroff::FromLoan(OpenJourLoan(1));
            again.PaytypeId = int(PayLater);
            QString text;
            return TJouroffQuery::SaveWriteoff(again, text) ? again.Id : 0;
        }();
        QVERIFY(journalOff > 0);
        QVERIFY(!Cancel(journalOff, RefundNone, &message));
        QCOMPARE(message, TWriteoffQuery::CancelGoneText);
        QCOMPARE(Value(u"select QtyOff from journals where Id=2"_s).toInt(), 1);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // The list: every write-off of the kind with no condition (a shelf copy's without reader or
    // fine), and the conditions as a librarian uses them; each binds what was typed.
    void search_data() { EngineRows(); }
    void search()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        Database().Execute(u"update readers set Dept='一班', Tel='555' where Id=2"_s);
        QVERIFY(LendBooks({1}, 1, 0));
        QVERIFY(LendBooks({2}, 2, 0));
        QVERIFY(LendJournals({1}, 2, 0));
        QVERIFY(WriteOffShelf(5) == 1);                 // day 0
        Clock::SetFixed(At(2, 17));
        QVERIFY(WriteOffLoan(1, PayCash) == 2);         // day 2, reader 1
        QVERIFY(WriteOffLoan(2, PayLater, 4.5) == 3);   // day 2, reader 2
        RJouroff journal = RJouroff::FromLoan(OpenJourLoan(3));
        journal.PaytypeId = int(PayLater);
        QString message;
        QVERIFY(TJouroffQuery::SaveWriteoff(journal, message));

        TBookOffQuery books;
        const auto ids = [&books](const std::function<void(TWriteoffWhere&)>& set) {
            books.Where()->Clear();
            set(*books.Where());
            books.Search();
            QList<int> found;
            for (int row = 0; row < books.DataSet()->RecordCount(); ++row)
                found << books.DataSet()->CellValue(row, books.DataSet()->FieldIndex(u"Id"_s)).toInt();
            return found;
        };
        QCOMPARE(ids([](TWriteoffWhere&) {}), (QList<int>{1, 2, 3}));
        QVERIFY(books.DataSet()->Locate(u"Id"_s, 1));
        QVERIFY(books.DataSet()->IsNull(u"ReaderName"_s));
        QVERIFY(books.DataSet()->IsNull(u"Finefund"_s));
        QCOMPARE(ids([](TWriteoffWhere& w) { w.SetCondition(u"ReaderId"_s, 2); }), QList<int>{3});
        QCOMPARE(ids([](TWriteoffWhere& w) { w.SetCondition(u"FinetypeId"_s, int(PayLater)); }), QList<int>{3});
        QCOMPARE(ids([](TWriteoffWhere& w) { w.SetCondition(u"ReaderDept"_s, u"一班"_s); }), QList<int>{3});
        QCOMPARE(ids([](TWriteoffWhere& w) { w.SetCondition(u"ReaderDept"_s, u"一"_s); }), QList<int>{});
        QCOMPARE(ids([](TWriteoffWhere& w) { w.SetCondition(u"Offreason"_s, u"遗"_s); }), (QList<int>{2, 3}));
        QCOMPARE(ids([](TWriteoffWhere& w) { w.SetCondition(u"BookCode"_s, u"B00"_s); }), (QList<int>{1, 2, 3}));
        QCOMPARE(ids([](TWriteoffWhere& w) { w.SetCondition(u"BookName"_s, u"%"_s); }), QList<int>{});
        QCOMPARE(ids([](TWriteoffWhere& w) { w.SetCondition(u"Finefund1"_s, 5.0); }), QList<int>{2});
        // a day bound is the whole day, written off at any hour of it
        QCOMPARE(ids([](TWriteoffWhere& w) {
                     w.SetCondition(u"Offdate1"_s, At(2, 0));
                     w.SetCondition(u"Offdate2"_s, At(2, 0));
                 }),
                 (QList<int>{2, 3}));
        QCOMPARE(ids([](TWriteoffWhere& w) { w.SetCondition(u"Offdate2"_s, At(1)); }), QList<int>{1});
        QCOMPARE(ids([](TWriteoffWhere& w) { w.SetCondition(u"BookName"_s, u"x' or '1'='1"_s); }), QList<int>{});

        QVERIFY(books.DataSet()->IsEmpty());
        ids([](TWriteoffWhere& w) { w.SetCondition(u"ReaderId"_s, 2); });
        RBookOff row;
        books.GetRow(row);
        QCOMPARE(row.Id, 3);
        QCOMPARE(row.BookName, u"图书2"_s);
        QCOMPARE(row.ReaderName, u"读者2"_s);
        QCOMPARE(row.ReaderDept, u"一班"_s);
        QCOMPARE(row.Finefund.toDouble(), 4.5);
        QVERIFY(row.LoanId.isNull());
        QVERIFY(row.PaytypeId.isNull());

        // the journal list carries the same reader columns as the book list
        TJouroffQuery journals;
        journals.Where()->SetCondition(u"JourCode"_s, u"J001"_s);
        journals.Search();
        QCOMPARE(journals.DataSet()->RecordCount(), 1);
        QCOMPARE(journals.DataSet()->AsString(u"ReaderTel"_s), u"555"_s);
        QCOMPARE(journals.DataSet()->AsString(u"ReaderState"_s), books.DataSet()->AsString(u"ReaderState"_s));
        QCOMPARE(journals.DataSet()->AsString(u"Finetype"_s), u"以后再罚"_s);
        RJouroff jrow;
        journals.GetRow(jrow);
        QCOMPARE(jrow.JourName, u"期刊1"_s);
        QCOMPARE(jrow.ReaderKindName, u"学生"_s);
    }

    // ---- two workstations at the same moment on the same money: exactly one wins, the other is told

    void writeOffWhileReturning_data() { EngineRows(); }
    void writeOffWhileReturning()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1}, 1, 0));
        Clock::SetFixed(At(20)); // overdue, so the return writes a fine too
        const auto before = CirculationInvariants::Take();
        QString writeoffText, returnText;
        const QList<bool> done = atTheSameMoment({[&] { return WriteOffLoan(1, PayFromDeposit, {}, &writeoffText) > 0; },
                                                  [&] { return ReturnBooks(1, PayFromDeposit, {}, &returnText); }});
        QCOMPARE(done.count(true), 1);
        QCOMPARE(done.at(0) ? returnText : writeoffText,
                 done.at(0) ? Circulation::ReturnFailedText : TWriteoffQuery::LoanClosedText);
        QCOMPARE(Count(u"fines"_s), 1);
        QCOMPARE(Copies(1).at(1), 0);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    void cancelTwice_data() { EngineRows(); }
    void cancelTwice()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1}, 1, 0));
        const int id = WriteOffLoan(1, PayFromDeposit);
        QVERIFY(id > 0);
        const auto before = CirculationInvariants::Take();
        QList<QString> texts(2);
        const QList<bool> done = atTheSameMoment({[&] { return Cancel(id, RefundToDeposit, &texts[0]); },
                                                  [&] { return Cancel(id, RefundToDeposit, &texts[1]); }});
        QCOMPARE(done.count(true), 1);
        QCOMPARE(texts.at(done.at(0) ? 1 : 0), TWriteoffQuery::CancelGoneText);
        QCOMPARE(Deposit(1), 10.0); // refunded once
        QCOMPARE(Copies(1), (QList<int>{1, 1, 0}));
        QCOMPARE(Value(u"select Loaning from readers where Id=1"_s).toInt(), 1);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    void payTwice_data() { EngineRows(); }
    void payTwice()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1}, 1, 0));
        const int id = WriteOffLoan(1, PayLater);
        QVERIFY(id > 0);
        const int fineId = Value(u"select Id from fines where OffId=:Id"_s, {MakeParam(u"Id"_s, id)}).toInt();
        const auto before = CirculationInvariants::Take();
        QList<QString> texts(2);
        const auto pay = [fineId](QString& text) {
            RFine fine;
            fine.Id = fineId;
            fine.Finefund = 11.0;
            fine.PaytypeId = PayFromDeposit;
            return TFineQuery::PayFine(fine, text);
        };
        const QList<bool> done =
            atTheSameMoment({[&] { return pay(texts[0]); }, [&] { return pay(texts[1]); }});
        QCOMPARE(done.count(true), 1);
        QCOMPARE(texts.at(done.at(0) ? 1 : 0), TFineQuery::AlreadyPaidText);
        QCOMPARE(Deposit(1), -1.0); // taken once
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }
};

QTEST_GUILESS_MAIN(tst_writeoffs)
#include "tst_writeoffs.moc"
