/*
 * Sets up a Music Player Daemon httpd output on a loopback port, and a curl recording of that
 * stream. The constructor picks the port once and makes a test folder. config() and url() both
 * embed that same port, so the mpd.conf block and the address curl reads always agree. record()
 * writes the stream into the folder as stream.wav.
 */
#include "HttpdStream.h"

#include "TestFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Size of the wave encoder's header. It is handed to each recording, where PulseSink's raw
// recording passes 0.
constexpr qsizetype waveHeaderBytes = 44;

// A port no one listens on now; the daemon takes it a moment later.
quint16 freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // sin_port is left 0, so bind gets a port the kernel chooses, and getsockname reads back which
    // one. The socket is then closed so the daemon can bind it.
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw std::runtime_error("no free port for the daemon's stream");
    return ntohs(address.sin_port);
}

} // namespace

HttpdStream::HttpdStream() : m_port(freePort()), m_dir(testFolder("httpd")) {}

QString HttpdStream::config() const
{
    return QStringLiteral("audio_output {\n"
                          "  type \"httpd\"\n"
                          "  name \"air\"\n"
                          "  bind_to_address \"127.0.0.1\"\n"
                          "  port \"%1\"\n"
                          "  encoder \"wave\"\n"
                          "  format \"44100:16:2\"\n"
                          "  tags \"no\"\n"
                          "}\n")
        .arg(m_port);
}

QString HttpdStream::url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

std::unique_ptr<AirRecorder> HttpdStream::record() const
{
    // curl may start before the daemon serves anything; a refused connection is retried up to 50
    // times, with no delay between tries.
    return std::make_unique<AirRecorder>("curl",
                                         QStringList{"--silent", "--show-error", "--no-buffer", "--retry", "50",
                                                     "--retry-delay", "0", "--retry-connrefused", url()},
                                         m_dir.filePath("stream.wav"), waveHeaderBytes);
}
