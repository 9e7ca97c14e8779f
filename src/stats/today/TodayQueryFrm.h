#pragma once

#include "stats/StatsFrm.h"
#include "stats/today/TodayList.h"

#include <memory>

class QPushButton;
class TlwDateTimePicker;

// The fifteen today windows ("今日借出图书" ... "今日充值记录"): the list of one day, today at first,
// listed as the window opens and again with "刷新".
class TTodayQueryFrm : public TStatsFrm
{
    Q_OBJECT

public:
    explicit TTodayQueryFrm(TTodayKind kind, QWidget* parent = nullptr);
    ~TTodayQueryFrm() override;

    // The main window's commands: the window opened and filled.
    static TTodayQueryFrm* ShowToday(TTodayKind kind, QWidget* parent = nullptr);

    TTodayList* List() const { return m_list.get(); }
    TlwDateTimePicker* edtBizdate1() const { return m_bizdate1; }
    QPushButton* btnRefresh1() const { return m_refresh; }
    RStatsReport Report() const override;

    // "刷新": lists the picker's day again.
    void Refresh();

private:
    std::unique_ptr<TTodayList> m_list;
    int m_reportGroup = 0;
    TlwDateTimePicker* m_bizdate1 = nullptr;
    QPushButton* m_refresh = nullptr;
};
