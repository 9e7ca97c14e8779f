#pragma once

#include "app/aFrm.h"
#include "circulation/fines/FineQuery.h"

#include <functional>

class QPushButton;
class TLookupComboBox;
class TlwEdit;
class TlwLabel;

// "罚款": the pay dialog over one fine. It shows the reader, the item, the loan's dates and the
// amount charged; for a fine still unpaid the operator enters the amount received, the pay type and
// a note, and "确定" hands the payment to the pay callback. A fine already paid is only shown.
class TFineEditFrm : public TaFrm
{
    Q_OBJECT

public:
    // Writes the payment of `fine`; false with the reason in `message` keeps the dialog open.
    using TPayFine = std::function<bool(RFine& fine, QString& message)>;

    TFineEditFrm(const RFine& fine, TPayFine pay, QWidget* parent = nullptr);
    ~TFineEditFrm() override;

    // Shows the dialog modally over `fine`; true when the callback took the payment, which is then
    // in `fine`.
    static bool Execute(RFine& fine, TPayFine pay, QWidget* parent = nullptr);

    const RFine& Fine() const { return m_fine; }
    // A fine with a date has been paid: the dialog only shows it.
    bool ReadOnly() const { return !m_fine.Finedate.isNull(); }

    TlwEdit* edtFinefund1() const { return m_finefund; }
    TLookupComboBox* edtPaytype1() const { return m_paytype; }
    TlwEdit* edtFinenote1() const { return m_finenote; }
    QPushButton* BitBtn1() const { return m_ok; }
    QPushButton* BitBtn2() const { return m_cancel; }

    // 确定
    void BitBtn1Click();

private:
    void showFine();

    RFine m_fine;
    TPayFine m_pay;
    TlwEdit* m_finefund = nullptr;
    TLookupComboBox* m_paytype = nullptr;
    TlwEdit* m_finenote = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
