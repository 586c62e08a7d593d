/*
 * Sends each song as one UTF-8 datagram of the rendered line, to the host and port split from the
 * address at construction. A literal IP address is sent to at once; a host name is looked up
 * asynchronously, and the first address found is used.
 */
#include "nowplaying/UdpOutput.h"

#include <QHostInfo>

namespace nowplaying {

std::pair<QString, quint16> UdpOutput::split(const QString &address)
{
    // Splitting at the last colon lets "[::1]:9000" split at the port's colon; "host:5000" gives
    // "host" and 5000.
    const qsizetype colon = address.lastIndexOf(':');
    // No colon, or a colon at the start, leaves the whole text as the host with port 0.
    if (colon <= 0)
        return {address, 0};
    QString host = address.left(colon);
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = address.mid(colon + 1).toUInt(&ok);
    // A port that is not a number, or is above 65535, becomes 0.
    return {host, ok && port <= 65535 ? quint16(port) : quint16(0)};
}

UdpOutput::UdpOutput(const QString &address, const Template &text, QObject *parent)
    : Output(parent), m_address(address), m_text(text)
{
    std::tie(m_host, m_port) = split(address);
}

void UdpOutput::send(const Song &song)
{
    const QByteArray datagram = m_text.render(song.fields(), Escape::Plain).toUtf8();
    if (const QHostAddress literal(m_host); !literal.isNull()) {
        sendTo(literal, datagram);
        return;
    }
    // With this as the context object, a lookup that finishes after the output is gone calls
    // nothing.
    QHostInfo::lookupHost(m_host, this, [this, datagram](const QHostInfo &info) {
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            emit failed(info.errorString());
        else
            sendTo(info.addresses().constFirst(), datagram);
    });
}

void UdpOutput::sendTo(const QHostAddress &host, const QByteArray &datagram)
{
    // Anything less than the whole datagram counts as a failure.
    if (m_socket.writeDatagram(datagram, host, m_port) == datagram.size())
        emit delivered();
    else
        emit failed(m_socket.errorString());
}

} // namespace nowplaying
