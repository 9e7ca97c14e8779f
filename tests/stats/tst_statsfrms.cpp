#include "app/shell/Commands.h"
#include "project/ModalScript.h"
#include "reports/chooser/ReporterFrm.h"
#include "support/AsSuperUser.h"
#include "app/controls/LwDateTimePicker.h"
#include "grids/LwDBGrid.h"
#include "grids/export/Desktop.h"
#include "stats/rankings/CountQueryFrm.h"
#include "stats/today/TodayQueryFrm.h"
#include "stats/totals/TotalQueryFrm.h"
#include "support/RecordingNotifier.h"
#include "TodayFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace TodayFixture;

namespace {

// The statistics window a command opened: the visible one captioned `caption`.
TStatsFrm* openedWindow(const QString& caption)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TStatsFrm*>(top);
            window && window->isVisible() && window->windowTitle() == caption)
            return window;
    return nullptr;
}

QStringList column(const TLwDataSet* set, const QString& field)
{
    QStringList values;
    for (int row = 0; row < set->RecordCount(); ++row)
        values << set->CellText(row, set->FieldIndex(field));
    return values;
}

QList<int> ids(const TLwDataSet* set)
{
    QList<int> values;
    for (int row = 0; row < set->RecordCount(); ++row)
        values << set->CellValue(row, set->FieldIndex(u"Id"_s)).toInt();
    std::sort(values.begin(), values.end());
    return values;
}

QStringList chartLabels(const TStatsChart* chart)
{
    QStringList labels;
    for (const RChartEntry& entry : chart->Entries())
        labels << entry.Label;
    return labels;
}

} // namespace

// The statistics windows as the librarian meets them: each of the 23 commands opens its window with its
// grid (and chart), "统计" counts into the grid, the footer sums, the chart follows the grid's rows and is
// saved as a picture, a total keeps its result across choices of "统计方式", a today list lists as it
// opens and lists a past day on "刷新".
class tst_StatsFrms : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        Clock::SetFixed(QDateTime());
        TDesktop::SetSaveHook({});
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TStatsFrm*>(top))
                top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void commandsOpenTheirWindows_data();
    void commandsOpenTheirWindows();
    void rankingCountsAndChartFollowsTheGrid();
    void chartSavesAPicture();
    void totalKeepsItsResultAcrossItems();
    void todayListsAPastDay();
    void printHandsOverTheRowsAndTheConditions();
    void looks();
};

void tst_StatsFrms::commandsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("chart");
    QTest::addColumn<QList<int>>("today"); // the rows a today list shows as it opens, by Id

    const auto row = [](const char16_t* command, const char16_t* caption, int layout, bool chart,
                        QList<int> today = {}) {
        QTest::newRow(qPrintable(QString::fromUtf16(command)))
            << QString::fromUtf16(command) << QString::fromUtf16(caption) << layout << chart << today;
    };
    row(u"ReaderkindCountAction1", u"读者类别借阅排名", 1032, true);
    row(u"ReaderdeptCountAction1", u"读者部门借阅排名", 1033, true);
    row(u"ReaderLoanCountAction1", u"读者借阅排名", 1034, true);
    row(u"BookLoanCountAction1", u"图书借阅排名", 1035, true);
    row(u"JourLoanCountAction1", u"期刊借阅排名", 1036, true);
    row(u"BookTotalAction1", u"图书分类统计", 1037, true);
    row(u"JourTotalAction1", u"期刊分类统计", 1045, true);
    row(u"ReaderTotalAction1", u"读者分类统计", 1046, true);
    row(u"TodayBookLoanAction1", u"今日借出图书", 1048, false, {30});
    row(u"TodayJourLoanAction1", u"今日借出期刊", 1049, false, {40});
    row(u"TodayBookReturnAction1", u"今日归还图书", 1050, false, {31});
    row(u"TodayJourReturnAction1", u"今日归还期刊", 1051, false, {44});
    row(u"TodayBookOffAction1", u"今日注销图书", 1052, false, {1});
    row(u"TodayJourOffAction1", u"今日注销期刊", 1053, false, {3});
    row(u"TodayBookAddAction1", u"今日新增图书", 1054, false, {5});
    row(u"TodayJourAddAction1", u"今日新增期刊", 1055, false, {4});
    row(u"TodayReaderAddAction1", u"今日新增读者", 1056, false, {6});
    row(u"TodayBookOverAction1", u"今日到期图书", 1057, false, {32});
    row(u"TodayJourOverAction1", u"今日到期期刊", 1058, false, {41});
    row(u"TodayBookOver3Action1", u"三日内到期图书", 1059, false, {32, 33});
    row(u"TodayJourOver3Action1", u"三日内到期期刊", 1060, false, {41, 42});
    row(u"TodayFineQueryAction1", u"今日罚款记录", 1061, false, {1});
    row(u"TodayChargeAction1", u"今日充值记录", 1062, false, {1});
}

