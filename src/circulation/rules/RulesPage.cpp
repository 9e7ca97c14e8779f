/*
 * A settings page made of four group boxes of combo and spin boxes, where each combo's index is
 * cast straight to its rule's enum. SetRules writes a RCirculationRules into the widgets and
 * remembers it as m_stored. Rules reads the widgets back into a fresh struct, taking the closed
 * days from m_weekly and m_holidays, which change only through the modal TClosedDaysFrm. Store
 * saves through TCirculationPolicy only when Rules differs from m_stored, and after a successful
 * save that result becomes the new m_stored.
 */
#include "circulation/rules/RulesPage.h"

#include "circulation/rules/ClosedDaysFrm.h"
#include "data/DbError.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The items keep the order given. Rules casts the index to an enum, so this order must match the
// enum's.
QComboBox* choices(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setMinimumWidth(110);
    return box;
}

// The three levels, in this order. Rules casts the index to TRuleCheck, and the enabling lambdas
// in the constructor treat index 0 as not checked.
QComboBox* checkBox(QWidget* parent, const QString& name)
{
    return choices(parent, name, {u"不检查"_s, u"提醒"_s, u"禁止"_s});
}

// Two decimals, from `minimum` up to 99999.99. The deposit floor passes a negative minimum so it
// can go below zero.
QDoubleSpinBox* moneyBox(QWidget* parent, const QString& name, double minimum)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(2);
    box->setRange(minimum, 99999.99);
    box->setSuffix(u" 元"_s);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(100);
    return box;
}

// The range always starts at 0, so a special value text shows in place of 0, as MaxRenewals uses
// it.
QSpinBox* countBox(QWidget* parent, const QString& name, const QString& suffix, int maximum)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, maximum);
    box->setSuffix(suffix);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(100);
    return box;
}

// One line of a group: caption, an optional value box, the setting.
void addLine(QGridLayout* grid, const QString& caption, QWidget* value, QWidget* setting)
{
    // Each call appends a row below those already in the grid.
    const int row = grid->rowCount();
    auto* label = new QLabel(caption, grid->parentWidget());
    // The buddy is the value box when there is one, otherwise the setting.
    label->setBuddy(value ? value : setting);
    grid->addWidget(label, row, 0);
    if (value)
        grid->addWidget(value, row, 1);
    // Column 0 holds the caption, column 1 the value and column 2 the setting. A line without a
    // value leaves column 1 empty, so the settings stay in one column.
    if (setting)
        grid->addWidget(setting, row, 2);
}

QGridLayout* group(QVBoxLayout* layout, QWidget* parent, const QString& title)
{
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // Column 3 holds nothing and takes the spare width, keeping columns 0 to 2 packed on the left.
    grid->setColumnStretch(3, 1);
    // the same column widths in every group, so the settings line up down the page
    grid->setColumnMinimumWidth(0, 150);
    grid->setColumnMinimumWidth(1, 110);
    layout->addWidget(box);
    return grid;
}

} // namespace

