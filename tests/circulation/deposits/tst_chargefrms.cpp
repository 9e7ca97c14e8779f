/*
 * Drives the top-up dialog and the top-up query window as an operator would, on the fixture's
 * library for each engine: the reader is picked through the modal pick window, the amount is
 * typed, the buttons are clicked. A TRecordingNotifier captures every message a window raises, so
 * a test can count them and read their kind and text. Each top-up test takes an invariants
 * snapshot before acting and checks afterwards that deposits still equal the top-ups less paid
 * fines. The tests read what was written straight back from the charges and readers tables.
 */
#include "support/AsSuperUser.h"
#include "reports/chooser/ReporterFrm.h"
#include "circulation/CirculationFixture.h"
#include "circulation/CirculationInvariants.h"
#include "app/controls/LwDateTimePicker.h"
#include "app/controls/LwEdit.h"
#include "app/controls/LwLabel.h"
#include "app/controls/Title1Fra.h"
#include "circulation/deposits/ChargeEditFrm.h"
#include "circulation/deposits/ChargeQueryFrm.h"
#include "data/sets/LwDataSet.h"
#include "grids/LwDBGrid.h"
#include "holdings/lookups/PickerFrm.h"
#include "holdings/lookups/Uis.h"
#include "project/ModalScript.h"
#include "project_settings/WindowChecks.h"
#include "support/RecordingNotifier.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

using namespace CirculationFixture;

