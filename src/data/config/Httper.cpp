/*
 * Posts the stored "name=value" lines through THttpClient as a form, and counts only the exact
 * answer "ok" as success.
 */
#include "data/config/Httper.h"

#include "data/config/HttpClient.h"

#include <QUrl>

using namespace Qt::StringLiterals;

void THttper::Add(const QString& name, const QString& value)
{
    m_lines.append(name + u'=' + value);
}

bool THttper::Post(const QString& address)
{
    // The response is cleared first, so a post that returns before sending leaves it empty.
    m_response.clear();
    const QString target = address.isEmpty() ? DefaultAddress : address;
    if (target.isEmpty())
        return false;

    THttpClient::RFormFields fields;
    for (const QString& line : std::as_const(m_lines)) {
        // The split is at the first '=', so "k=a=b" posts the name k with the value a=b.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            fields.append({line, QString()});
        else
            fields.append({line.left(equals), line.mid(equals + 1)});
    }
    const RHttpResult result = THttpClient::PostForm(QUrl(target), fields, m_timeoutMs);
    // The body is kept even when the post fails, so an error page can still be read through
    // Response().
    m_response = QString::fromUtf8(result.Body);
    return result.Ok && m_response == u"ok"_s;
}
