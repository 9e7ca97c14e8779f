/*
 * Collects the operator's remarks and contact details and sends them as one text message. Five of
 * the six contact fields start from the Company record, and the e-mail field starts empty. On
 * submit, CloseQuery requires a note and reads the feedback address fresh from KeyValues. It
 * either posts the text built by FeedbackMessage::Build through THttper, or offers to save the
 * text to a file or hand it to the mail program. The "show at exit" check box writes each change
 * straight to KeyValues and springs back when the write fails.
 */
#include "maintenance/feedback/FeedbackFrm.h"

#include "app/DialogOwner.h"
#include "app/MessageHelpers.h"
#include "app/controls/LwEdit.h"
#include "data/DbError.h"
#include "data/config/Httper.h"
#include "grids/export/Desktop.h"
#include "project/Company.h"
#include "project/KeyValue2.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The wait cursor for the post, back to normal however it ends.
struct TWaitCursor
{
    // A scoped object, so the cursor is restored even when Post throws.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFeedbackFrm::TFeedbackFrm(QWidget* parent) : TADlgFrm(parent)
{
    setObjectName(u"FeedbackFrm"_s);
    setWindowTitle(u"用户反馈表"_s);
    OkBtn1()->setText(u"提交(&S)"_s);

    auto* thanks = new QLabel(u"感谢您使用本系统! 为了把它做得更好, 我们很想听听您的意见, 例如:\n"
                              u"  1. 您在使用中遇到的问题或错误;\n"
                              u"  2. 您觉得不方便、不顺手的操作;\n"
                              u"  3. 您希望增加的功能;\n"
                              u"  4. 对报表和打印的意见;\n"
                              u"  5. 对帮助文件的意见;\n"
                              u"  6. 其他任何建议."_s,
                              Body());
    thanks->setObjectName(u"lblThanks1"_s);

    auto* contact = new QGroupBox(u"请留下您的联系方式(不是必须)"_s, Body());
    auto* grid = new QGridLayout(contact);
    // Each caption is paired with the address of its member, so the loop below can assign
    // m_company and the other fields as it creates them; names must stay in the same order.
    const QList<std::pair<QString, TlwEdit**>> fields{
        {u"用户名称："_s, &m_company}, {u"通信地址："_s, &m_address}, {u"邮政编码："_s, &m_zip},
        {u"联系人："_s, &m_linkman},   {u"联系电话："_s, &m_tel},     {u"E-mail："_s, &m_email},
    };
    const QStringList names{u"edtCompany1"_s, u"edtAddress1"_s, u"edtZip1"_s,
                            u"edtLinkman1"_s, u"edtTel1"_s,     u"edtEmail1"_s};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        auto* edit = new TlwEdit(contact);
        edit->setObjectName(names.at(i));
        *fields.at(i).second = edit;
        auto* label = new QLabel(fields.at(i).first, contact);
        label->setBuddy(edit);
        // two fields a row: name and address are wide, the rest pair up
        const int row = int(i < 2 ? i : 2 + (i - 2) / 2);
        const int column = int(i < 2 ? 0 : ((i - 2) % 2) * 2);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1, 1, i < 2 ? 3 : 1);
    }
    // Only the edit columns, 1 and 3, take the extra width; the label columns stay at their
    // natural size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* noteLabel = new QLabel(u"您的意见和建议："_s, Body());
    m_note = new QPlainTextEdit(Body());
    m_note->setObjectName(u"memNote1"_s);
    m_note->setTabChangesFocus(true);
    m_note->setMinimumSize(480, 140);
    noteLabel->setBuddy(m_note);
    m_prompt = new QCheckBox(u"退出系统时请显示此反馈表单"_s, Body());
    m_prompt->setObjectName(u"chkFeedback1"_s);

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(thanks);
    layout->addWidget(contact);
    layout->addWidget(noteLabel);
    layout->addWidget(m_note, 1);
    layout->addWidget(m_prompt);

    const TCompany& company = Company();
    m_company->setText(company.CompanyName);
    m_address->setText(company.Address);
    m_zip->setText(company.Zip);
    m_linkman->setText(company.Manager);
    m_tel->setText(company.Tel);
    // When the read fails the box stays unchecked. An EAbort is swallowed without a message.
    try {
        m_prompt->setChecked(KeyValues().FeedbackPrompt());
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
    } catch (const EAbort&) {
    }
    // Connected only after the stored value is loaded, so loading it does not write it straight
    // back.
    connect(m_prompt, &QCheckBox::toggled, this, &TFeedbackFrm::storeSwitch);
}

RFeedback TFeedbackFrm::Feedback() const
{
    RFeedback feedback;
    feedback.Company = m_company->text();
    feedback.Address = m_address->text();
    feedback.Zip = m_zip->text();
    feedback.Linkman = m_linkman->text();
    feedback.LinkTel = m_tel->text();
    feedback.Email = m_email->text();
    feedback.Note = m_note->toPlainText();
    return feedback;
}

