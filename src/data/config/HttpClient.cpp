/*
 * Sends GET or form POST requests and blocks until the reply, the time-out or an error. Both
 * public calls go through run, which rejects any address that is not http or https with a host,
 * and then through wait, which turns the finished reply into an RHttpResult. EncodeForm builds the
 * percent-encoded body that PostForm sends.
 */
#include "data/config/HttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

RHttpResult wait(QNetworkReply* reply, int timeoutMs)
{
    bool timedOut = false;
    // A reply that has already finished skips the loop and goes straight to the result.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Aborting makes the reply emit finished; the flag records that the abort came from the
        // timer and not from the network.
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            reply->abort();
            loop.quit();
        });
        // A time-out of zero or less starts no timer, so the loop ends only with the reply.
        if (timeoutMs > 0)
            timer.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    RHttpResult result;
    result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.Body = reply->readAll();
    // The time-out is checked before reply->error(), because the abort also sets an error and this
    // keeps the time-out message in its place.
    if (timedOut)
        result.Error = u"等待应答超时 (%1 毫秒)."_s.arg(timeoutMs);
    else if (reply->error() != QNetworkReply::NoError)
        result.Error = reply->errorString();
    else if (result.Status < 200 || result.Status > 299)
        result.Error = u"服务器应答 HTTP %1."_s.arg(result.Status);
    else
        result.Ok = true;
    return result;
}

template<typename Send>
RHttpResult run(const QUrl& url, int timeoutMs, Send send)
{
    // A typed address like "file:///..." must not turn the lookup into a local file read.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty()) {
        RHttpResult result;
        result.Error = u"无效的网络地址: %1"_s.arg(url.toDisplayString(QUrl::RemovePassword));
        return result;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // AlwaysNetwork bypasses the cache, so every call asks the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The reply is a child of the manager and goes with it.
    return wait(send(manager, request), timeoutMs);
}

} // namespace

RHttpResult THttpClient::Get(const QUrl& url, int timeoutMs)
{
    return run(url, timeoutMs,
               [](QNetworkAccessManager& manager, const QNetworkRequest& request) { return manager.get(request); });
}

RHttpResult THttpClient::PostForm(const QUrl& url, const RFormFields& fields, int timeoutMs)
{
    const QByteArray body = EncodeForm(fields);
    // The request is taken by value so the content type can be set on a copy.
    return run(url, timeoutMs, [&body](QNetworkAccessManager& manager, QNetworkRequest request) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded; charset=utf-8"_s);
        return manager.post(request, body);
    });
}

QByteArray THttpClient::EncodeForm(const RFormFields& fields)
{
    QByteArray body;
    // Each pair becomes name=value, and pairs are joined with '&'; for example, ("a","x&y") gives
    // a=x%26y. An empty list gives an empty body.
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Everything but the unreserved characters is percent-encoded, so '&', '=' and '+' in a
        // value arrive as typed.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}