void tst_StatsFrms::commandsOpenTheirWindows()
{
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(int, layout);
    QFETCH(bool, chart);
    QFETCH(QList<int>, today);
    QVERIFY(TodayFixture::Open(TTestDatabase::SQLite));

    const RCommand* found = FindCommand(command);
    QVERIFY(found && found->Run);
    found->Run(nullptr);
    TStatsFrm* window = openedWindow(caption);
    QVERIFY(window);
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    TlwDBGrid* grid = window->findChild<TlwDBGrid*>(u"DBGrid1"_s);
    QCOMPARE(grid, window->Grid());
    QCOMPARE(grid->LayoutId(), layout);
    QVERIFY(grid->FooterVisible());
    QVERIFY(grid->DataSet());
    QCOMPARE(window->findChild<QToolButton*>(u"btnExport1"_s)->menu()->actions().constFirst()->text(),
             u"导出到Excel..."_s);
    QCOMPARE(window->ToolBar()->actions().constLast()->text(), u"  退出  "_s);
    QCOMPARE(bool(window->Chart()), chart);
    if (chart) {
        // nothing counted until "统计"; then the grid and the chart show the result
        QCOMPARE(window->ComputeAction()->text(), u"统计"_s);
        QVERIFY(window->Chart()->Entries().isEmpty());
        window->ComputeAction()->trigger();
        QVERIFY(grid->DataSet()->Active());
        QVERIFY(grid->DataSet()->RecordCount() > 0);
        QVERIFY(!window->Chart()->Entries().isEmpty());
        QCOMPARE(window->Chart()->DataSet(), grid->DataSet());
    } else {
        QVERIFY(!window->ComputeAction());
        QCOMPARE(ids(grid->DataSet()), today);
        QCOMPARE(static_cast<TTodayQueryFrm*>(window)->edtBizdate1()->AsDate().toDateTime().date(), Monday);
    }
    window->close();
}

// "统计" over the pickers' range; the footer sums the counts and prices; the chart shows the first rows
// of the grid and follows the grid when it is sorted or filtered; long names are shortened, not cut off.
void tst_StatsFrms::rankingCountsAndChartFollowsTheGrid()
{
    QVERIFY(StatsFixture::Open(TTestDatabase::SQLite));
    Database().Execute(u"update books set Name='一本书名很长很长很长很长很长很长的图书' where Id=2"_s);
    TCountQueryFrm window(TRankingKind::Book);
    window.show();
    QVERIFY(window.edtBizdate1()->AsDate().isNull());
    QVERIFY(window.edtBizdate2()->AsDate().isNull());
    window.ComputeAction()->trigger();
    TlwDBGrid* grid = window.Grid();
    QCOMPARE(column(grid->DataSet(), u"Code"_s), (QStringList{u"B100"_s, u"B200"_s, u"B300"_s, u"B400"_s}));
    QCOMPARE(grid->FooterText(u"CountQty"_s), u"6"_s);
    QCOMPARE(grid->FooterText(u"Price"_s), u"50.00"_s);
    QCOMPARE(chartLabels(window.Chart()), column(grid->DataSet(), u"Name"_s));
    const QString shortened = window.Chart()->ShownLabels().constFirst();
    QVERIFY(shortened.endsWith(u"…"_s));
    QVERIFY(shortened.size() < 20);

    // March only, the last day whole
    window.edtBizdate1()->SetAsDate(at(March1));
    window.edtBizdate2()->SetAsDate(at(March31));
    window.ComputeAction()->trigger();
    QCOMPARE(column(grid->DataSet(), u"Code"_s), (QStringList{u"B200"_s, u"B100"_s, u"B400"_s}));
    QCOMPARE(grid->FooterText(u"CountQty"_s), u"4"_s);

    // the grid sorted by code, last first: the chart takes its rows in that order
    grid->DataSet()->SetSort(u"Code DESC"_s);
    QCOMPARE(chartLabels(window.Chart()), column(grid->DataSet(), u"Name"_s));
    QCOMPARE(window.Chart()->Entries().constFirst().Label, u"图书B400"_s);
    grid->DataSet()->SetKeywordFilter(u"Code"_s, u"B2"_s);
    QCOMPARE(chartLabels(window.Chart()), QStringList{u"图书B200"_s});

    // the chart may be pushed out of sight, the grid not
    QVERIFY(window.Splitter()->isCollapsible(1));
    QVERIFY(!window.Splitter()->isCollapsible(0));
    window.Splitter()->setSizes({1000, 0});
    QVERIFY(window.Chart()->visibleRegion().isEmpty() || window.Chart()->width() == 0);
}

