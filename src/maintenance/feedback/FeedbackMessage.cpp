/*
 * Turns the form's contents into the plain text sent, saved or mailed, and turns a failed post's
 * server response into a message. Both are pure functions with no state.
 */
#include "maintenance/feedback/FeedbackMessage.h"

using namespace Qt::StringLiterals;

namespace FeedbackMessage {

QString Build(const RFeedback& feedback)
{
    // The order matters: first "\r\n" becomes "\n", then a lone "\r" becomes "\n", then every "\n"
    // becomes "\r\n". So "a\rb\r\nc" becomes "a\r\nb\r\nc". Replacing "\r" first would double
    // every existing "\r\n".
    const auto lineBreaks = [](QString text) {
        text.replace(u"\r\n"_s, u"\n"_s);
        text.replace(u'\r', u'\n');
        return text.replace(u"\n"_s, u"\r\n"_s);
    };
    const QString dashes = QString(45, u'-');
    QString message;
    message += u"      Company: "_s + feedback.Company + u"\r\n"_s;
    message += u"      Address: "_s + feedback.Address + u"\r\n"_s;
    message += u"          Zip: "_s + feedback.Zip + u"\r\n"_s;
    message += u"      Linkman: "_s + feedback.Linkman + u"\r\n"_s;
    message += u"      LinkTel: "_s + feedback.LinkTel + u"\r\n"_s;
    message += u"        Email: "_s + feedback.Email + u"\r\n"_s;
    message += u"         Note: \r\n"_s;
    message += dashes + u"\r\n"_s;
    message += lineBreaks(feedback.Note) + u"\r\n"_s;
    message += dashes + u"\r\n"_s;
    return message;
}

QString FailureText(const QString& response)
{
    // The response is trimmed first, so a response of only whitespace counts as no response.
    const QString answer = response.trimmed();
    if (answer.isEmpty())
        return u"对不起,发送失败,请检查网络后重试.\r\n如果仍然不能发送, 可以在“选项设置”中核对在线反馈的提交地址, "
               u"或者与本馆的系统管理员联系."_s;
    // A 350-character answer shows its first 300 characters followed by "..."; a 300-character
    // answer is shown whole.
    QString shown = answer.left(ShownResponseLength);
    if (answer.size() > ShownResponseLength)
        shown += u"..."_s;
    return u"对不起,反馈没有被接受,服务器的回答是:\r\n"_s + shown;
}

} // namespace FeedbackMessage