TRulesPage::TRulesPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"RulesPage"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    QGridLayout* lending = group(layout, this, u"借出时检查"_s);
    m_limit = checkBox(this, u"cmbLimitCheck1"_s);
    m_state = checkBox(this, u"cmbStateCheck1"_s);
    m_fines = checkBox(this, u"cmbFinesCheck1"_s);
    // The amount above which unpaid fines count. It only matters when m_fines is not at index 0.
    m_finesAbove = moneyBox(this, u"edtFinesAbove1"_s, 0);
    m_overdue = checkBox(this, u"cmbOverdueCheck1"_s);
    addLine(lending, u"超出读者类别的限借本数"_s, nullptr, m_limit);
    addLine(lending, u"读者挂失或停用"_s, nullptr, m_state);
    addLine(lending, u"未交罚款超过"_s, m_finesAbove, m_fines);
    addLine(lending, u"有超期未还的书刊"_s, nullptr, m_overdue);

    QGridLayout* fines = group(layout, this, u"超期罚款"_s);
    m_grace = countBox(this, u"edtGraceDays1"_s, u" 天"_s, 365);
    m_count = choices(this, u"cmbOverdueCount1"_s, {u"按日历天数"_s, u"只计开馆日"_s});
    m_cap = choices(this, u"cmbFineCap1"_s, {u"不设上限"_s, u"书刊价格"_s, u"固定金额"_s});
    m_capAmount = moneyBox(this, u"edtFineCap1"_s, 0);
    m_deposit = checkBox(this, u"cmbDepositCheck1"_s);
    // The negative minimum lets the floor itself be below zero.
    m_depositFloor = moneyBox(this, u"edtDepositFloor1"_s, -99999.99);
    addLine(fines, u"宽限天数 (不罚款)"_s, m_grace, nullptr);
    addLine(fines, u"超期天数"_s, nullptr, m_count);
    addLine(fines, u"每册罚款上限"_s, m_capAmount, m_cap);
    addLine(fines, u"押金付罚款后低于"_s, m_depositFloor, m_deposit);

    QGridLayout* renewals = group(layout, this, u"续借"_s);
    m_overdueRenewal = choices(this, u"cmbOverdueRenewal1"_s, {u"允许"_s, u"先记录罚款"_s, u"禁止"_s});
    m_maxRenewals = countBox(this, u"edtMaxRenewals1"_s, u" 次"_s, 99);
    // With the range starting at 0, the value 0 shows "不限" instead of "0 次".
    m_maxRenewals->setSpecialValueText(u"不限"_s);
    m_renewals = checkBox(this, u"cmbRenewalsCheck1"_s);
    addLine(renewals, u"续借已超期的书刊"_s, nullptr, m_overdueRenewal);
    addLine(renewals, u"每笔借阅最多续借"_s, m_maxRenewals, m_renewals);

    QGridLayout* closed = group(layout, this, u"闭馆日"_s);
    m_closedText = new QLabel(this);
    m_closedText->setObjectName(u"txtClosedDays1"_s);
    m_closedText->setWordWrap(true);
    m_closedButton = new QPushButton(u"闭馆日历..."_s, this);
    m_closedButton->setObjectName(u"btnClosedDays1"_s);
    m_closedButton->setAutoDefault(false);
    // The summary spans columns 0 and 1 and takes the stretch, with the button in column 2.
    closed->addWidget(m_closedText, 0, 0, 1, 2);
    closed->addWidget(m_closedButton, 0, 2);
    closed->setColumnStretch(0, 1);
    auto* note = new QLabel(u"应还日期落在闭馆日时顺延到下一个开馆日."_s, this);
    note->setEnabled(false);
    closed->addWidget(note, 1, 0, 1, 3);
    // The stretch keeps the groups packed at the top of the page.
    layout->addStretch(1);

    // the amount only means something with its choice
    connect(m_cap, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_capAmount->setEnabled(index == int(TFineCap::Amount)); });
    connect(m_fines, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_finesAbove->setEnabled(index != 0); });
    connect(m_deposit, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_depositFloor->setEnabled(index != 0); });
    connect(m_renewals, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_maxRenewals->setEnabled(index != 0); });
    // The button opens the modal editor. Its days come back only through EditClosedDays.
    connect(m_closedButton, &QPushButton::clicked, this, &TRulesPage::EditClosedDays);
    // The defaults of a blank RCirculationRules also become m_stored, so Store on an untouched
    // page saves nothing.
    SetRules(RCirculationRules());
}

