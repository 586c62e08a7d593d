#pragma once

#include "nowplaying/Output.h"
#include "nowplaying/Template.h"

#include <QUdpSocket>

namespace nowplaying {

// The song on air as one UDP datagram to host:port (an RDS encoder's RadioText, for one): the
// line `text` makes, in UTF-8. A host name is looked up off the window's thread.
class UdpOutput : public Output {
    Q_OBJECT

public:
    UdpOutput(const QString &address, const Template &text, QObject *parent = nullptr);

    void send(const Song &song) override;
    QString name() const override { return m_address; }

    // "host:port", "[v6]:port": the host and the port (0 when there is none).
    static std::pair<QString, quint16> split(const QString &address);

private:
    void sendTo(const QHostAddress &host, const QByteArray &datagram);

    QString m_address;
    Template m_text;
    QString m_host;
    quint16 m_port;
    QUdpSocket m_socket;
};

} // namespace nowplaying
