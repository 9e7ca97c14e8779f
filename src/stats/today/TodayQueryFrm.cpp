/*
 * Builds the window for one today list. windowOf picks the caption, grid layout and report group
 * for the kind. The constructor puts a date picker and a refresh button on the condition row,
 * binds the grid to the list's rows and lists the first day. Refresh lists the picker's day again.
 * The window owns its TTodayList, so the list's data set lives as long as the window, and Report
 * hands printing those same rows and the list's condition row.
 */
#include "stats/today/TodayQueryFrm.h"

#include "app/controls/LwDateTimePicker.h"
#include "data/Clock.h"
#include "grids/LwDBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The report groups the today lists print with.
constexpr int TodayBookLoanReport = 1026;
constexpr int TodayJourLoanReport = 1027;
constexpr int TodayBookReturnReport = 1028;
constexpr int TodayJourReturnReport = 1029;
constexpr int TodayBookOffReport = 1030;
constexpr int TodayJourOffReport = 1031;
constexpr int TodayBookAddReport = 1032;
constexpr int TodayJourAddReport = 1033;
constexpr int TodayReaderAddReport = 1034;
constexpr int TodayBookOverReport = 1035;
constexpr int TodayJourOverReport = 1036;
constexpr int TodayBookOver3Report = 1037;
constexpr int TodayJourOver3Report = 1038;
constexpr int TodayFineQueryReport = 1039;
constexpr int TodayChargeReport = 1040;

struct TTodayWindow
{
    const char16_t* Caption;
    int Layout;
    int Report;
};

// Every kind has a case; Charge breaks out to the return after the switch, so a value outside the
// enum also gets the top-up window.
TTodayWindow windowOf(TTodayKind kind)
{
    switch (kind) {
    case TTodayKind::BookLoan:
        return {u"今日借出图书", 1048, TodayBookLoanReport};
    case TTodayKind::JourLoan:
        return {u"今日借出期刊", 1049, TodayJourLoanReport};
    case TTodayKind::BookReturn:
        return {u"今日归还图书", 1050, TodayBookReturnReport};
    case TTodayKind::JourReturn:
        return {u"今日归还期刊", 1051, TodayJourReturnReport};
    case TTodayKind::BookOff:
        return {u"今日注销图书", 1052, TodayBookOffReport};
    case TTodayKind::JourOff:
        return {u"今日注销期刊", 1053, TodayJourOffReport};
    case TTodayKind::BookAdd:
        return {u"今日新增图书", 1054, TodayBookAddReport};
    case TTodayKind::JourAdd:
        return {u"今日新增期刊", 1055, TodayJourAddReport};
    case TTodayKind::ReaderAdd:
        return {u"今日新增读者", 1056, TodayReaderAddReport};
    case TTodayKind::BookOver:
        return {u"今日到期图书", 1057, TodayBookOverReport};
    case TTodayKind::JourOver:
        return {u"今日到期期刊", 1058, TodayJourOverReport};
    case TTodayKind::BookOver3:
        return {u"三日内到期图书", 1059, TodayBookOver3Report};
    case TTodayKind::JourOver3:
        return {u"三日内到期期刊", 1060, TodayJourOver3Report};
    case TTodayKind::FineQuery:
        return {u"今日罚款记录", 1061, TodayFineQueryReport};
    case TTodayKind::Charge:
        break;
    }
    return {u"今日充值记录", 1062, TodayChargeReport};
}

} // namespace

TTodayQueryFrm::TTodayQueryFrm(TTodayKind kind, QWidget* parent)
    : TStatsFrm(false, false, parent), m_list(std::make_unique<TTodayList>(kind))
{
    const TTodayWindow window = windowOf(kind);
    setObjectName(u"TodayQueryFrm"_s);
    setWindowTitle(QString::fromUtf16(window.Caption));
    m_reportGroup = window.Report;

    // The picker starts on today's date; its minimum width is the width of a sample date in the
    // picker's font plus 40 pixels.
    m_bizdate1 = new TlwDateTimePicker(this);
    m_bizdate1->setObjectName(u"edtBizdate1"_s);
    m_bizdate1->setMinimumWidth(m_bizdate1->fontMetrics().horizontalAdvance(u"2000-00-00"_s) + 40);
    m_bizdate1->SetAsDate(Clock::Today().startOfDay());
    m_refresh = new QPushButton(u"刷新"_s, this);
    m_refresh->setObjectName(u"btnRefresh1"_s);
    // Not auto-default, so the button does not become the default button when it takes focus.
    m_refresh->setAutoDefault(false);
    connect(m_refresh, &QPushButton::clicked, this, &TTodayQueryFrm::Refresh);
    QHBoxLayout* row = ConditionRow();
    row->addWidget(new QLabel(u"今日日期"_s, this));
    row->addWidget(m_bizdate1);
    row->addWidget(m_refresh);
    row->addStretch(1);

    // The grid is bound to the list's rows before the first Refresh, so the rows listed while the
    // window opens already show in it.
    Grid()->SetDataSet(m_list->DataSet());
    Grid()->SetTag(window.Layout);
    Grid()->SetLayoutId(window.Layout);
    Refresh();
}

TTodayQueryFrm::~TTodayQueryFrm()
{
    // The destructor body runs before m_list and its data set are destroyed, so the views are
    // detached while the rows they point at still exist.
    detachViews();
}

TTodayQueryFrm* TTodayQueryFrm::ShowToday(TTodayKind kind, QWidget* parent)
{
    Q_UNUSED(parent)
    auto* window = new TTodayQueryFrm(kind);
    window->show();
    return window;
}

void TTodayQueryFrm::Refresh()
{
    // Only the date part of the picker's value is passed on to Compute.
    const QDate day = m_bizdate1->AsDate().toDateTime().date();
    busy([this, day] { m_list->Compute(day); });
}

RStatsReport TTodayQueryFrm::Report() const
{
    return {m_reportGroup, m_list->DataSet(), m_list->Where()->DataSet()};
}