void tst_StatsFrms::chartSavesAPicture()
{
    QVERIFY(StatsFixture::Open(TTestDatabase::SQLite));
    TCountQueryFrm window(TRankingKind::Reader);
    window.resize(1100, 600);
    window.show();
    window.ComputeAction()->trigger();
    QTemporaryDir folder;
    QString asked;
    TDesktop::SetSaveHook([&](const QString& caption, const QString&, const QString&) {
        asked = caption;
        return folder.filePath(u"排名"_s);
    });
    QCOMPARE(window.Chart()->SaveAction()->text(), u"保存为图片..."_s);
    QVERIFY(window.Chart()->ContextMenu()->actions().contains(window.Chart()->SaveAction()));
    window.Chart()->SaveAction()->trigger();
    QCOMPARE(asked, u"保存为图片"_s);
    const QImage picture(folder.filePath(u"排名.png"_s));
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), window.Chart()->size() * window.Chart()->devicePixelRatio());

    // a place that cannot be written is told, not ignored
    TRecordingNotifier notifier;
    TDesktop::SetSaveHook([](const QString&, const QString&, const QString&) { return u"/no/such/folder/x.png"_s; });
    window.Chart()->SaveAction()->trigger();
    QVERIFY(notifier.LastText().startsWith(u"图片保存失败"_s));
}

// "按图书开本统计" computed, another item chosen and computed, and "按图书开本统计" again: the earlier result
// shows unchanged; each item has its layout, footer sums on every number and a pie of its shares.
void tst_StatsFrms::totalKeepsItsResultAcrossItems()
{
    QVERIFY(StatsFixture::Open(TTestDatabase::SQLite));
    TTotalQueryFrm window(TTotalQueryFrm::TSubject::Books);
    window.show();
    QComboBox* items = window.edtItem1();
    QStringList captions;
    for (int i = 0; i < items->count(); ++i)
        captions << items->itemText(i);
    QCOMPARE(captions, (QStringList{u"按图书分类统计"_s, u"按存放位置统计"_s, u"按装订版面统计"_s, u"按图书语种统计"_s,
                                    u"按图书开本统计"_s}));
    QCOMPARE(window.Grid()->LayoutId(), 1037);

    items->setCurrentIndex(4);
    QCOMPARE(window.Grid()->LayoutId(), 1041);
    window.edtBizdate1()->SetAsDate(at(March1));
    window.edtBizdate2()->SetAsDate(at(March31));
    window.ComputeAction()->trigger();
    TLwDataSet* formats = window.Grid()->DataSet();
    const QStringList before = column(formats, u"RateFlow"_s);
    QVERIFY(before.contains(u"37.50%"_s));
    QCOMPARE(window.Grid()->FooterText(u"QtyTotal"_s), u"11"_s);
    QCOMPARE(window.Grid()->FooterText(u"Fund"_s), u"155.00"_s);
    QCOMPARE(window.Grid()->FooterText(u"TimesLoan"_s), u"4"_s);
    QCOMPARE(window.Grid()->FooterText(u"RateFlow"_s), QString()); // rates are not added up
    QCOMPARE(window.Chart()->Style(), TStatsChart::TStyle::Pie);
    QCOMPARE(window.Chart()->Measure(), u"QtyTotal"_s);
    double shares = 0;
    for (const RChartEntry& entry : window.Chart()->Entries())
        shares += entry.Value;
    QCOMPARE(shares, 11.0);

    items->setCurrentIndex(0);
    QVERIFY(window.Grid()->DataSet() != formats);
    window.ComputeAction()->trigger();
    QCOMPARE(column(window.Grid()->DataSet(), u"Name"_s),
             (QStringList{u"A马克思主义"_s, u"C社会科学总论"_s, u"E军事"_s}));

    Database().Execute(u"update books set QtyLib=QtyLib+10"_s);
    items->setCurrentIndex(4);
    QCOMPARE(window.Grid()->DataSet(), formats);
    QCOMPARE(column(formats, u"RateFlow"_s), before);
    QCOMPARE(window.CurrentTotal()->Kind(), TTotalKind::BookKai);

    // the readers' window: people and loans per reader
    TTotalQueryFrm readers(TTotalQueryFrm::TSubject::Readers);
    readers.show();
    readers.ComputeAction()->trigger();
    QCOMPARE(readers.Grid()->FooterText(u"QtyRen"_s), u"5"_s);
    QCOMPARE(readers.Chart()->Measure(), u"QtyRen"_s);
}

