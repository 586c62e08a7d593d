#pragma once

#include "TiedProcess.h"

#include <QDBusConnection>
#include <QProcess>

// A private session bus for one fixture: its own dbus-daemon, and connections to it by name,
// closed with it. The desktop's own bus is never touched.
class SessionBus {
public:
    SessionBus()
    {
        tieToThisThread(m_daemon);
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(30000))
            while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(30000)) {
            }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~SessionBus()
    {
        for (const QString &name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished(30000);
    }
    const QString &address() const { return m_address; }
    QDBusConnection connect(const QString &name)
    {
        m_names << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};
