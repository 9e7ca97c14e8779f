/*
 * A dialog that edits a library's closing days. Seven weekday check boxes make up a bitmask, and a
 * set of holiday dates is changed by clicking the calendar, by the toggle button, or by removing
 * rows from the list. Every change ends in showDays, which rebuilds the sorted list from
 * m_holidays and repaints the calendar formats; apart from the check boxes, the widgets only
 * reflect that set. SetDays loads both parts with the boxes' signals blocked and then repaints
 * once, while Weekly and Holidays read them back. CloseQuery warns and answers false while all
 * seven days are checked.
 */
#include "circulation/rules/ClosedDaysFrm.h"

#include "data/Notifier.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A four-digit year, then the month and day with leading zeros. Each list row starts with a date
// in this form.
const QString kDayFormat = u"yyyy-MM-dd"_s;

} // namespace

TClosedDaysFrm::TClosedDaysFrm(QWidget* parent) : TADlgFrm(parent)
{
    setObjectName(u"ClosedDaysFrm"_s);
    setWindowTitle(u"闭馆日历"_s);

    auto* weekGroup = new QGroupBox(u"每周闭馆"_s, Body());
    auto* weekRow = new QHBoxLayout(weekGroup);
    const QStringList names{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};
    // Index i is the day of the week minus one, Monday 0 to Sunday 6. The same i is bit i of the
    // weekly mask and Qt::DayOfWeek(i + 1) in showDays, so m_weekdays.at(i) must be appended in
    // this order.
    for (int i = 0; i < 7; ++i) {
        auto* box = new QCheckBox(names.at(i), weekGroup);
        box->setObjectName(u"chkWeekday%1"_s.arg(i + 1));
        weekRow->addWidget(box);
        m_weekdays.append(box);
        // Toggling a box only repaints. The mask is never stored; Weekly reads it back from the
        // boxes.
        connect(box, &QCheckBox::toggled, this, &TClosedDaysFrm::showDays);
    }
    weekRow->addStretch(1);

    m_calendar = new QCalendarWidget(Body());
    m_calendar->setObjectName(u"calClosed1"_s);
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumSize(330, 230);
    // a click marks the day; the button does the same for the day chosen with the keyboard
    connect(m_calendar, &QCalendarWidget::clicked, this, &TClosedDaysFrm::Toggle);
    auto* toggle = new QPushButton(u"设为/取消闭馆"_s, Body());
    toggle->setObjectName(u"btnToggle1"_s);
    toggle->setAutoDefault(false);
    // The lambda passes the calendar's current selection, so a day reached with the arrow keys can
    // be marked without a click.
    connect(toggle, &QPushButton::clicked, this, [this] { Toggle(m_calendar->selectedDate()); });

    auto* listLabel = new QLabel(u"节假日 (单击日历中的日期设为闭馆或取消):"_s, Body());
    listLabel->setWordWrap(true);
    m_list = new QListWidget(Body());
    m_list->setObjectName(u"lstHolidays1"_s);
    m_list->setMinimumWidth(150);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_remove = new QPushButton(u"删除"_s, Body());
    m_remove->setObjectName(u"btnRemove1"_s);
    m_remove->setAutoDefault(false);
    connect(m_remove, &QPushButton::clicked, this, &TClosedDaysFrm::removeSelected);
    // A double click selects the row's stored date (Qt::UserRole) in the calendar. The holiday set
    // is left unchanged.
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { m_calendar->setSelectedDate(item->data(Qt::UserRole).toDate()); });

    auto* side = new QVBoxLayout;
    side->addWidget(listLabel);
    side->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(toggle);
    buttons->addStretch(1);
    buttons->addWidget(m_remove);
    side->addLayout(buttons);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_calendar, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(weekGroup);
    layout->addLayout(middle, 1);
    // The first paint, with no boxes checked and no holidays, also disables the remove button.
    showDays();
}

void TClosedDaysFrm::SetDays(int weekly, const QSet<QDate>& holidays)
{
    // Bit i of `weekly` sets box i: 0x41 (bits 0 and 6) checks Monday and Sunday. The blocker
    // stops each setChecked from calling showDays, so the single call below repaints once.
    for (int i = 0; i < 7; ++i) {
        const QSignalBlocker blocker(m_weekdays.at(i));
        m_weekdays.at(i)->setChecked((weekly & (1 << i)) != 0);
    }
    // The holidays are replaced as a whole, not merged.
    m_holidays = holidays;
    showDays();
}

int TClosedDaysFrm::Weekly() const
{
    // This is the inverse of SetDays. With Monday and Saturday checked the result is 1 | 32 = 33.
    int weekly = 0;
    for (int i = 0; i < 7; ++i)
        if (m_weekdays.at(i)->isChecked())
            weekly |= 1 << i;
    return weekly;
}

void TClosedDaysFrm::Toggle(const QDate& day)
{
    if (!day.isValid())
        return;
    // QSet::remove reports whether the day was present. Only an absent day is inserted, so each
    // call flips the day between closed and open.
    if (!m_holidays.remove(day))
        m_holidays.insert(day);
    showDays();
}

void TClosedDaysFrm::removeSelected()
{
    // The list allows extended selection, so each selected row's stored date is removed. An empty
    // selection warns and leaves the set untouched.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        Notifier().Warning(u"\r\n请先在列表中选择要删除的日期!\t"_s);
        return;
    }
    for (QListWidgetItem* item : selected)
        m_holidays.remove(item->data(Qt::UserRole).toDate());
    showDays();
}

void TClosedDaysFrm::showDays()
{
    // QSet keeps no order, so the days are copied and sorted to list them ascending.
    QList<QDate> days(m_holidays.begin(), m_holidays.end());
    std::sort(days.begin(), days.end());
    m_list->clear();
    const QStringList names{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"日"_s};
    for (const QDate& day : std::as_const(days)) {
        // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so subtracting one indexes `names`.
        auto* item =
            new QListWidgetItem(u"%1 (周%2)"_s.arg(day.toString(kDayFormat), names.at(day.dayOfWeek() - 1)), m_list);
        item->setData(Qt::UserRole, day);
    }
    m_remove->setEnabled(!days.isEmpty());

    // the calendar shows every closed day in red on pink: the holidays and the weekly closing days
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat closed;
    closed.setForeground(QColor(0xb0, 0x00, 0x00));
    closed.setBackground(QColor(0xff, 0xd6, 0xd6));
    closed.setFontWeight(QFont::Bold);
    const int weekly = Weekly();
    // A weekly closing day gets the closed format for its whole column. Saturday and Sunday (i 5
    // and 6), when open, get only a dark red foreground; other open days get the default format.
    for (int i = 0; i < 7; ++i) {
        QTextCharFormat day = (weekly & (1 << i)) ? closed : QTextCharFormat();
        if (!(weekly & (1 << i)) && i >= 5)
            day.setForeground(QColor(0x80, 0x00, 0x00));
        m_calendar->setWeekdayTextFormat(Qt::DayOfWeek(i + 1), day);
    }
    // Each holiday gets the closed format, including holidays that fall on a weekly closing day.
    for (const QDate& day : std::as_const(days))
        m_calendar->setDateTextFormat(day, closed);
}

bool TClosedDaysFrm::CloseQuery()
{
    // 0x7f is all seven bits, meaning every day of the week is closed.
    if (Weekly() == 0x7f) {
        Notifier().Warning(u"\r\n每周七天都闭馆, 应还日期将无法顺延到开馆日, 请至少留一天开馆!\t"_s);
        m_weekdays.first()->setFocus();
        return false;
    }
    return true;
}