// Another day picked and "刷新": that day's events; the caption stays the command's.
void tst_StatsFrms::todayListsAPastDay()
{
    QVERIFY(TodayFixture::Open(TTestDatabase::SQLite));
    TTodayQueryFrm window(TTodayKind::BookReturn);
    window.show();
    QCOMPARE(window.windowTitle(), u"今日归还图书"_s);
    QCOMPARE(ids(window.Grid()->DataSet()), QList<int>{31});
    // the date alone does not list again
    window.edtBizdate1()->SetAsDate(day(-1));
    QCOMPARE(ids(window.Grid()->DataSet()), QList<int>{31});
    QTest::mouseClick(window.btnRefresh1(), Qt::LeftButton);
    QCOMPARE(ids(window.Grid()->DataSet()), QList<int>{36});
    QCOMPARE(window.windowTitle(), u"今日归还图书"_s);
}

// "打印" opens the chooser of the window's report group over the rows ("d0") and the condition row
// they were read with ("d1").
void tst_StatsFrms::printHandsOverTheRowsAndTheConditions()
{
    QVERIFY(TodayFixture::Open(TTestDatabase::SQLite));
    TRecordingNotifier notifier;
    TTodayQueryFrm journals(TTodayKind::JourAdd);
    TAsSuperUser printing;
    int group = 0;
    TModalScript script;
    script.Then(u"ReporterFrm"_s, [&group](QWidget* chooser) {
        group = qobject_cast<TReporterFrm*>(chooser)->GroupId();
        chooser->close();
    });
    journals.PrintAction()->trigger();
    QVERIFY(script.Finished());
    QCOMPARE(group, 1033);
    QCOMPARE(notifier.Messages().size(), 0);
    const RStatsReport report = journals.Report();
    QCOMPARE(report.Group, 1033);
    QCOMPARE(report.Rows, journals.List()->DataSet());
    QCOMPARE(report.Conditions, journals.List()->Where()->DataSet());
    QCOMPARE(report.Conditions->Value(u"Getdate1"_s).toDateTime().date(), Monday);

    TCountQueryFrm books(TRankingKind::Book);
    QCOMPARE(books.Report().Group, 1009);
    QCOMPARE(books.Report().Conditions, books.Ranking()->Where()->DataSet());
    TTotalQueryFrm readers(TTotalQueryFrm::TSubject::Readers);
    readers.edtItem1()->setCurrentIndex(1);
    QCOMPARE(readers.Report().Group, 1025);
    QCOMPARE(readers.Report().Rows, readers.CurrentTotal()->DataSet());
}

// Pictures of the windows for a look by eye, taken when QUORIN_SHOTS names a folder.
void tst_StatsFrms::looks()
{
    const QString folder = qEnvironmentVariable("QUORIN_SHOTS");
    if (folder.isEmpty())
        QSKIP("QUORIN_SHOTS names no folder for the pictures");
    QVERIFY(TodayFixture::Open(TTestDatabase::SQLite));
    TCountQueryFrm ranking(TRankingKind::Reader);
    ranking.resize(1180, 640);
    ranking.show();
    ranking.ComputeAction()->trigger();
    QTest::qWait(300); // the chart lays itself out from the event loop
    ranking.grab().save(folder + u"/stats-ranking.png"_s);
    TTotalQueryFrm totals(TTotalQueryFrm::TSubject::Books);
    totals.resize(1180, 640);
    totals.show();
    totals.ComputeAction()->trigger();
    QTest::qWait(300);
    totals.grab().save(folder + u"/stats-total.png"_s);
    TTodayQueryFrm today(TTodayKind::BookOver3);
    today.resize(1000, 500);
    today.show();
    today.grab().save(folder + u"/stats-today.png"_s);
}

QTEST_MAIN(tst_StatsFrms)
#include "tst_statsfrms.moc"