bool TFeedbackFrm::CloseQuery()
{
    // A note of only spaces or line breaks counts as empty; focus goes to the note so the operator
    // can type at once.
    if (m_note->toPlainText().trimmed().isEmpty()) {
        InfoBox(u"请先写下您的意见和建议."_s);
        m_note->setFocus();
        return false;
    }
    QString address;
    try {
        // Read on every submit, so an address changed in the settings takes effect without
        // reopening the form; a failed read keeps the form open.
        address = KeyValues().FeedbackAddress();
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
        return false;
    } catch (const EAbort&) {
        return false;
    }
    // With no address the form can still finish through a file or the mail program; sendElsewhere
    // decides whether it closes.
    return address.isEmpty() ? sendElsewhere() : post(address);
}

bool TFeedbackFrm::post(const QString& address)
{
    THttper httper;
    // The whole message travels as the single form field "Data".
    httper.Add(u"Data"_s, Message());
    bool posted = false;
    {
        // Scoped so the cursor is back to normal before any message box appears.
        const TWaitCursor wait;
        posted = httper.Post(address);
    }
    if (posted) {
        InfoBox(u":) 反馈成功！谢谢您的支持！"_s);
        return true;
    }
    // the form stays open with everything typed, to try again or to cancel
    InfoBox(FeedbackMessage::FailureText(httper.Response()));
    return false;
}

bool TFeedbackFrm::sendElsewhere()
{
    QMessageBox box(QMessageBox::Question, u"提示"_s,
                    u"\n尚未设置在线反馈的提交地址(见“选项设置”), 反馈不能直接发送.\n"
                    u"您可以把反馈内容保存为文本文件, 或者用本机的邮件程序发送.\t"_s,
                    QMessageBox::NoButton, DialogOwner::Current(this));
    box.setObjectName(u"FeedbackChoiceBox"_s);
    QPushButton* save = box.addButton(u"保存为文件..."_s, QMessageBox::AcceptRole);
    save->setObjectName(u"btnSave1"_s);
    QPushButton* mail = box.addButton(u"用邮件发送..."_s, QMessageBox::AcceptRole);
    mail->setObjectName(u"btnMail1"_s);
    QPushButton* cancel = box.addButton(u"取消"_s, QMessageBox::RejectRole);
    cancel->setObjectName(u"btnCancel1"_s);
    box.setDefaultButton(save);
    // Closing the box without a choice, or pressing 取消, matches neither button below and ends at
    // the final return false.
    box.exec();

    if (box.clickedButton() == save) {
        const QString path =
            TDesktop::SaveFileName(this, u"保存反馈内容"_s, u"文本文件(*.txt)|*.txt"_s, u"txt"_s, u"反馈.txt"_s);
        // An empty path means the save dialog was cancelled, and the form stays open.
        if (path.isEmpty())
            return false;
        QFile file(path);
        // The checks short-circuit: open, then write (which returns -1 on error), then flush. The
        // file holds the UTF-8 message with its "\r\n" line ends.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Message().toUtf8()) < 0 ||
            !file.flush()) {
            InfoBox(u"文件 %1 保存失败: %2"_s.arg(path, file.errorString()));
            return false;
        }
        InfoBox(u"反馈内容已保存到文件 %1."_s.arg(path));
        return true;
    }
    if (box.clickedButton() == mail) {
        // The mailto link has no recipient. The subject and body are percent-encoded so line
        // breaks and Chinese text survive inside the URL.
        const QUrl url = QUrl::fromEncoded("mailto:?subject=" + QUrl::toPercentEncoding(u"用户反馈"_s) +
                                           "&body=" + QUrl::toPercentEncoding(Message()));
        // True means the mail program was started with the text, not that the mail was sent.
        if (!QDesktopServices::openUrl(url)) {
            InfoBox(u"没有找到可用的邮件程序, 请把反馈内容保存为文件后再发送."_s);
            return false;
        }
        return true;
    }
    return false;
}

void TFeedbackFrm::storeSwitch(bool on)
{
    // stored stays false on an exception, so a throw and a refused write are both undone the same
    // way.
    bool stored = false;
    try {
        stored = KeyValues().SetFeedbackPrompt(on);
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
    } catch (const EAbort&) {
    }
    if (!stored) {
        // Signals are blocked so that undoing the tick does not call storeSwitch again and write
        // the opposite value.
        const QSignalBlocker blocker(m_prompt);
        m_prompt->setChecked(!on);
    }
}

void TFeedbackFrm::Execute(QWidget* parent)
{
    TFeedbackFrm form(parent);
    // The result is not needed, since the form reports success or failure itself.
    form.exec();
}

void TFeedbackFrm::ExecuteAtExit()
{
    // Without an address the form could only save a file or start the mail program: not something to
    // put in the way of someone closing the program.
    if (KeyValues().FeedbackAddress().isEmpty())
        return;
    // Shown with no parent window.
    Execute(nullptr);
}