// The top-up dialog and the top-up query: a top-up raises the balance the reader has (none counts
// as 0) by what was typed, corrections included; a top-up without a reader or an amount is refused
// and writes nothing; the query finds the top-ups by reader, day and operator.
class tst_ChargeFrms : public QObject
{
    Q_OBJECT

private:
    // "..." and the pick window on reader `readerId`, as the operator picks one.
    static void pickReader(QAbstractButton* button, int readerId)
    {
        // The script is set up before the click, since the pick window comes up during it; the
        // handler moves the grid to the reader's row and presses OK, and Finished() confirms the
        // handler ran.
        TModalScript picker;
        picker.Then(u"PickerFrm"_s, [readerId](QWidget* window) {
            auto* pick = qobject_cast<TPickerFrm*>(window);
            QVERIFY(pick);
            QVERIFY(pick->DBGrid1()->DataSet()->Locate(u"Id"_s, readerId));
            pick->OkBtn1()->click();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(picker.Finished());
    }
    static double deposit(int readerId)
    {
        // A null deposit reads as 0.
        return Value(u"select Deposit from readers where Id=:Id"_s, {MakeParam(u"Id"_s, readerId)}).toDouble();
    }
    static QVariant chargeValue(const QString& column, int id)
    {
        // The column name goes into the SQL text; the charge id is bound.
        return Value(u"select %1 from charges where Id=:Id"_s.arg(column), {MakeParam(u"Id"_s, id)});
    }
    static QList<int> shownIds(const TChargeQueryFrm& window)
    {
        // The ids are read from the grid's data set and sorted, so the comparison does not depend
        // on the order the query returns rows in.
        const TLwDataSet* rows = window.Charges()->DataSet();
        QList<int> ids;
        for (int row = 0; row < rows->RecordCount(); ++row)
            ids << rows->CellValue(row, rows->FieldIndex(u"Id"_s)).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Top-ups 2 to 4 beside the fixture's top-up 1 (reader 1, day 0, op1, 10.00): reader 2 on day 3
    // by op1, reader 1 on day 5 by op2, reader 3 on day 5 by op2.
    static bool moreTopUps()
    {
        struct TRow
        {
            int Reader;
            int Day;
            QString Charman;
            double Amount;
        };
        // Each top-up is saved through TChargeSet::SaveCharge at midnight of its day; the query
        // rows expect these to get ids 2, 3 and 4 in this order.
        for (const TRow& row : {TRow{2, 3, u"op1"_s, 20}, TRow{1, 5, u"op2"_s, 30}, TRow{3, 5, u"op2"_s, 40}}) {
            RCharge charge;
            charge.ReaderId = row.Reader;
            charge.Chardate = At(row.Day, 0);
            charge.Charman = row.Charman;
            charge.Charfund = row.Amount;
            // The balance SaveCharge reports is not needed here.
            double balance = 0;
            QString message;
            if (!TChargeSet::SaveCharge(charge, balance, message))
                return false;
        }
        return true;
    }

private slots:
    // Open and topUp fix the clock, so after every test it is given an empty time.
    void cleanup() { Clock::SetFixed({}); }

    // The dialog opens with no reader and no amount; a picked reader's details and balance show;
    // "确定" records the top-up as typed, by the operator on today's date, raises the balance and
    // reports it with two decimals.
    void topUp_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("reader");
        QTest::addColumn<bool>("noBalance"); // the reader's deposit was never recorded
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("shownBefore");
        QTest::addColumn<QString>("shownAfter");
        // Every case runs on each engine, and the engine's name is prefixed to the row name.
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::addRow("%s/no balance yet", qPrintable(engine))
                << engine << 2 << true << u"100"_s << 100.0 << QString(u"0.00"_s) << u"100.00"_s;
            QTest::addRow("%s/onto a balance", qPrintable(engine))
                << engine << 1 << false << u"25.5"_s << 25.5 << u"10.00"_s << u"35.50"_s;
            QTest::addRow("%s/correction", qPrintable(engine))
                << engine << 1 << false << u"-4"_s << -4.0 << u"10.00"_s << u"6.00"_s;
            QTest::addRow("%s/full-width digits", qPrintable(engine))
                << engine << 1 << false << u"２０．５"_s << 20.5 << u"10.00"_s << u"30.50"_s;
        }
    }
    void topUp()
    {
        QFETCH(QString, engine);
        QFETCH(int, reader);
        QFETCH(bool, noBalance);
        QFETCH(QString, typed);
        QFETCH(double, amount);
        QFETCH(QString, shownBefore);
        QFETCH(QString, shownAfter);
        QVERIFY(Open(engine));
        // The null is set before the snapshot; Broken reads it as 0, equal to reader 2's zero
        // top-ups, so the snapshot starts clean.
        if (noBalance)
            Database().Execute(u"update readers set Deposit=null where Id=:Id"_s, {MakeParam(u"Id"_s, reader)});
        const auto before = CirculationInvariants::Take();
        // Day 4 makes the new charge's date differ from the fixture's day-0 top-up, so the date
        // check below proves today's date was used.
        Clock::SetFixed(At(4));
        TRecordingNotifier notes;
        TChargeEditFrm form;
        form.show();
        QCOMPARE(form.windowTitle(), u"读者押金充值"_s);
        QCOMPARE(form.edtReader1()->text(), QString());
        QCOMPARE(form.txtReaderFund1()->text(), QString());
        QCOMPARE(form.edtCharfund1()->text(), QString());

        pickReader(form.Button1(), reader);
        QCOMPARE(form.edtReader1()->text(), u"读者%1"_s.arg(reader));
        QCOMPARE(form.findChild<QLabel*>(u"txtReaderCode1"_s)->text(), u"R00%1"_s.arg(reader));
        QCOMPARE(form.findChild<QLabel*>(u"txtReaderKind1"_s)->text(), u"学生"_s);
        QCOMPARE(form.txtReaderFund1()->text(), shownBefore);
        // No label or field in the filled dialog may show clipped text.
        QCOMPARE(WindowChecks::ClippedTexts(&form).join(u" | "_s), QString());

        WindowChecks::TypeText(form.edtCharfund1(), typed);
        QTest::mouseClick(form.BitBtn1(), Qt::LeftButton);

        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.Messages().first().Kind, u"info"_s);
        QCOMPARE(notes.LastText(), u"\r\n充值成功, 读者%1 的押金余额为【%2】"_s.arg(reader).arg(shownAfter));
        // The fixture's top-up holds Id 1, so the dialog's top-up is the second row, with Id 2.
        QCOMPARE(Count(u"charges"_s), 2);
        QCOMPARE(chargeValue(u"ReaderId"_s, 2).toInt(), reader);
        QCOMPARE(chargeValue(u"Charfund"_s, 2).toDouble(), amount);
        QCOMPARE(chargeValue(u"Charman"_s, 2).toString(), Operator);
        QCOMPARE(DateOf(chargeValue(u"Chardate"_s, 2)), At(4).date());
        QCOMPARE(QString::number(deposit(reader), 'f', 2), shownAfter);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // "确定" without a reader or without a usable amount is refused with a warning; the dialog stays
    // open and no top-up is written.
    void topUpRefused_data()
    {
        QTest::addColumn<int>("reader"); // 0: none picked
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("warning");
        // The amount is checked only once a reader is picked, so "no reader" still types a valid
        // 50.
        QTest::newRow("no reader") << 0 << u"50"_s << u"\r\n请先选择读者!\t"_s;
        QTest::newRow("no amount") << 1 << QString() << u"\r\n请输入充值金额!\t"_s;
        QTest::newRow("blank amount") << 1 << u"   "_s << u"\r\n请输入充值金额!\t"_s;
        QTest::newRow("not a number") << 1 << u"五十"_s << u"\r\n五十 不是有效的数字!\t"_s;
    }
    void topUpRefused()
    {
        QFETCH(int, reader);
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        // Refusals write nothing, so one engine is enough.
        QVERIFY(Open(TTestDatabase::SQLite));
        TRecordingNotifier notes;
        TChargeEditFrm form;
        form.show();
        if (reader > 0)
            pickReader(form.Button1(), reader);
        WindowChecks::TypeText(form.edtCharfund1(), typed);
        QTest::mouseClick(form.BitBtn1(), Qt::LeftButton);

        QVERIFY(form.isVisible());
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.Messages().first().Kind, u"warning"_s);
        QCOMPARE(notes.LastText(), warning);
        // Only the fixture's top-up remains, and reader 1's deposit is still the 10.00 it put in.
        QCOMPARE(Count(u"charges"_s), 1);
        QCOMPARE(deposit(1), 10.0);
    }

