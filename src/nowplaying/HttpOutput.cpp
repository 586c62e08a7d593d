/*
 * Turns each song into one HTTP request whose URL and optional body are rendered from templates,
 * and reports how it ended through delivered or failed. The constructor decides once whether the
 * body is JSON, and builds the name used in notices. Replies belong to the network manager, and
 * each reply's finished signal leads to finished, which words the result.
 */
#include "nowplaying/HttpOutput.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace nowplaying {

HttpOutput::HttpOutput(const Template &url, const Template &body, int timeoutMs, QObject *parent)
    : Output(parent), m_url(url), m_body(body), m_timeoutMs(timeoutMs)
{
    // Rendered with no fields, so only the literal text decides: a body of {"t":"{title}"} starts
    // with '{' and is sent as JSON.
    const QString shape = body.render({}, Escape::Plain).trimmed();
    m_json = shape.startsWith('{') || shape.startsWith('[');
    // User info and query are removed, so a password or key in the URL never appears in a notice.
    m_name = QUrl(url.render({}, Escape::Url)).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

HttpOutput::~HttpOutput()
{
    // The requests still out end with the network's end, after this output's.
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>())
        reply->disconnect(this);
}

void HttpOutput::send(const Song &song)
{
    const QHash<QString, QString> fields = song.fields();
    // StrictMode refuses malformed text rather than correcting it, and the check below refuses any
    // scheme but http and https.
    QUrl url(m_url.render(fields, Escape::Url), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        emit failed(QStringLiteral("the URL made for this song is not valid: %1").arg(url.errorString()));
        return;
    }
    QNetworkRequest request;
    // Icecast answers 401 and closes: the password goes with the first request.
    if (!url.userName().isEmpty()) {
        // For example, user "src" and password "pw" give "src:pw" in base64; the user info is then
        // cleared so it does not also travel in the URL.
        const QByteArray pair = (url.userName() + ':' + url.password()).toUtf8();
        request.setRawHeader("Authorization", "Basic " + pair.toBase64());
        url.setUserInfo({});
    }
    request.setUrl(url);
    // A reply that stays silent longer than m_timeoutMs is aborted and ends in finished with an
    // error, like any other failure.
    request.setTransferTimeout(m_timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("tarvika"));
    // Redirects are followed, but never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply *reply = nullptr;
    if (m_body.isEmpty()) {
        reply = m_network.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          m_json ? QStringLiteral("application/json")
                                 : QStringLiteral("application/x-www-form-urlencoded"));
        reply = m_network.post(request, m_body.render(fields, m_json ? Escape::Json : Escape::Url).toUtf8());
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void HttpOutput::finished(QNetworkReply *reply)
{
    // deleteLater, because the reply is still emitting finished when this runs.
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError) {
        emit delivered();
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A valid status means the server did answer, even with 4xx or 5xx. Without a status, a cancel
    // or timeout is worded with the timeout in seconds: 5000 ms reads as "5 s".
    if (status.isValid())
        emit failed(QStringLiteral("the server answered %1 %2")
                        .arg(status.toInt())
                        .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    else if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        emit failed(QStringLiteral("no answer within the timeout (%1 s)").arg(m_timeoutMs / 1000.0));
    else
        emit failed(reply->errorString());
}

} // namespace nowplaying
