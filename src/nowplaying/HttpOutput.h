#pragma once

#include "nowplaying/Output.h"
#include "nowplaying/Template.h"

#include <QNetworkAccessManager>
#include <QPointer>

class QNetworkReply;

namespace nowplaying {

// The song on air as an HTTP request: a GET of the URL made from `url`, or with a `body`, a POST of
// it (a JSON body when it starts with { or [, else a form). A user and password in the URL are sent
// at once as basic authentication. A request that is not answered within the timeout, or before
// the next song begins, has failed.
class HttpOutput : public Output {
    Q_OBJECT

public:
    HttpOutput(const Template &url, const Template &body, int timeoutMs, QObject *parent = nullptr);

    void send(const Song &song) override;
    QString name() const override { return m_name; }

private:
    void finished(QNetworkReply *reply);

    Template m_url, m_body;
    bool m_json;
    int m_timeoutMs;
    QString m_name;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_pending;
};

} // namespace nowplaying
