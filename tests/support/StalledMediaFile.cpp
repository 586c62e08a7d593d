/*
 * Writes an edit list naming one http stream on a loopback port whose socket listens but never
 * accepts, so a player opening the file connects and then waits; the destructor closes the socket.
 */
#include "StalledMediaFile.h"

#include <QFile>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

StalledMediaFile::StalledMediaFile(const QString &folder) : m_path(folder + QStringLiteral("/stalled.edl"))
{
    // Listening without ever accepting: the system completes the connection, nobody answers.
    m_server = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, the port is 0, so bind takes any free port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_server < 0 || ::bind(m_server, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        ::listen(m_server, 8) != 0 || ::getsockname(m_server, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        // The constructor is about to throw, so the destructor will not run to close it.
        if (m_server >= 0)
            ::close(m_server);
        throw std::runtime_error("no local server for a stalled media file");
    }
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + m_path.toStdString());
    // getsockname wrote the port the system chose into address, in network byte order.
    file.write(QStringLiteral("# mpv EDL v0\nhttp://127.0.0.1:%1/song.ogg\n").arg(ntohs(address.sin_port)).toUtf8());
}

StalledMediaFile::~StalledMediaFile()
{
    if (m_server >= 0)
        ::close(m_server);
}
