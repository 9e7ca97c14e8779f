#pragma once

#include "app/aFrm.h"

#include <QVariant>

class QPushButton;
class QToolButton;
class TLookupEdit;
class TlwEdit;
class TlwLabel;
struct RReader;

// "读者押金充值": records money a reader pays into the deposit. The reader is picked with "...", the
// amount typed, and "确定" saves the top-up and raises the balance in one step.
class TChargeEditFrm : public TaFrm
{
    Q_OBJECT

public:
    explicit TChargeEditFrm(QWidget* parent = nullptr);
    ~TChargeEditFrm() override;

    // The main window's command: the dialog shown modally; true when a top-up was saved.
    static bool Execute(QWidget* parent = nullptr);

    TLookupEdit* edtReader1() const { return m_reader; }
    QToolButton* Button1() const { return m_pick; }
    TlwEdit* edtCharfund1() const { return m_charfund; }
    TlwLabel* txtReaderFund1() const { return m_deposit; }
    QPushButton* BitBtn1() const { return m_ok; }
    QPushButton* BitBtn2() const { return m_cancel; }

    // The buttons' work.
    void Button1Click(); // the reader's "..."
    void BitBtn1Click(); // 确定

    // The amount typed into `text`: digits typed with the Chinese input method count as well, and a
    // minus sign makes a correction. Null for blank text; `valid` is false when it is no number.
    static QVariant ParseAmount(const QString& text, bool& valid);

private:
    void showReader(const RReader& reader);

    TLookupEdit* m_reader = nullptr;
    QToolButton* m_pick = nullptr;
    TlwLabel* m_code = nullptr;
    TlwLabel* m_sex = nullptr;
    TlwLabel* m_name = nullptr;
    TlwLabel* m_state = nullptr;
    TlwLabel* m_dept = nullptr;
    TlwLabel* m_kind = nullptr;
    TlwLabel* m_deposit = nullptr;
    TlwEdit* m_charfund = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