void TRulesPage::SetRules(const RCirculationRules& rules)
{
    // m_stored is the baseline Store compares against.
    m_stored = rules;
    m_limit->setCurrentIndex(int(rules.LimitCheck));
    m_state->setCurrentIndex(int(rules.StateCheck));
    m_fines->setCurrentIndex(int(rules.FinesCheck));
    m_finesAbove->setValue(rules.FinesAbove);
    m_overdue->setCurrentIndex(int(rules.OverdueCheck));
    m_deposit->setCurrentIndex(int(rules.DepositCheck));
    m_depositFloor->setValue(rules.DepositFloor);
    m_overdueRenewal->setCurrentIndex(int(rules.OverdueRenewal));
    m_renewals->setCurrentIndex(int(rules.RenewalsCheck));
    m_maxRenewals->setValue(rules.MaxRenewals);
    m_cap->setCurrentIndex(int(rules.FineCap));
    m_capAmount->setValue(rules.FineCapAmount);
    // QComboBox emits currentIndexChanged only when the index actually changes. The enabling is
    // therefore set here directly, since the lambdas may not fire.
    m_capAmount->setEnabled(rules.FineCap == TFineCap::Amount);
    m_finesAbove->setEnabled(rules.FinesCheck != TRuleCheck::Off);
    m_depositFloor->setEnabled(rules.DepositCheck != TRuleCheck::Off);
    m_maxRenewals->setEnabled(rules.RenewalsCheck != TRuleCheck::Off);
    m_grace->setValue(rules.GraceDays);
    m_count->setCurrentIndex(int(rules.OverdueCount));
    // The closed days live in members rather than widgets, and showClosedDays writes only their
    // summary.
    m_weekly = rules.WeeklyClosed;
    m_holidays = rules.ClosedDays;
    showClosedDays();
}

RCirculationRules TRulesPage::Rules() const
{
    RCirculationRules rules;
    // Each index is cast back to its enum by position, the inverse of the casts in SetRules.
    rules.LimitCheck = TRuleCheck(m_limit->currentIndex());
    rules.StateCheck = TRuleCheck(m_state->currentIndex());
    rules.FinesCheck = TRuleCheck(m_fines->currentIndex());
    rules.FinesAbove = m_finesAbove->value();
    rules.OverdueCheck = TRuleCheck(m_overdue->currentIndex());
    rules.DepositCheck = TRuleCheck(m_deposit->currentIndex());
    rules.DepositFloor = m_depositFloor->value();
    rules.OverdueRenewal = TOverdueRenewal(m_overdueRenewal->currentIndex());
    rules.RenewalsCheck = TRuleCheck(m_renewals->currentIndex());
    rules.MaxRenewals = m_maxRenewals->value();
    rules.FineCap = TFineCap(m_cap->currentIndex());
    rules.FineCapAmount = m_capAmount->value();
    rules.GraceDays = m_grace->value();
    rules.OverdueCount = TOverdueCount(m_count->currentIndex());
    // The closed days come from the members last set by SetRules or EditClosedDays.
    rules.WeeklyClosed = m_weekly;
    rules.ClosedDays = m_holidays;
    return rules;
}

bool TRulesPage::Store(QString& error) const
{
    const RCirculationRules rules = Rules();
    // an untouched page leaves the database as it was
    if (rules == m_stored)
        return true;
    // Only EDatabaseError is caught, turning into false plus its message; m_stored then keeps its
    // old value, so the next Store tries again. m_stored is mutable so this const method can
    // record the saved rules, and a repeated Store with no changes returns true at once.
    try {
        TCirculationPolicy::Save(rules);
        m_stored = rules;
        return true;
    } catch (const EDatabaseError& failure) {
        error = failure.Message();
        return false;
    }
}

void TRulesPage::EditClosedDays()
{
    // The dialog is a stack object, run modally with exec, and receives copies of the current
    // days.
    TClosedDaysFrm dialog(this);
    dialog.SetDays(m_weekly, m_holidays);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only an accepted dialog replaces the days. Cancel keeps m_weekly and m_holidays as they
    // were.
    m_weekly = dialog.Weekly();
    m_holidays = dialog.Holidays();
    showClosedDays();
}

void TRulesPage::showClosedDays()
{
    const QStringList names{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};
    QStringList weekly;
    // For example, mask 0x41 with three holidays shows "每周闭馆: 周一、周日; 节假日 3 天", and mask 0 shows
    // "无".
    for (int i = 0; i < 7; ++i)
        if (m_weekly & (1 << i))
            weekly.append(names.at(i));
    m_closedText->setText(
        u"每周闭馆: %1; 节假日 %2 天"_s.arg(weekly.isEmpty() ? u"无"_s : weekly.join(u'、')).arg(m_holidays.size()));
}
