/*
 * Builds one of the five loan ranking windows. windowOf gives the kind's object name, caption,
 * grid layout, report group and whether prices are summed. TLoanRanking::Make gives the ranking,
 * and its result set feeds both the grid and the chart. Compute copies the two date pickers into
 * the ranking's conditions and counts again. Report hands the result and the condition set on for
 * printing.
 */
#include "stats/rankings/CountQueryFrm.h"

#include "app/controls/LwDateTimePicker.h"
#include "grids/LwDBGrid.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// The report groups the rankings print with.
constexpr int ReaderkindCountReport = 1006;
constexpr int ReaderDeptCountReport = 1007;
constexpr int ReaderLoanCountReport = 1008;
constexpr int BookLoanCountReport = 1009;
constexpr int JourLoanCountReport = 1010;

struct TRankingWindow
{
    const char16_t* Name;
    const char16_t* Caption;
    int Layout;
    int Report;
    bool PriceSum;
};

TRankingWindow windowOf(TRankingKind kind)
{
    switch (kind) {
    case TRankingKind::ReaderKind:
        return {u"ReaderkindCountFrm", u"读者类别借阅排名", 1032, ReaderkindCountReport, false};
    case TRankingKind::ReaderDept:
        return {u"ReaderDeptCountFrm", u"读者部门借阅排名", 1033, ReaderDeptCountReport, false};
    case TRankingKind::Reader:
        return {u"ReaderLoanCountFrm", u"读者借阅排名", 1034, ReaderLoanCountReport, false};
    case TRankingKind::Book:
        return {u"BookLoanCountFrm", u"图书借阅排名", 1035, BookLoanCountReport, true};
    case TRankingKind::Journal:
        break;
    }
    // Journal, and any value outside the listed kinds, gets the journal window.
    return {u"JourLoanCountFrm", u"期刊借阅排名", 1036, JourLoanCountReport, true};
}

} // namespace

TCountQueryFrm::TCountQueryFrm(TRankingKind kind, QWidget* parent)
    : TStatsFrm(true, true, parent), m_ranking(TLoanRanking::Make(kind))
{
    const TRankingWindow window = windowOf(kind);
    setObjectName(QString::fromUtf16(window.Name));
    setWindowTitle(QString::fromUtf16(window.Caption));
    m_reportGroup = window.Report;

    const auto picker = [this](const QString& name) {
        auto* box = new TlwDateTimePicker(this);
        box->setObjectName(name);
        box->SetShowCheckBox(true);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(u"2000-00-00"_s) + 60);
        // today's date on show, unticked: the first count takes every loan
        box->Clear();
        return box;
    };
    m_bizdate1 = picker(u"edtBizdate1"_s);
    m_bizdate2 = picker(u"edtBizdate2"_s);
    QHBoxLayout* row = ConditionRow();
    row->addWidget(new QLabel(u"统计期间"_s, this));
    row->addWidget(m_bizdate1);
    row->addWidget(new QLabel(u"截止"_s, this));
    row->addWidget(m_bizdate2);
    row->addStretch(1);

    // Grid and chart share one data set, so a new count redraws the chart through the signals the
    // chart follows.
    TLwDataSet* result = m_ranking->Result();
    Grid()->SetDataSet(result);
    Grid()->SetTag(window.Layout);
    Grid()->SetLayoutId(window.Layout);
    if (window.PriceSum)
        Grid()->AddFooterSum(u"Price"_s);
    Grid()->AddFooterSum(TLoanRanking::CountField);
    // The chart offers one measure, the count, with each entry named by the ranking's name field.
    Chart()->SetDataSet(result, m_ranking->NameField(), {{TLoanRanking::CountField, u"累计借阅"_s}});
}

TCountQueryFrm::~TCountQueryFrm()
{
    // This runs before m_ranking is destroyed, since members die after the destructor body, so the
    // result set still exists here.
    detachViews();
}

TCountQueryFrm* TCountQueryFrm::ShowRanking(TRankingKind kind, QWidget* parent)
{
    Q_UNUSED(parent)
    auto* window = new TCountQueryFrm(kind);
    window->show();
    return window;
}

void TCountQueryFrm::Compute()
{
    TCountWhere* where = m_ranking->Where();
    where->SetCondition(u"Bizdate1"_s, m_bizdate1->AsDate());
    where->SetCondition(u"Bizdate2"_s, m_bizdate2->AsDate());
    // The conditions must be set before the ranking computes, since Statement reads them when it
    // builds the query.
    busy([this] { m_ranking->Compute(); });
}

RStatsReport TCountQueryFrm::Report() const
{
    // The ranking's condition set travels with its result.
    return {m_reportGroup, m_ranking->Result(), m_ranking->Where()->DataSet()};
}