    // The query window opens maximized under its title band with nothing searched; "查找" takes
    // the reader, the days (each day whole) and the operator together; "重置" empties the panel.
    void query_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("fromDay"); // -1: none
        QTest::addColumn<int>("toDay");
        QTest::addColumn<QString>("charman");
        QTest::addColumn<QList<int>>("found");
        for (const QString& engine : TTestDatabase::Engines()) {
            // Returns the new row so the values can be streamed onto it.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + u'/' + QLatin1StringView(name)));
            };
            // With top-ups 1 to 4 on days 0, 3, 5, 5: "up to day 3" keeps top-up 2, made at
            // midnight of day 3, because the day counts whole; "reader from day 3" leaves reader
            // 1's day-5 top-up 3; "nobody" is empty because reader 2's only top-up was made by
            // op1.
            row("everything") << engine << 0 << -1 << -1 << QString() << QList<int>{1, 2, 3, 4};
            row("reader") << engine << 1 << -1 << -1 << QString() << QList<int>{1, 3};
            row("from day 3") << engine << 0 << 3 << -1 << QString() << QList<int>{2, 3, 4};
            row("up to day 3") << engine << 0 << -1 << 3 << QString() << QList<int>{1, 2};
            row("day 5 alone") << engine << 0 << 5 << 5 << QString() << QList<int>{3, 4};
            row("operator") << engine << 0 << -1 << -1 << u"op2"_s << QList<int>{3, 4};
            row("reader from day 3") << engine << 1 << 3 << -1 << QString() << QList<int>{3};
            row("nobody") << engine << 2 << -1 << -1 << u"op2"_s << QList<int>{};
        }
    }
    void query()
    {
        QFETCH(QString, engine);
        QFETCH(int, reader);
        QFETCH(int, fromDay);
        QFETCH(int, toDay);
        QFETCH(QString, charman);
        QFETCH(QList<int>, found);
        QVERIFY(Open(engine));
        QVERIFY(moreTopUps());
        TRecordingNotifier notes;
        // The window is shown and returned; the test closes it at the end.
        TChargeQueryFrm* window = TChargeQueryFrm::ShowChargeQuery();
        QVERIFY(window->isMaximized());
        QCOMPARE(window->windowTitle(), u"充值记录查询"_s);
        QCOMPARE(window->Title1()->Caption(), u"充值记录查询"_s);
        QCOMPARE(window->Title1()->height(), 50);
        QCOMPARE(window->DBGrid1()->LayoutId(), 1019);
        // The data set stays inactive until "查找" is clicked.
        QVERIFY(!window->Charges()->Active());
        {
            // "打印..." offers the top-up list's templates (group 1002)
            TAsSuperUser printing;
            int group = 0;
            TModalScript script;
            script.Then(u"ReporterFrm"_s, [&group](QWidget* chooser) {
                group = qobject_cast<TReporterFrm*>(chooser)->GroupId();
                chooser->close();
            });
            QTest::mouseClick(window->btnPrint1(), Qt::LeftButton);
            QVERIFY(script.Finished());
            QCOMPARE(group, 1002);
        }

        if (reader > 0)
            pickReader(window->SpeedButton1(), reader);
        if (fromDay >= 0)
            window->dtpChardate1()->SetAsDate(At(fromDay, 0));
        if (toDay >= 0)
            window->dtpChardate2()->SetAsDate(At(toDay, 0));
        window->cmbCharman1()->setEditText(charman);
        QTest::mouseClick(window->Button1(), Qt::LeftButton);
        QCOMPARE(shownIds(*window), found);
        QCOMPARE(notes.Messages().size(), 0);

        // After the reset every filter is empty, so a new search finds all four top-ups.
        QTest::mouseClick(window->btnClear1(), Qt::LeftButton);
        QVERIFY(window->edtReader1()->Value().isNull());
        QVERIFY(window->dtpChardate1()->AsDate().isNull());
        QVERIFY(window->dtpChardate2()->AsDate().isNull());
        QCOMPARE(window->cmbCharman1()->currentText(), QString());
        QTest::mouseClick(window->Button1(), Qt::LeftButton);
        QCOMPARE(shownIds(*window), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(WindowChecks::ClippedTexts(window).join(u" | "_s), QString());
        window->close();
    }
};

// Runs the test slots in an application object, which the dialogs and windows need.
QTEST_MAIN(tst_ChargeFrms)
#include "tst_chargefrms.moc"
