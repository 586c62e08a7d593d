/*
 * Opens one libmpdclient connection to the daemon and turns the library's failures into
 * exceptions. A program-wide address, guarded by a mutex, is set by useAddress and read by the
 * one-argument constructor. The constructor connects, sends the password if one is given, and on
 * any error throws MpdDenied for a server error or MpdConnectionLost otherwise. Later calls go
 * through check and fail: a server error the library can clear becomes MpdRefusal and keeps the
 * connection usable; anything else becomes MpdConnectionLost.
 */
#include "player/mpd/MpdConnection.h"

#include <QMutex>
#include <mpd/client.h>
#include <new>
#include <sys/socket.h>

namespace player {

namespace {

QMutex addressLock; // connections are opened on the session's thread and on the pool's
MpdAddress programAddress;

MpdAddress currentAddress()
{
    QMutexLocker lock(&addressLock);
    return programAddress;
}

} // namespace

void MpdConnection::useAddress(const MpdAddress &address)
{
    QMutexLocker lock(&addressLock);
    programAddress = address;
}

MpdConnection::MpdConnection(unsigned timeoutMs) : MpdConnection(currentAddress(), timeoutMs) {}

MpdConnection::MpdConnection(const MpdAddress &address, unsigned timeoutMs)
    : m_connection(mpd_connection_new(address.host.isEmpty() ? nullptr : address.host.toUtf8().constData(),
                                      address.port, timeoutMs))
{
    // libmpdclient returns null here only when it cannot allocate; other failures leave an error
    // on the connection.
    if (!m_connection)
        throw std::bad_alloc();
    // The password is tried only on a good connection; a failed password leaves its error for the
    // test below.
    if (mpd_connection_get_error(m_connection) == MPD_ERROR_SUCCESS && !address.password.isEmpty())
        mpd_run_password(m_connection, address.password.toUtf8().constData());
    if (mpd_connection_get_error(m_connection) != MPD_ERROR_SUCCESS) {
        // The message names at most the host, never the password.
        const std::string message = mpd_connection_get_error_message(m_connection);
        const bool denied = mpd_connection_get_error(m_connection) == MPD_ERROR_SERVER; // the password
        // Freed here because a throwing constructor runs no destructor.
        mpd_connection_free(m_connection);
        if (denied)
            throw MpdDenied(message);
        throw MpdConnectionLost(message);
    }
}

MpdConnection::~MpdConnection() { mpd_connection_free(m_connection); }

int MpdConnection::fd() const { return mpd_connection_get_fd(m_connection); }

bool MpdConnection::isLocal() const
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    // A failing getsockname counts as not local.
    return ::getsockname(fd(), reinterpret_cast<sockaddr *>(&address), &size) == 0 && address.ss_family == AF_UNIX;
}

void MpdConnection::setTimeout(unsigned ms) { mpd_connection_set_timeout(m_connection, ms); }

QString MpdConnection::serverVersion() const
{
    const unsigned *v = mpd_connection_get_server_version(m_connection);
    return QStringLiteral("%1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]);
}

QString MpdConnection::musicDirectory()
{
    QString folder;
    try {
        check(mpd_send_command(m_connection, "config", nullptr));
        // Only the music_directory pair is read; mpd_response_finish consumes the rest. A refusal,
        // as over TCP, yields an empty folder.
        if (mpd_pair *pair = mpd_recv_pair_named(m_connection, "music_directory")) {
            folder = QString::fromUtf8(pair->value);
            mpd_return_pair(m_connection, pair);
        }
        check(mpd_response_finish(m_connection));
    } catch (const MpdRefusal &) {
        return {};
    }
    return folder;
}

void MpdConnection::fail()
{
    const std::string message = mpd_connection_get_error_message(m_connection);
    if (mpd_connection_get_error(m_connection) == MPD_ERROR_SERVER) {
        const int code = mpd_connection_get_server_error(m_connection);
        const int index = int(mpd_connection_get_server_error_location(m_connection));
        // Clearing fails for errors the library cannot recover from, so those fall through to
        // MpdConnectionLost.
        if (mpd_connection_clear_error(m_connection))
            throw MpdRefusal(message, code, index);
    }
    throw MpdConnectionLost(message);
}

} // namespace player
