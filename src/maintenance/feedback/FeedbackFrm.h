#pragma once

#include "app/ADlgFrm.h"
#include "maintenance/feedback/FeedbackMessage.h"

class QCheckBox;
class QPlainTextEdit;
class TlwEdit;

// "用户反馈表": the operator's remarks and contact details, posted to the feedback address of the
// settings. Without one the message can be saved to a text file or handed to the mail program. A
// post that fails keeps the form open with everything typed, and says why.
class TFeedbackFrm : public TADlgFrm
{
    Q_OBJECT

public:
    explicit TFeedbackFrm(QWidget* parent = nullptr);

    RFeedback Feedback() const;
    QString Message() const { return FeedbackMessage::Build(Feedback()); }

    TlwEdit* edtCompany1() const { return m_company; }
    TlwEdit* edtAddress1() const { return m_address; }
    TlwEdit* edtZip1() const { return m_zip; }
    TlwEdit* edtLinkman1() const { return m_linkman; }
    TlwEdit* edtTel1() const { return m_tel; }
    TlwEdit* edtEmail1() const { return m_email; }
    QPlainTextEdit* memNote1() const { return m_note; }
    QCheckBox* chkFeedback1() const { return m_prompt; }

    // The command "在线反馈": the form, modal.
    static void Execute(QWidget* parent = nullptr);
    // The same at exit: only when there is somewhere to post it.
    static void ExecuteAtExit();

protected:
    // "提交(&S)": true when the message went out (posted, saved or handed to the mail program).
    bool CloseQuery() override;

private:
    bool post(const QString& address);
    bool sendElsewhere();
    void storeSwitch(bool on);

    TlwEdit* m_company = nullptr;
    TlwEdit* m_address = nullptr;
    TlwEdit* m_zip = nullptr;
    TlwEdit* m_linkman = nullptr;
    TlwEdit* m_tel = nullptr;
    TlwEdit* m_email = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QCheckBox* m_prompt = nullptr;
};
