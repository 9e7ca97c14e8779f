#pragma once

#include "stats/StatsFrm.h"
#include "stats/rankings/LoanRanking.h"

#include <memory>

class TlwDateTimePicker;

// The loan ranking windows "读者类别借阅排名", "读者部门借阅排名", "读者借阅排名", "图书借阅排名" and
// "期刊借阅排名": the loans of an optional date range counted with "统计", the counts summed in the
// footer and the first entries drawn beside the grid.
class TCountQueryFrm : public TStatsFrm
{
    Q_OBJECT

public:
    explicit TCountQueryFrm(TRankingKind kind, QWidget* parent = nullptr);
    ~TCountQueryFrm() override;

    // The main window's commands: the window opened, nothing counted yet.
    static TCountQueryFrm* ShowRanking(TRankingKind kind, QWidget* parent = nullptr);

    TLoanRanking* Ranking() const { return m_ranking.get(); }
    TlwDateTimePicker* edtBizdate1() const { return m_bizdate1; }
    TlwDateTimePicker* edtBizdate2() const { return m_bizdate2; }
    RStatsReport Report() const override;

    // "统计": the pickers into the condition row (an unticked picker is no bound), then Compute.
    void Compute();

protected:
    void compute() override { Compute(); }

private:
    std::unique_ptr<TLoanRanking> m_ranking;
    int m_reportGroup = 0;
    TlwDateTimePicker* m_bizdate1 = nullptr;
    TlwDateTimePicker* m_bizdate2 = nullptr;
};
