#include "player/mpd/MpdLink.h"

#include "player/mpd/MpdConnection.h"
#include "player/mpd/MpdStatus.h"

#include <QSocketNotifier>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>
#include <csignal>
#include <mpd/client.h>
#include <poll.h>

namespace player {

// The two connections, opened together when reconnecting.
struct MpdLinks {
    std::unique_ptr<MpdConnection> command;
    std::unique_ptr<MpdConnection> idle;
    QString denied; // the daemon's text, when it refused this client
};

namespace {

constexpr int kRetryMs = 1000;
constexpr auto kIdleMask = mpd_idle(MPD_IDLE_QUEUE | MPD_IDLE_PLAYER | MPD_IDLE_OPTIONS);

std::shared_ptr<MpdLinks> openLinks(unsigned timeoutMs)
{
    auto links = std::make_shared<MpdLinks>();
    try {
        links->command = std::make_unique<MpdConnection>(timeoutMs);
        links->idle = std::make_unique<MpdConnection>(timeoutMs);
    } catch (const std::exception &e) {
        if (dynamic_cast<const MpdDenied *>(&e))
            links->denied = QString::fromUtf8(e.what());
        links->command.reset();
        links->idle.reset();
    }
    return links;
}

bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

} // namespace

MpdLink::MpdLink(unsigned timeoutMs, QObject *parent)
    : QObject(parent), m_timeoutMs(timeoutMs), m_retry(this), m_connecting(this)
{
    // libmpdclient writes without MSG_NOSIGNAL: a daemon gone mid-write must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &MpdLink::reconnect);
    connect(&m_connecting, &QFutureWatcherBase::finished, this, [this] {
        adopt(m_connecting.result());
        emit attempted();
    });
}

MpdLink::~MpdLink() = default;

void MpdLink::open() { adopt(openLinks(m_timeoutMs)); }

void MpdLink::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_retry.stop();
    lose();
}

MpdConnection &MpdLink::roundTrip()
{
    ++m_roundTrips;
    return *m_command;
}

void MpdLink::adopt(std::shared_ptr<MpdLinks> links)
{
    if (!links->denied.isEmpty() && !m_closed)
        tellRefusal(links->denied);
    if (m_closed || m_command || !links->command) {
        if (!m_closed && !m_command)
            m_retry.start();
        return;
    }
    m_command = std::move(links->command);
    m_idle = std::move(links->idle);
    m_localSocket = m_command->isLocal();
    try {
        // Idle first: whatever changes after the session has caught up is reported.
        m_idle->check(mpd_send_idle_mask(m_idle->get(), kIdleMask));
        m_idleNotifier = std::make_unique<QSocketNotifier>(m_idle->fd(), QSocketNotifier::Read);
        connect(m_idleNotifier.get(), &QSocketNotifier::activated, this, &MpdLink::eventsWaiting);
        m_denied = deniedCommand();
        if (m_welcome)
            m_welcome();
    } catch (const MpdRefusal &refusal) { // the daemon refuses this client what it needs
        lose();
        tellRefusal(QString::fromUtf8(refusal.what()));
        return;
    } catch (const std::exception &) { // lost again
        lose();
        return;
    }
    m_refusalTold.clear();
    m_retry.stop();
}

// Said once, not at every attempt to connect: the daemon answers the same until its settings change.
void MpdLink::tellRefusal(const QString &daemonText)
{
    if (daemonText == m_refusalTold)
        return;
    m_refusalTold = daemonText;
    emit refused(QStringLiteral("The Music Player Daemon refuses this program: %1").arg(daemonText));
}

void MpdLink::reconnect()
{
    if (m_closed || m_command || m_connecting.isRunning())
        return;
    const unsigned timeoutMs = m_timeoutMs;
    m_connecting.setFuture(QtConcurrent::run([timeoutMs] { return openLinks(timeoutMs); }));
}

void MpdLink::lose()
{
    if (m_command)
        emit losing();
    m_idleNotifier.reset();
    m_idle.reset();
    m_command.reset();
    if (!m_closed)
        m_retry.start();
}

void MpdLink::renew()
{
    if (m_command && readable(m_command->fd()))
        m_command = std::make_unique<MpdConnection>(m_timeoutMs);
}

bool MpdLink::takeEvent()
{
    if (!m_idle || !readable(m_idle->fd()))
        return false;
    const unsigned events = mpd_recv_idle(m_idle->get(), false);
    if (events == 0)
        m_idle->fail();
    m_idle->check(mpd_send_idle_mask(m_idle->get(), kIdleMask));
    return true;
}

// A daemon that lets this client look but not act (its default_permissions, no password)
// is told to the operator when the first command is given.
QString MpdLink::deniedCommand()
{
    mpd_connection *c = m_command->get();
    ++m_roundTrips;
    m_command->check(mpd_send_disallowed_commands(c));
    QStringList denied;
    while (mpd_pair *pair = mpd_recv_command_pair(c)) {
        denied << QString::fromUtf8(pair->value);
        mpd_return_pair(c, pair);
    }
    m_command->check(mpd_response_finish(c));
    if (denied.contains(QLatin1String("status")))
        MpdStatus::fetch(roundTrip()); // refused: a client that cannot even look is told so in the daemon's words
    for (const char *needed : {"playid", "stop", "addid"})
        if (denied.contains(QLatin1String(needed)))
            return QStringLiteral("The Music Player Daemon gives this program no permission for \"%1\".").arg(needed);
    return {};
}

} // namespace player
