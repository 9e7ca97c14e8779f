/*
 * Exercises the tips window TTipsFrm through its widgets and slots: the empty list,
 * back-and-forward browsing over a bounded history, the no-repeat rule of the random draw, the tip
 * list parser, the shipped tip set and the show-at-start check box. Each test builds its own
 * window. The constructor already draws the first tip, so tests that need fixed draws install them
 * with SetDraw only afterwards and read that first tip back through CurrentTip. The check box test
 * closes KeyValues() between windows before it reads the stored switch back.
 */
#include "maintenance/tips/TipsFrm.h"
#include "project/KeyValue2.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_TipsFrm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A schema must be open before any window is built, because the constructor reads the
        // start switch through KeyValues().
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        KeyValues().Close();
    }

    void emptyListShowsTheFixedTextAndDisablesBrowsing()
    {
        // With no tips, the box shows the same two-newline lead every tip gets, followed by
        // NoTipsText().
        TTipsFrm window({});
        QCOMPARE(window.memTip1()->toPlainText(), u"\n\n"_s + TTipsFrm::NoTipsText());
        QVERIFY(!window.btnPrevious1()->isEnabled());
        QVERIFY(!window.btnNext1()->isEnabled());
        QVERIFY(window.btnClose1()->isEnabled());
        // Browsing an empty list must not draw from nothing: CurrentTip stays an empty string
        // after both calls.
        window.NextTip();
        window.PreviousTip();
        QCOMPARE(window.CurrentTip(), QString());
    }

    // "后一贴" draws a new tip; "前一贴" goes back through the tips shown, and "后一贴" then returns
    // along them before drawing again.
    void previousGoesBackThroughTheHistory()
    {
        const QStringList tips{u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s};
        // The tips are indexed 0 to 3, so these draws pick 丙, 甲, 丁 and 乙 in turn; the test checks
        // how many are left to prove when a draw happened.
        QList<int> draws{2, 0, 3, 1};
        TTipsFrm window(tips);
        // the first tip was drawn by the constructor at random; from here on the draws are fixed
        window.SetDraw([&draws](int count) {
            // The draw is handed the number of tips, here 4, and must return an index below it.
            Q_ASSERT(count == 4);
            return draws.takeFirst();
        });
        const QString first = window.CurrentTip();
        QVERIFY(tips.contains(first));
        QVERIFY(!window.btnPrevious1()->isEnabled());
        QVERIFY(window.memTip1()->toPlainText().startsWith(u"\n\n"_s));

        // At the newest tip, Next consumes one draw: 2 gives 丙, shown after the two-newline lead.
        window.btnNext1()->click();
        QCOMPARE(window.CurrentTip(), u"丙"_s);
        QCOMPARE(window.memTip1()->toPlainText(), u"\n\n丙"_s);
        window.btnNext1()->click();
        QCOMPARE(window.CurrentTip(), u"甲"_s);
        QVERIFY(window.btnPrevious1()->isEnabled());

        // Going back replays history without drawing; at the constructor's tip nothing older is
        // left, so Previous disables.
        window.btnPrevious1()->click();
        QCOMPARE(window.CurrentTip(), u"丙"_s);
        window.btnPrevious1()->click();
        QCOMPARE(window.CurrentTip(), first);
        QVERIFY(!window.btnPrevious1()->isEnabled());

        // The first two clicks walk forward through history (丙, then 甲), leaving two draws; only
        // the third click draws again, and 3 gives 丁.
        window.btnNext1()->click();
        window.btnNext1()->click();
        QCOMPARE(window.CurrentTip(), u"甲"_s);
        QCOMPARE(draws.size(), 2);
        window.btnNext1()->click();
        QCOMPARE(window.CurrentTip(), u"丁"_s);
        QCOMPARE(draws.size(), 1);
    }

    // The history is short: going back stops after HistoryLength tips.
    void historyIsBounded()
    {
        QStringList tips;
        for (int i = 0; i < 50; ++i)
            tips.append(u"提示 %1"_s.arg(i));
        // The draw returns 0, 1, 2 and so on, so the thirty calls show 提示 0 through 提示 29 after
        // the constructor's random tip.
        int next = 0;
        TTipsFrm window(tips);
        window.SetDraw([&next](int) { return next++; });
        for (int i = 0; i < 30; ++i)
            window.NextTip();
        QCOMPARE(window.CurrentTip(), u"提示 29"_s);
        int back = 0;
        // Counts steps back until Previous disables. The current tip is one of the HistoryLength
        // entries, so the steps are one fewer; with a length of 10, nine steps would end on 提示 20.
        while (window.btnPrevious1()->isEnabled()) {
            window.PreviousTip();
            ++back;
        }
        QCOMPARE(back, TTipsFrm::HistoryLength - 1);
        QCOMPARE(window.CurrentTip(), u"提示 %1"_s.arg(29 - (TTipsFrm::HistoryLength - 1)));
    }

    // Without a fixed draw, a new tip differs from the one on show.
    void aRandomDrawNeverRepeatsTheTipOnShow()
    {
        // With two tips, every draw must pick the other one, so the tips alternate; twenty rounds
        // make a chance repeat unlikely to slip through.
        TTipsFrm window({u"甲"_s, u"乙"_s});
        for (int i = 0; i < 20; ++i) {
            const QString before = window.CurrentTip();
            window.NextTip();
            QVERIFY(window.CurrentTip() != before);
        }
    }

    void tipListFileSkipsBlanksAndComments()
    {
        // Lines starting with # are dropped even without a following space, blank lines vanish,
        // and spaces and a trailing \r are trimmed, which leaves two tips.
        QCOMPARE(TTipsFrm::ParseTips(u"# 注释\n\n  第一条  \r\n第二条\n#另一条注释\n"_s),
                 (QStringList{u"第一条"_s, u"第二条"_s}));
    }

    void shippedTipsAreThere()
    {
        const QStringList tips = TTipsFrm::ShippedTips();
        // At least thirty tips, with the count printed on failure; building a set of the same size
        // shows there are no duplicates.
        QVERIFY2(tips.size() >= 30, qPrintable(QString::number(tips.size())));
        QCOMPARE(QSet<QString>(tips.begin(), tips.end()).size(), tips.size());
    }

    // The check box reads and writes the switch that opens the window after login.
    void checkBoxIsTheStartSwitch_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void checkBoxIsTheStartSwitch()
    {
        QFETCH(QString, engine);
        // Each engine row opens its own database, so the switch is checked against each engine's
        // storage.
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        KeyValues().Close();
        // The switch is stored as on first, so the window has to show it checked.
        QVERIFY(KeyValues().SetDailyTipPrompt(true));
        {
            // The window lives in its own scope so it is gone before the switch is read back; by
            // then the unchecked state must be in storage.
            TTipsFrm window({u"甲"_s});
            QVERIFY(window.chkShowAtStart1()->isChecked());
            window.chkShowAtStart1()->setChecked(false);
        }
        // With the store closed again, the switch and the next window's check box both come from
        // what the first window stored.
        KeyValues().Close();
        QVERIFY(!KeyValues().DailyTipPrompt());
        TTipsFrm window({u"甲"_s});
        QVERIFY(!window.chkShowAtStart1()->isChecked());
    }
};

QTEST_MAIN(tst_TipsFrm)
#include "tst_tipsfrm.moc"
