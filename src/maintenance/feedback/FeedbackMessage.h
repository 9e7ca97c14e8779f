#pragma once

#include <QString>

// What the operator fills in on the feedback form.
struct RFeedback
{
    QString Company;
    QString Address;
    QString Zip;
    QString Linkman;
    QString LinkTel;
    QString Email;
    QString Note;
};

namespace FeedbackMessage {

// The text the maker's service reads: one labelled line per contact field, the remarks between two
// lines of dashes. Lines end with "\r\n", the remarks' own line breaks included.
QString Build(const RFeedback& feedback);

// What the form shows for a failed post: the service's answer cut to a readable length, or, when
// no answer came, the network hint with where else to turn.
QString FailureText(const QString& response);
inline constexpr int ShownResponseLength = 300;

} // namespace FeedbackMessage
