#pragma once

#include "circulation/rules/CirculationPolicy.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The page "借阅规则" of the system settings: every circulation rule with its setting, and the
// closed days behind the button "闭馆日历...". It shows and returns rules; storing them is Store's.
class TRulesPage : public QWidget
{
    Q_OBJECT

public:
    explicit TRulesPage(QWidget* parent = nullptr);

    void SetRules(const RCirculationRules& rules);
    RCirculationRules Rules() const;
    // Stores the rules shown when they differ from the ones given to SetRules or stored last; on
    // failure `error` holds the database's text.
    bool Store(QString& error) const;

    QComboBox* LimitCheck() const { return m_limit; }
    QComboBox* StateCheck() const { return m_state; }
    QComboBox* FinesCheck() const { return m_fines; }
    QDoubleSpinBox* FinesAbove() const { return m_finesAbove; }
    QComboBox* OverdueCheck() const { return m_overdue; }
    QComboBox* DepositCheck() const { return m_deposit; }
    QDoubleSpinBox* DepositFloor() const { return m_depositFloor; }
    QComboBox* OverdueRenewal() const { return m_overdueRenewal; }
    QComboBox* RenewalsCheck() const { return m_renewals; }
    QSpinBox* MaxRenewals() const { return m_maxRenewals; }
    QComboBox* FineCap() const { return m_cap; }
    QDoubleSpinBox* FineCapAmount() const { return m_capAmount; }
    QSpinBox* GraceDays() const { return m_grace; }
    QComboBox* OverdueCount() const { return m_count; }
    QPushButton* ClosedDaysButton() const { return m_closedButton; }

    // "闭馆日历...": the calendar editor, modal; its days are kept when it closes with OK.
    void EditClosedDays();

private:
    void showClosedDays();

    QComboBox* m_limit = nullptr;
    QComboBox* m_state = nullptr;
    QComboBox* m_fines = nullptr;
    QDoubleSpinBox* m_finesAbove = nullptr;
    QComboBox* m_overdue = nullptr;
    QComboBox* m_deposit = nullptr;
    QDoubleSpinBox* m_depositFloor = nullptr;
    QComboBox* m_overdueRenewal = nullptr;
    QComboBox* m_renewals = nullptr;
    QSpinBox* m_maxRenewals = nullptr;
    QComboBox* m_cap = nullptr;
    QDoubleSpinBox* m_capAmount = nullptr;
    QSpinBox* m_grace = nullptr;
    QComboBox* m_count = nullptr;
    QLabel* m_closedText = nullptr;
    QPushButton* m_closedButton = nullptr;
    mutable RCirculationRules m_stored;
    int m_weekly = 0;
    QSet<QDate> m_holidays;
};
