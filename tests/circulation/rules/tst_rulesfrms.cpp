#include "circulation/CirculationFixture.h"
#include "circulation/desk/ReaderPart.h"
#include "circulation/loans/LoanEditFrm.h"
#include "circulation/returns/ReturnEditFrm.h"
#include "circulation/rules/CirculationPolicy.h"
#include "circulation/rules/ClosedDaysFrm.h"
#include "circulation/rules/ExplainerPane.h"
#include "circulation/rules/RulesPage.h"
#include "holdings/lookups/Uis.h"
#include "project/ModalScript.h"
#include "project/SysEditFrm.h"
#include "support/RecordingNotifier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace CirculationFixture;

namespace {

QStringList lines(const TExplainerPane& pane)
{
    QStringList result;
    for (int i = 0; i < pane.List()->count(); ++i)
        result.append(pane.List()->item(i)->text());
    return result;
}

void chooseReader(TCirculationFrm& form, const QString& code)
{
    form.ReaderPart()->Edit()->setText(code);
    QVERIFY(form.ReaderPart()->LookUp());
}

} // namespace

// The explainer in the desk windows, the rules page of the settings and the closed-days calendar.
class tst_RulesFrms : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::SetFixed({}); }

    // The loan window's pane follows the list: rows added and removed, a refusing limit marked and
    // named in the headline, and the save refused with the same reason.
    void loanPaneFollowsTheList_data() { EngineRows(); }
    void loanPaneFollowsTheList()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        RCirculationRules rules;
        rules.LimitCheck = TRuleCheck::Refuse;
        rules.ClosedDays = {Day0.addDays(15)};
        TCirculationPolicy::Save(rules);
        TRecordingNotifier notifier;
        TLoanEditFrm form;
        form.show();
        chooseReader(form, u"R001"_s);
        form.RefreshExplainer();
        TExplainerPane& pane = *form.Explainer();
        QCOMPARE(lines(pane),
                 (QStringList{u"读者类别 学生, 状态 正常, 押金 10.00 元"_s, u"已借 0 本图书, 本次 0 本, 限借 3 本"_s}));
        for (int id = 1; id <= 4; ++id)
            QVERIFY(form.AddBook(Book(id)));
        form.RefreshExplainer();
        QVERIFY(pane.Blocks());
        QCOMPARE(pane.Headline(), u"规则说明: 2 项禁止, 不能保存"_s);
        QVERIFY(lines(pane).contains(
            u"    1. 图书1: 应还日期 2026-03-18 = 借出 2026-03-02 + 学生 15 天 (2026-03-17 闭馆, 顺延)"_s));
        QCOMPARE(lines(pane).last(), u"    [禁止] 4. 图书4: 第 4 本超出限借 3 本: 禁止"_s);

        QTest::mouseClick(form.findChild<QPushButton*>(u"BitBtn1"_s), Qt::LeftButton);
        QCOMPARE(notifier.LastText(), u"\r\n该读者已借 0 本图书, 限借 3 本: 禁止\r\n第 4 本超出限借 3 本: 禁止"_s);
        QCOMPARE(Count(u"loans"_s), 0);

        // one row less: nothing refuses, the pane says so once the event loop has run
        TLwDataSet* rows = form.Books().DataSet();
        rows->Last();
        rows->Delete();
        QTRY_VERIFY(!pane.Blocks());
        QCOMPARE(pane.Headline(), u"规则说明"_s);
        QTest::mouseClick(form.findChild<QPushButton*>(u"BitBtn1"_s), Qt::LeftButton);
        QCOMPARE(Count(u"loans"_s), 3);
        QCOMPARE(DateOf(LoanValue(1, u"ShldretDate"_s)), Day0.addDays(16));
        // the saved list clears the reader and with it the pane
        QTRY_COMPARE(pane.List()->count(), 0);
    }

    // The return window explains each fine and, paid from the deposit, the deposit rule.
    void returnPaneExplainsFines_data() { EngineRows(); }
    void returnPaneExplainsFines()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        QVERIFY(LendBooks({1}, 1, -40));
        TRecordingNotifier notifier;
        TReturnEditFrm form;
        form.show();
        chooseReader(form, u"R001"_s);
        auto* paytype = form.findChild<TLookupComboBox*>(u"edtPaymethod1"_s);
        QVERIFY(paytype);
        paytype->setCurrentIndex(paytype->findText(u"从押金中支付"_s));
        form.RefreshExplainer();
        QCOMPARE(lines(*form.Explainer()),
                 (QStringList{u"读者类别 学生, 状态 正常, 押金 10.00 元"_s,
                              u"    1. 图书1: 超期 25 天 × 0.50 元 = 12.50 元"_s, u"罚款合计 12.50 元"_s,
                              u"[提醒] 押金 10.00 元 - 罚款 12.50 元 = -2.50 元, 低于 0: 提醒"_s}));
    }

    // The rules page shows what is stored and stores what it shows; an untouched page stores nothing.
    void rulesPageStoresTheRules_data() { EngineRows(); }
    void rulesPageStoresTheRules()
    {
        QFETCH(QString, engine);
        QVERIFY(Open(engine));
        TRecordingNotifier notifier;
        {
            TSysEditFrm form;
            form.Save();
            QCOMPARE(notifier.LastText(), u"保存操作成功!"_s);
            QCOMPARE(Count(u"circrules"_s), 0);
            TRulesPage* page = form.RulesPage1();
            page->LimitCheck()->setCurrentIndex(2);
            page->FinesCheck()->setCurrentIndex(0);
            QVERIFY(!page->FinesAbove()->isEnabled());
            page->FineCap()->setCurrentIndex(2);
            QVERIFY(page->FineCapAmount()->isEnabled());
            page->FineCapAmount()->setValue(30);
            page->GraceDays()->setValue(2);
            page->MaxRenewals()->setValue(3);
            page->OverdueRenewal()->setCurrentIndex(1);
            page->OverdueCount()->setCurrentIndex(1);
            form.Save();
            QCOMPARE(notifier.LastText(), u"保存操作成功!"_s);
        }
        RCirculationRules expected;
        expected.LimitCheck = TRuleCheck::Refuse;
        expected.FinesCheck = TRuleCheck::Off;
        expected.FineCap = TFineCap::Amount;
        expected.FineCapAmount = 30;
        expected.GraceDays = 2;
        expected.MaxRenewals = 3;
        expected.OverdueRenewal = TOverdueRenewal::FineFirst;
        expected.OverdueCount = TOverdueCount::OpenDays;
        QVERIFY(TCirculationPolicy::Load().Rules() == expected);
        TSysEditFrm again;
        QVERIFY(again.RulesPage1()->Rules() == expected);
    }

    // The calendar: a click closes a day and a second click opens it again; the list and the
    // weekly boxes give back what they show; a week closed every day is not accepted.
    void closedDaysCalendar()
    {
        TRecordingNotifier notifier;
        TClosedDaysFrm dialog;
        dialog.SetDays(1 << 6, {QDate(2027, 1, 1)});
        QVERIFY(dialog.WeekdayBox(7)->isChecked());
        QCOMPARE(dialog.HolidayList()->count(), 1);
        QCOMPARE(dialog.HolidayList()->item(0)->text(), u"2027-01-01 (周五)"_s);
        dialog.Toggle(QDate(2027, 2, 10));
        dialog.Toggle(QDate(2027, 1, 28));
        QCOMPARE(dialog.HolidayList()->item(1)->text(), u"2027-01-28 (周四)"_s);
        dialog.Toggle(QDate(2027, 1, 1));
        QCOMPARE(dialog.Holidays(), (QSet<QDate>{QDate(2027, 2, 10), QDate(2027, 1, 28)}));
        dialog.WeekdayBox(6)->setChecked(true);
        QCOMPARE(dialog.Weekly(), (1 << 5) | (1 << 6));

        dialog.HolidayList()->item(0)->setSelected(true);
        QTest::mouseClick(dialog.findChild<QPushButton*>(u"btnRemove1"_s), Qt::LeftButton);
        QCOMPARE(dialog.Holidays(), QSet<QDate>{QDate(2027, 2, 10)});

        for (int day = 1; day <= 7; ++day)
            dialog.WeekdayBox(day)->setChecked(true);
        dialog.show();
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QVERIFY(notifier.LastText().contains(u"每周七天都闭馆"_s));
        dialog.WeekdayBox(1)->setChecked(false);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // "闭馆日历..." on the rules page edits the days the page then stores.
    void calendarFromTheRulesPage()
    {
        TRulesPage page;
        TModalScript script;
        script.Then(u"ClosedDaysFrm"_s, [](QWidget* window) {
            auto* dialog = static_cast<TClosedDaysFrm*>(window);
            dialog->WeekdayBox(7)->setChecked(true);
            dialog->Toggle(QDate(2027, 10, 1));
            dialog->accept();
        });
        page.EditClosedDays();
        QVERIFY(script.Finished());
        QCOMPARE(page.Rules().WeeklyClosed, 1 << 6);
        QCOMPARE(page.Rules().ClosedDays, QSet<QDate>{QDate(2027, 10, 1)});
        QCOMPARE(page.findChild<QLabel*>(u"txtClosedDays1"_s)->text(), u"每周闭馆: 周日; 节假日 1 天"_s);
    }
};

QTEST_MAIN(tst_RulesFrms)
#include "tst_rulesfrms.moc"
