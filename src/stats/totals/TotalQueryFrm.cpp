/*
 * Builds the window for one subject's classification totals. The constructor lists the subject's
 * totals in a combo box, each with its caption, grid layout and report group. ChooseItem binds the
 * grid and a pie chart to the chosen total. Totals are built on first choice and kept in m_totals,
 * so switching back shows the earlier result again. Compute copies the two picker dates into the
 * current total's condition row before it computes, and Report hands printing its rows and
 * condition row.
 */
#include "stats/totals/TotalQueryFrm.h"

#include "app/controls/LwDateTimePicker.h"
#include "grids/LwDBGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// The report groups the totals print with.
constexpr int BookCataTotalReport = 1015;
constexpr int BookLocationTotalReport = 1016;
constexpr int BookBindTotalReport = 1017;
constexpr int BookLangTotalReport = 1018;
constexpr int BookKaiTotalReport = 1019;
constexpr int JourKaiTotalReport = 1020;
constexpr int JourLangTotalReport = 1021;
constexpr int JourLocationTotalReport = 1022;
constexpr int JourCataTotalReport = 1023;
constexpr int ReaderDeptTotalReport = 1024;
constexpr int ReaderKindTotalReport = 1025;

} // namespace

TTotalQueryFrm::TTotalQueryFrm(TSubject subject, QWidget* parent) : TStatsFrm(true, true, parent)
{
    using enum TTotalKind;
    switch (subject) {
    case TSubject::Books:
        setObjectName(u"BookTotalFrm"_s);
        setWindowTitle(u"图书分类统计"_s);
        // The combo box order follows this list, not the enum: for journals the class total comes
        // first.
        m_items = {{BookCata, u"按图书分类统计"_s, 1037, BookCataTotalReport},
                   {BookLocation, u"按存放位置统计"_s, 1038, BookLocationTotalReport},
                   {BookBind, u"按装订版面统计"_s, 1039, BookBindTotalReport},
                   {BookLang, u"按图书语种统计"_s, 1040, BookLangTotalReport},
                   {BookKai, u"按图书开本统计"_s, 1041, BookKaiTotalReport}};
        break;
    case TSubject::Journals:
        setObjectName(u"JourTotalFrm"_s);
        setWindowTitle(u"期刊分类统计"_s);
        m_items = {{JourCata, u"按期刊分类统计"_s, 1045, JourCataTotalReport},
                   {JourKai, u"按期刊开本统计"_s, 1042, JourKaiTotalReport},
                   {JourLang, u"按期刊语种统计"_s, 1043, JourLangTotalReport},
                   {JourLocation, u"按存放位置统计"_s, 1044, JourLocationTotalReport}};
        break;
    case TSubject::Readers:
        setObjectName(u"ReaderTotalFrm"_s);
        setWindowTitle(u"读者分类统计"_s);
        m_items = {{ReaderDept, u"按读者部门统计"_s, 1046, ReaderDeptTotalReport},
                   {ReaderKind, u"按读者类别统计"_s, 1047, ReaderKindTotalReport}};
        break;
    }

    const auto picker = [this](const QString& name) {
        auto* box = new TlwDateTimePicker(this);
        box->setObjectName(name);
        box->SetShowCheckBox(true);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(u"2000-00-00"_s) + 60);
        box->Clear();
        return box;
    };
    m_bizdate1 = picker(u"edtBizdate1"_s);
    m_bizdate2 = picker(u"edtBizdate2"_s);
    m_item = new QComboBox(this);
    m_item->setObjectName(u"edtItem1"_s);
    for (const TItem& item : std::as_const(m_items))
        m_item->addItem(item.Caption);
    m_item->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QHBoxLayout* row = ConditionRow();
    row->addWidget(new QLabel(u"统计期间"_s, this));
    row->addWidget(m_bizdate1);
    row->addWidget(new QLabel(u"截止"_s, this));
    row->addWidget(m_bizdate2);
    row->addSpacing(12);
    row->addWidget(new QLabel(u"统计方式"_s, this));
    row->addWidget(m_item);
    row->addStretch(1);

    Chart()->SetStyle(TStatsChart::TStyle::Pie);
    connect(m_item, &QComboBox::currentIndexChanged, this, &TTotalQueryFrm::ChooseItem);
    // addItem has already made item 0 current, so this call goes straight on to bind the first
    // total.
    ChooseItem(0);
}

TTotalQueryFrm::~TTotalQueryFrm()
{
    detachViews();
}

TTotalQueryFrm* TTotalQueryFrm::ShowTotals(TSubject subject, QWidget* parent)
{
    Q_UNUSED(parent)
    auto* window = new TTotalQueryFrm(subject);
    window->show();
    return window;
}

void TTotalQueryFrm::ChooseItem(int index)
{
    // A -1 index, as a combo box reports when it has no current item, changes nothing.
    if (index < 0 || index >= m_items.size())
        return;
    // setCurrentIndex emits currentIndexChanged, which calls back here with the index now current,
    // so returning keeps the total from being bound twice.
    if (m_item->currentIndex() != index) {
        m_item->setCurrentIndex(index); // which chooses it
        return;
    }
    const TItem& item = m_items.at(index);
    // operator[] adds an empty pointer for a kind not seen yet, which Make then fills.
    std::unique_ptr<TTotal>& total = m_totals[item.Kind];
    if (!total)
        total = TTotal::Make(item.Kind);
    m_current = total.get();
    m_reportGroup = item.Report;

    TLwDataSet* result = total->DataSet();
    Grid()->SetDataSet(result);
    Grid()->SetTag(item.Layout);
    Grid()->SetLayoutId(item.Layout);
    const QStringList numbers = total->NumberFields();
    // Counts and amounts add up; rates do not (the sum of two 50% rates is no 100%), so the rate
    // column has no footer figure.
    for (const QString& field : numbers)
        if (field != u"RateFlow"_s)
            Grid()->AddFooterSum(field);

    // The shares of the counts and the sums; a rate has no share of a whole.
    QList<TStatsChart::TMeasure> measures;
    const QString first = total->ShareField();
    for (const QString& field : numbers)
        if (field != u"RateFlow"_s) {
            // The measures take the fields' display labels, so the chart names them as the grid's
            // headers do.
            const TStatsChart::TMeasure measure{field, result->FindField(field)->DisplayLabel};
            // The share field goes first: for books the measures run QtyTotal, Fund, TimesLoan,
            // QtyLoaning, QtyLib; for readers QtyRen, Deposit, TimesLoan.
            if (field == first)
                measures.prepend(measure);
            else
                measures.append(measure);
        }
    Chart()->SetDataSet(result, u"Name"_s, measures);
}

void TTotalQueryFrm::Compute()
{
    // Only the current total gets the picker dates; another total keeps the dates of its own last
    // Compute until it is chosen and computed again.
    TTotalWhere* where = m_current->Where();
    where->SetCondition(u"Bizdate1"_s, m_bizdate1->AsDate());
    where->SetCondition(u"Bizdate2"_s, m_bizdate2->AsDate());
    busy([this] { m_current->Compute(); });
}

RStatsReport TTotalQueryFrm::Report() const
{
    return {m_reportGroup, m_current->DataSet(), m_current->Where()->DataSet()};
}
