#include "support/AsSuperUser.h"
#include "reports/chooser/ReporterFrm.h"
#include "circulation/CirculationFixture.h"
#include "circulation/CirculationInvariants.h"
#include "app/controls/LwEdit.h"
#include "circulation/fines/FineEditFrm.h"
#include "circulation/fines/FineList.h"
#include "circulation/fines/FineQueryFrm.h"
#include "data/sets/LwDataSet.h"
#include "grids/LwDBGrid.h"
#include "holdings/lookups/Uis.h"
#include "project/ModalScript.h"
#include "project_settings/WindowChecks.h"
#include "support/RecordingNotifier.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace CirculationFixture;

// The fine window and its pay dialog, driven as the operator drives them: the window opens on the
// fines left for later, a fine is paid from the deposit or in cash, a paid fine is only shown, and a
// payment that cannot be taken (no pay type, no amount, paid meanwhile elsewhere) writes nothing.
class tst_FineFrms : public QObject
{
    Q_OBJECT

private:
    // Reader 2 (deposit 1.00) returns books 1 and 3 three days late and leaves both fines of 1.50 for
    // later (loans 1 and 2); reader 3 returns book 2 as late and pays in cash (loan 3). Day 18.
    static bool lateReturns()
    {
        TopUp(2, 1.0);
        if (!LendBooks({1, 3}, 2, 0) || !LendBooks({2}, 3, 0))
            return false;
        Clock::SetFixed(At(18));
        return ReturnBooks(2, PayLater) && ReturnBooks(3, PayCash);
    }
    static int fineOfLoan(int loanId)
    {
        return Value(u"select Id from fines where LoanId=:Id"_s, {MakeParam(u"Id"_s, loanId)}).toInt();
    }
    static QVariant fineValue(int loanId, const QString& column)
    {
        return Value(u"select %1 from fines where LoanId=:Id"_s.arg(column), {MakeParam(u"Id"_s, loanId)});
    }
    static double deposit(int readerId)
    {
        return Value(u"select Deposit from readers where Id=:Id"_s, {MakeParam(u"Id"_s, readerId)}).toDouble();
    }
    // The loans of the fines the window lists, in its order.
    static QList<int> shownLoans(const TFineQueryFrm& window)
    {
        const TLwDataSet* rows = window.Fines()->DataSet();
        QList<int> loans;
        for (int row = 0; row < rows->RecordCount(); ++row)
            loans << rows->CellValue(row, rows->FieldIndex(u"LoanId"_s)).toInt();
        return loans;
    }
    static QString shown(const TFineQueryFrm& window, int loanId, const QString& field)
    {
        const TLwDataSet* rows = window.Fines()->DataSet();
        for (int row = 0; row < rows->RecordCount(); ++row)
            if (rows->CellValue(row, rows->FieldIndex(u"LoanId"_s)).toInt() == loanId)
                return rows->CellText(row, rows->FieldIndex(field));
        return u"(not listed)"_s;
    }
    static QString label(QWidget* window, const QString& name)
    {
        auto* found = window->findChild<QLabel*>(name);
        return found ? found->text() : u"(no label %1)"_s.arg(name);
    }
    static void typeAmount(TFineEditFrm* dialog, const QString& text)
    {
        dialog->edtFinefund1()->setFocus();
        dialog->edtFinefund1()->selectAll();
        QTest::keyClick(dialog->edtFinefund1(), Qt::Key_Backspace);
        QTest::keyClicks(dialog->edtFinefund1(), text);
    }
    static void choosePaytype(TFineEditFrm* dialog, const QString& text)
    {
        dialog->edtPaytype1()->setCurrentIndex(dialog->edtPaytype1()->findText(text));
    }
    // Opens the pay dialog over the fine of `loanId` with "罚款".
    static void payButton(TFineQueryFrm& window, int loanId)
    {
        QVERIFY(window.Fines()->DataSet()->Locate(u"LoanId"_s, loanId));
        QTest::mouseClick(window.ToolButton1(), Qt::LeftButton);
    }

private slots:
    void cleanup() { Clock::SetFixed({}); }

    // The window opens on the fines left for later; "重置" and "查找" list every fine, and the pay
    // type narrows them again.
    void opensOnUnpaidFines_data() { EngineRows(); }
    void opensOnUnpaidFines()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(lateReturns());
        TRecordingNotifier notes;
        TFineQueryFrm window;
        window.show();

