#pragma once

#include "stats/StatsFrm.h"
#include "stats/totals/Total.h"

#include <map>
#include <memory>

class QComboBox;
class TlwDateTimePicker;

// The three totals windows "图书分类统计", "期刊分类统计" and "读者分类统计": "统计方式" chooses the
// total, "统计" computes it over an optional range of loan days. Each total chosen once is kept until
// the window closes, so its last result shows again when it is chosen again.
class TTotalQueryFrm : public TStatsFrm
{
    Q_OBJECT

public:
    enum class TSubject {
        Books,
        Journals,
        Readers,
    };

    explicit TTotalQueryFrm(TSubject subject, QWidget* parent = nullptr);
    ~TTotalQueryFrm() override;

    // The main window's commands: the window opened on its first item, nothing computed yet.
    static TTotalQueryFrm* ShowTotals(TSubject subject, QWidget* parent = nullptr);

    TlwDateTimePicker* edtBizdate1() const { return m_bizdate1; }
    TlwDateTimePicker* edtBizdate2() const { return m_bizdate2; }
    QComboBox* edtItem1() const { return m_item; }
    // The total of the chosen item.
    TTotal* CurrentTotal() const { return m_current; }
    RStatsReport Report() const override;

    // Chooses item `index` of "统计方式".
    void ChooseItem(int index);
    // "统计": the pickers into the chosen total's condition row, then its Compute.
    void Compute();

protected:
    void compute() override { Compute(); }

private:
    struct TItem
    {
        TTotalKind Kind;
        QString Caption;
        int Layout;
        int Report;
    };

    QList<TItem> m_items;
    std::map<TTotalKind, std::unique_ptr<TTotal>> m_totals;
    TTotal* m_current = nullptr;
    int m_reportGroup = 0;
    TlwDateTimePicker* m_bizdate1 = nullptr;
    TlwDateTimePicker* m_bizdate2 = nullptr;
    QComboBox* m_item = nullptr;
};
