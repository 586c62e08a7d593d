#pragma once

#include "nowplaying/Output.h"
#include "nowplaying/Template.h"

#include <QNetworkAccessManager>

class QNetworkReply;

namespace nowplaying {

// The song on air as an HTTP request: a GET of the URL made from `url`, or with a `body`, a POST of
// it (a JSON body when it starts with { or [, else a form). A user and password in the URL are sent
// at once as basic authentication. A request not answered within the timeout has failed; a
// receiver that hangs holds up no other output and no later song.
class HttpOutput : public Output {
    Q_OBJECT

public:
    HttpOutput(const Template &url, const Template &body, int timeoutMs, QObject *parent = nullptr);
    ~HttpOutput() override;

    void send(const Song &song) override;
    QString name() const override { return m_name; }

private:
    void finished(QNetworkReply *reply);

    Template m_url, m_body;
    bool m_json;
    int m_timeoutMs;
    QString m_name;
    QNetworkAccessManager m_network;
};

} // namespace nowplaying