        QCOMPARE(window.windowTitle(), u"罚款管理"_s);
        QCOMPARE(window.DBGrid1()->LayoutId(), 1018);
        QCOMPARE(window.cmbPaytype1()->currentText(), u"以后再罚"_s);
        QCOMPARE(shownLoans(window), (QList<int>{1, 2}));
        QCOMPARE(shown(window, 1, u"Paytype"_s), u"以后再罚"_s);
        QCOMPARE(shown(window, 1, u"Finefund"_s), u"1.50"_s);
        QCOMPARE(shown(window, 1, u"Finedate"_s), QString());

        QTest::mouseClick(window.btnClear1(), Qt::LeftButton);
        QCOMPARE(window.cmbPaytype1()->currentIndex(), -1);
        QTest::mouseClick(window.Button1(), Qt::LeftButton);
        QCOMPARE(shownLoans(window), (QList<int>{1, 2, 3}));

        window.cmbPaytype1()->setCurrentIndex(window.cmbPaytype1()->findText(u"现金支付"_s));
        QTest::mouseClick(window.Button1(), Qt::LeftButton);
        QCOMPARE(shownLoans(window), QList<int>{3});
        QCOMPARE(shown(window, 3, u"Finedate"_s), At(18).date().toString(u"yyyy-MM-dd"_s));
        QCOMPARE(notes.Messages().size(), 0);
        QCOMPARE(WindowChecks::ClippedTexts(&window).join(u" | "_s), QString());

