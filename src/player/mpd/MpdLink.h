#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace player {

class MpdConnection;
struct MpdLinks;

// The binding's two connections to the daemon: one carries the commands, the other
// idles on player, queue and option events, so song changes need no polling. A lost
// daemon is looked for again every second, in the background; a daemon that refuses
// this client (a password, a permission it needs) is told once, in its own words,
// until it has been found again.
class MpdLink : public QObject {
    Q_OBJECT

public:
    explicit MpdLink(unsigned timeoutMs, QObject *parent = nullptr);
    ~MpdLink() override;

    // Connects at once, waiting at most the timeout.
    void open();
    // Drops both connections, for good.
    void close();
    // The connections failed: drops them and looks for the daemon again.
    void lose();
    bool connected() const { return m_command != nullptr; }
    bool closed() const { return m_closed; }
    unsigned timeoutMs() const { return m_timeoutMs; }

    // The command connection; only while connected.
    MpdConnection &command() { return *m_command; }
    // The command connection, for a command list that is one more round trip.
    MpdConnection &roundTrip();
    quint64 roundTrips() const { return m_roundTrips; }
    bool isLocal() const { return m_localSocket; }
    // Why commands would be refused (a permission the daemon does not give), when they would.
    QString denied() const { return m_denied; }

    // Opens the command connection again when the daemon closed it: it does so after
    // connection_timeout (60 s by default) without a command; only idling clients are spared.
    void renew();
    // Reads one event the idle connection holds and idles again; false when none is waiting.
    bool takeEvent();

    // Runs when both connections are open and idling, before the link counts as found:
    // the session catches up with the daemon. What it throws gives the connections up.
    void setWelcome(std::function<void()> welcome) { m_welcome = std::move(welcome); }

signals:
    // The connections are about to go: what was known through them is to be forgotten.
    void losing();
    // An attempt to connect in the background ended, found or not.
    void attempted();
    // The idle connection has events to read.
    void eventsWaiting();
    // The daemon refuses this client; said once until it is found again.
    void refused(const QString &message);

private:
    void adopt(std::shared_ptr<MpdLinks> links);
    void reconnect();
    void tellRefusal(const QString &daemonText);
    QString deniedCommand();

    const unsigned m_timeoutMs;
    std::unique_ptr<MpdConnection> m_command;
    std::unique_ptr<MpdConnection> m_idle;
    std::unique_ptr<QSocketNotifier> m_idleNotifier;
    std::function<void()> m_welcome;
    bool m_localSocket = false;
    QString m_denied;
    QString m_refusalTold;
    QTimer m_retry; // children, so that they move to the link's thread with it
    QFutureWatcher<std::shared_ptr<MpdLinks>> m_connecting;
    bool m_closed = false;
    quint64 m_roundTrips = 0;
};

} // namespace player
