#pragma once

#include "app/ADlgFrm.h"

#include <QDate>
#include <QList>
#include <QSet>

class QCalendarWidget;
class QCheckBox;
class QListWidget;
class QPushButton;

// "闭馆日历": the weekly closing days and the holidays of the library. A click on a day of the
// calendar marks it closed or open again; the list beside it holds the holidays in date order.
class TClosedDaysFrm : public TADlgFrm
{
    Q_OBJECT

public:
    explicit TClosedDaysFrm(QWidget* parent = nullptr);

    // `weekly`: bit (day of week - 1) set for each weekly closing day.
    void SetDays(int weekly, const QSet<QDate>& holidays);
    int Weekly() const;
    QSet<QDate> Holidays() const { return m_holidays; }

    QCalendarWidget* Calendar() const { return m_calendar; }
    QCheckBox* WeekdayBox(int dayOfWeek) const { return m_weekdays.at(dayOfWeek - 1); }
    QListWidget* HolidayList() const { return m_list; }

    // Marks `day` closed when open and open when closed.
    void Toggle(const QDate& day);

protected:
    bool CloseQuery() override;

private:
    void showDays();
    void removeSelected();

    QCalendarWidget* m_calendar = nullptr;
    QList<QCheckBox*> m_weekdays;
    QListWidget* m_list = nullptr;
    QPushButton* m_remove = nullptr;
    QSet<QDate> m_holidays;
};