        // "打印" offers the fine list's templates (group 1001)
        TAsSuperUser printing;
        int group = 0;
        TModalScript script;
        script.Then(u"ReporterFrm"_s, [&group](QWidget* chooser) {
            group = qobject_cast<TReporterFrm*>(chooser)->GroupId();
            chooser->close();
        });
        QTest::mouseClick(window.ToolButton2(), Qt::LeftButton);
        QVERIFY(script.Finished());
        QCOMPARE(group, 1001);
    }

    // Paying a fine left for later: the payment is written with today's date and the operator, the
    // deposit pays only for a deposit payment (1.50 from 1.00 leaves -0.50), the amount received may
    // differ from the amount charged, the row shows the payment and every row of the reader the new
    // balance, and "刷新" drops the paid fine from the unpaid list.
    void payFine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("paytype");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("paytypeId");
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("depositAfter");
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::addRow("%s/from deposit", qPrintable(engine))
                << engine << u"从押金中支付"_s << u"1.50"_s << int(PayFromDeposit) << 1.5 << -0.5;
            QTest::addRow("%s/cash, more than charged", qPrintable(engine))
                << engine << u"现金支付"_s << u"2"_s << int(PayCash) << 2.0 << 1.0;
        }
    }
    void payFine()
    {
        QFETCH(QString, engine);
        QFETCH(QString, paytype);
        QFETCH(QString, amount);
        QFETCH(int, paytypeId);
        QFETCH(double, received);
        QFETCH(double, depositAfter);
        QVERIFY(Open(engine));
        QVERIFY(lateReturns());
        const auto before = CirculationInvariants::Take();
        Clock::SetFixed(At(20));
        TRecordingNotifier notes;
        TFineQueryFrm window;
        window.show();

        TModalScript script;
        script.Then(u"FineEditFrm"_s, [&](QWidget* modal) {
            auto* dialog = qobject_cast<TFineEditFrm*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), u"罚款"_s);
            QCOMPARE(label(dialog, u"txtReaderName1"_s), u"读者2"_s);
            QCOMPARE(label(dialog, u"txtReaderCode1"_s), u"R002"_s);
            QCOMPARE(label(dialog, u"txtReaderDeposit1"_s), u"1.00"_s);
            QCOMPARE(label(dialog, u"txtBooktype1"_s), u"图书"_s);
            QCOMPARE(label(dialog, u"txtBookName1"_s), u"图书1"_s);
            QCOMPARE(label(dialog, u"txtFinetype1"_s), u"图书逾期归还"_s);
            QCOMPARE(label(dialog, u"txtLoanDate1"_s), u"2026-03-02"_s);
            QCOMPARE(label(dialog, u"txtShldretDate1"_s), u"2026-03-17"_s);
            QCOMPARE(label(dialog, u"txtReturnDate1"_s), u"2026-03-20"_s);
            QCOMPARE(label(dialog, u"txtFinedate1"_s), u"2026-03-22"_s);
            QCOMPARE(label(dialog, u"txtShldfund1"_s), u"1.50"_s);
            QCOMPARE(dialog->edtFinefund1()->text(), u"1.50"_s);
            // "以后再罚" is no answer when the money is taken now; nothing is chosen for the operator
            QCOMPARE(dialog->edtPaytype1()->count(), 2);
            QCOMPARE(dialog->edtPaytype1()->currentIndex(), -1);
            QCOMPARE(WindowChecks::ClippedTexts(dialog).join(u" | "_s), QString());
            typeAmount(dialog, amount);
            choosePaytype(dialog, paytype);
            WindowChecks::TypeText(dialog->edtFinenote1(), u"当场交清"_s);
            QTest::mouseClick(dialog->BitBtn1(), Qt::LeftButton);
        });
        payButton(window, 1);
        QVERIFY(script.Finished());
        QCOMPARE(notes.Messages().size(), 0);

        QCOMPARE(DateOf(fineValue(1, u"Finedate"_s)), At(20).date());
        QCOMPARE(fineValue(1, u"Fineman"_s).toString(), Operator);
        QCOMPARE(fineValue(1, u"PaytypeId"_s).toInt(), paytypeId);
        QCOMPARE(fineValue(1, u"Finefund"_s).toDouble(), received);
        QCOMPARE(fineValue(1, u"Finenote"_s).toString(), u"当场交清"_s);
        QVERIFY(fineValue(2, u"Finedate"_s).isNull());
        QCOMPARE(deposit(2), depositAfter);

        QCOMPARE(shown(window, 1, u"Paytype"_s), paytype);
        QCOMPARE(shown(window, 1, u"Finefund"_s), QString::number(received, 'f', 2));
        QCOMPARE(shown(window, 1, u"Shldfund"_s), u"1.50"_s);
        QCOMPARE(shown(window, 1, u"Finedate"_s), u"2026-03-22"_s);
        QCOMPARE(shown(window, 1, u"Fineman"_s), Operator);
        QCOMPARE(shown(window, 1, u"ReaderDeposit"_s), QString::number(depositAfter, 'f', 2));
        QCOMPARE(shown(window, 2, u"ReaderDeposit"_s), QString::number(depositAfter, 'f', 2));

        QTest::mouseClick(window.ToolButton4(), Qt::LeftButton);
        QCOMPARE(shownLoans(window), QList<int>{2});
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // A paid fine is named as paid and then only shown: its own date, pay type and amount, and no
    // input or "确定" to take it again.
    void paidFineIsOnlyShown_data() { EngineRows(); }
    void paidFineIsOnlyShown()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(lateReturns());
        Clock::SetFixed(At(25));
        TRecordingNotifier notes;
        TFineQueryFrm window;
        window.show();
        QTest::mouseClick(window.btnClear1(), Qt::LeftButton);
        QTest::mouseClick(window.Button1(), Qt::LeftButton);

        TModalScript script;
        script.Then(u"FineEditFrm"_s, [&](QWidget* modal) {
            auto* dialog = qobject_cast<TFineEditFrm*>(modal);
            QVERIFY(dialog);
            // the warning came first
            QCOMPARE(notes.Messages().size(), 1);
            QCOMPARE(notes.LastText(), u"\r\n该罚款已经支付, 只能查询相关信息!"_s);
            QCOMPARE(label(dialog, u"txtReaderName1"_s), u"读者3"_s);
            QCOMPARE(label(dialog, u"txtFinedate1"_s), u"2026-03-20"_s);
            QCOMPARE(dialog->edtPaytype1()->currentText(), u"现金支付"_s);
            QCOMPARE(dialog->edtFinefund1()->text(), u"1.50"_s);
            for (QWidget* input : std::initializer_list<QWidget*>{dialog->edtFinefund1(), dialog->edtPaytype1(),
                                                                  dialog->edtFinenote1(), dialog->BitBtn1()})
                QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
            QTest::mouseClick(dialog->BitBtn2(), Qt::LeftButton);
        });
        payButton(window, 3);
        QVERIFY(script.Finished());
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(DateOf(fineValue(3, u"Finedate"_s)), At(18).date());
        QCOMPARE(fineValue(3, u"PaytypeId"_s).toInt(), int(PayCash));
    }

    // "罚款" with no fine listed warns and opens nothing.
    void payOnEmptyList()
    {
        QVERIFY(Open(TTestDatabase::SQLite));
        TRecordingNotifier notes;
        TFineQueryFrm window;
        window.show();
        QCOMPARE(window.Fines()->DataSet()->RecordCount(), 0);
        TModalScript guard(2000);
        guard.Then(u"FineEditFrm"_s, [](QWidget* modal) { modal->close(); });
        QTest::mouseClick(window.ToolButton1(), Qt::LeftButton);
        QVERIFY(guard.Met().isEmpty());
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.Messages().first().Kind, u"warning"_s);
        QCOMPARE(notes.LastText(), u"\r\n表格内没有可以查看或罚款的记录!"_s);
    }

    // A payment the dialog cannot take is refused with a warning; the dialog stays open and nothing
    // is written: no date on the fine, the deposit untouched.
    void payRefused_data()
    {
        QTest::addColumn<QString>("paytype");
        QTest::addColumn<QString>("amount"); // as pasted into the box
        QTest::addColumn<QString>("warning");
        QTest::newRow("no pay type") << QString() << u"1.50"_s << u"\r\n请选择罚款支付方式!\t"_s;
        QTest::newRow("no amount") << u"从押金中支付"_s << QString() << u"\r\n请输入实收金额!\t"_s;
        QTest::newRow("not a number") << u"现金支付"_s << u"1.5元"_s << u"\r\n1.5元 不是有效的数字!\t"_s;
        QTest::newRow("below zero") << u"从押金中支付"_s << u"-1.50"_s << u"\r\n实收金额不能小于零!\t"_s;
    }
    void payRefused()
    {
        QFETCH(QString, paytype);
        QFETCH(QString, amount);
        QFETCH(QString, warning);
        QVERIFY(Open(TTestDatabase::SQLite));
        QVERIFY(lateReturns());
        const auto before = CirculationInvariants::Take();
        TRecordingNotifier notes;
        TFineQueryFrm window;
        window.show();

        TModalScript script;
        script.Then(u"FineEditFrm"_s, [&](QWidget* modal) {
            auto* dialog = qobject_cast<TFineEditFrm*>(modal);
            QVERIFY(dialog);
            dialog->edtFinefund1()->setText(amount);
            if (!paytype.isEmpty())
                choosePaytype(dialog, paytype);
            QTest::mouseClick(dialog->BitBtn1(), Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QCOMPARE(notes.Messages().size(), 1);
            QCOMPARE(notes.Messages().first().Kind, u"warning"_s);
            QCOMPARE(notes.LastText(), warning);
            QTest::mouseClick(dialog->BitBtn2(), Qt::LeftButton);
        });
        payButton(window, 1);
        QVERIFY(script.Finished());
        QVERIFY(fineValue(1, u"Finedate"_s).isNull());
        QCOMPARE(fineValue(1, u"PaytypeId"_s).toInt(), int(PayLater));
        QCOMPARE(deposit(2), 1.0);
        QCOMPARE(shown(window, 1, u"Paytype"_s), u"以后再罚"_s);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // Another workstation takes the fine from the deposit while the dialog is open: "确定" then
    // warns, and the deposit pays once.
    void paidMeanwhileElsewhere_data() { EngineRows(); }
    void paidMeanwhileElsewhere()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(lateReturns());
        const auto before = CirculationInvariants::Take();
        TRecordingNotifier notes;
        TFineQueryFrm window;
        window.show();

        TModalScript script;
        script.Then(u"FineEditFrm"_s, [&](QWidget* modal) {
            auto* dialog = qobject_cast<TFineEditFrm*>(modal);
            QVERIFY(dialog);
            choosePaytype(dialog, u"从押金中支付"_s);

            RFine elsewhere;
            elsewhere.Id = fineOfLoan(1);
            elsewhere.Finefund = 1.5;
            elsewhere.PaytypeId = PayFromDeposit;
            QString message;
            QVERIFY2(TFineQuery::PayFine(elsewhere, message), qPrintable(message));

            QTest::mouseClick(dialog->BitBtn1(), Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QCOMPARE(notes.LastText(), TFineQuery::AlreadyPaidText);
            QTest::mouseClick(dialog->BitBtn2(), Qt::LeftButton);
        });
        payButton(window, 1);
        QVERIFY(script.Finished());
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(deposit(2), -0.5);
        QCOMPARE(Count(u"fines"_s), 3);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // "导出" drops down, built when first pressed, the grid's two direct exports.
    void exportMenu()
    {
        QVERIFY(Open(TTestDatabase::SQLite));
        TFineQueryFrm window;
        window.show();
        QVERIFY(!window.ExportMenu());
        QTest::mouseClick(window.ToolButton3(), Qt::LeftButton);
        QMenu* menu = window.ExportMenu();
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        QStringList captions;
        for (QAction* action : menu->actions())
            captions << action->text();
        QVERIFY(captions.contains(u"导出到Excel..."_s));
        QVERIFY(captions.contains(u"导出到Html..."_s));
        menu->close();
        QTest::mouseClick(window.ToolButton3(), Qt::LeftButton);
        QCOMPARE(window.ExportMenu(), menu);
        window.ExportMenu()->close();
    }
};

QTEST_MAIN(tst_FineFrms)
#include "tst_finefrms.moc"
