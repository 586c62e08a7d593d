/*
 * Loopback receivers that tests point the now-playing outputs at. Each one appends what arrives,
 * stamped with ArrivalClock::now(), to a public vector, and then calls arrived(). HttpReceiver
 * buffers each TCP connection until a whole request is in. UdpReceiver keeps each datagram as one
 * entry. Both listen on port 0, so the system picks a free port, which port(), url() and address()
 * report.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// Local receivers for the now-playing outputs, on the loopback: what arrived, and when.
using ArrivalClock = std::chrono::steady_clock;

// An HTTP server that records each request and answers with `status`; one that does not answer
// accepts and then holds the connection, as a hung web server does.
class HttpReceiver : public QObject {
public:
    struct Request {
        QByteArray method, target, body;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        ArrivalClock::time_point at;
    };

    explicit HttpReceiver(int status = 200, bool answers = true) : m_status(status), m_answers(answers)
    {
        // No port is given, so the server takes any free one on 127.0.0.1.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Every pending connection is drained here, because one newConnection signal can stand
            // for several.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }
    std::vector<Request> requests;
    std::function<void()> arrived = [] {}; // after each request is kept

private:
    void read(QTcpSocket *socket)
    {
        // Data for one connection can come over several readyRead signals; it gathers in this
        // buffer until the request is complete.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request r;
        // The header lines are split on '\n' only, and each piece is trimmed, which drops the
        // '\r'.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // With no Content-Length header, length is 0. For "Content-Length: 5", the buffer must
        // hold end + 4 + 5 bytes, where 4 counts the blank-line separator.
        const qsizetype length = r.headers.value("content-length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        r.body = buffer.mid(end + 4, length);
        r.at = ArrivalClock::now();
        // The buffer is dropped once the request is kept, so the next data on this socket starts a
        // new request.
        m_buffers.remove(socket);
        requests.push_back(r);
        // arrived runs before any answer is written, so a callback sees the request while the
        // client is still waiting.
        arrived();
        if (!m_answers)
            return;
        socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(m_status) +
                      " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    int m_status;
    bool m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// A UDP socket that keeps every datagram it receives.
class UdpReceiver : public QObject {
public:
    struct Datagram {
        QByteArray data;
        ArrivalClock::time_point at;
    };

    UdpReceiver()
    {
        m_socket.bind(QHostAddress::LocalHost, 0);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams()) {
                // The buffer is sized from the pending datagram, so each datagram is read whole.
                QByteArray data(qsizetype(m_socket.pendingDatagramSize()), '\0');
                m_socket.readDatagram(data.data(), data.size());
                datagrams.push_back({data, ArrivalClock::now()});
                arrived();
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_socket.localPort()); }
    std::vector<Datagram> datagrams;
    std::function<void()> arrived = [] {}; // after each datagram is kept

private:
    QUdpSocket m_socket;
};
