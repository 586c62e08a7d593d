/*
 * Runs a private mpd as a child process and talks to it over a unix socket in its own folder. The
 * constructor writes mpd.conf and calls start(), which launches the daemon and polls until it
 * sends its "OK MPD" greeting. Each command() opens a fresh Link, reads the greeting, sends one
 * line and gathers reply lines up to "OK" or an "ACK" line. values(), fields() and
 * updateDatabase() are built on command(). stop(), kill(), freeze() and thaw() act on the process
 * only while it runs.
 */
#include "MpdDaemon.h"

#include "Eventually.h"
#include "TestFolder.h"
#include "TiedProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 15000;

// A blocking connection to the daemon's socket, closed with this object.
class Link {
public:
    explicit Link(const QString &path) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // At most one byte less than sun_path is copied, so the zero-initialised last byte always
        // ends the path.
        std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
        m_connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~Link()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connected() const { return m_connected; }

    // Reads one line, waiting at most timeoutMs; empty on failure.
    QByteArray readLine(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            // Bytes after the first newline stay in m_buffer for the next call, since one read can
            // bring several lines.
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                return line;
            }
            pollfd p{m_fd, POLLIN, 0};
            // poll waits only for the time left on the deadline. A timeout, a poll error, or read
            // returning 0 because the peer closed all give an empty result.
            if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
                return {};
            char chunk[65536];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffer.append(chunk, n);
        }
    }
    bool write(const QByteArray &data)
    {
        // MSG_NOSIGNAL makes a send to a closed socket fail with an error instead of raising
        // SIGPIPE in the test process. A partial send also counts as failure.
        return ::send(m_fd, data.constData(), data.size(), MSG_NOSIGNAL) == data.size();
    }

private:
    int m_fd;
    bool m_connected = false;
    QByteArray m_buffer;
};

} // namespace

MpdDaemon::MpdDaemon(const QString &extraConfig) : m_dir(testFolder("mpd", true))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a folder for the daemon");
    QDir(m_dir.path()).mkpath("music");
    QDir(m_dir.path()).mkpath("playlists");
    QFile conf(m_dir.filePath("mpd.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the daemon's configuration");
    const QString d = m_dir.path();
    // extraConfig goes after the null output, so it can add a second audio_output, such as
    // HttpdStream::config().
    conf.write(QStringLiteral("music_directory \"%1/music\"\n"
                              "playlist_directory \"%1/playlists\"\n"
                              "db_file \"%1/database\"\n"
                              "log_file \"%1/log\"\n"
                              "bind_to_address \"%1/socket\"\n"
                              "auto_update \"no\"\n"
                              "zeroconf_enabled \"no\"\n"
                              "audio_output {\n"
                              "  type \"null\"\n"
                              "  name \"null\"\n"
                              "  mixer_type \"none\"\n"
                              "}\n")
                   .arg(d)
                   .toUtf8() +
               extraConfig.toUtf8() + '\n');
    conf.close();
    start();
}

MpdDaemon::~MpdDaemon() { stop(); }

void MpdDaemon::start()
{
    if (running())
        return;
    tieToThisThread(m_process);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Output is appended, so the log of every restart by start() is kept in the same file.
    m_process.setStandardOutputFile(m_dir.filePath("output"), QIODevice::Append);
    m_process.start("/usr/bin/mpd", {"--no-daemon", m_dir.filePath("mpd.conf")});
    if (!m_process.waitForStarted(kStartMs))
        throw std::runtime_error("mpd did not start: " + m_process.errorString().toStdString());
    const QDeadlineTimer deadline(kStartMs);
    // Each try uses a new connection. The daemon counts as ready only once its greeting arrives; a
    // process that has already exited ends the wait early.
    while (!deadline.hasExpired()) {
        Link link(socketPath());
        if (link.connected() && link.readLine(1000).startsWith("OK MPD"))
            return;
        if (!running())
            break;
        QThread::msleep(20);
    }
    QFile output(m_dir.filePath("output"));
    output.open(QIODevice::ReadOnly);
    // The process is killed before throwing, so a failed start leaves nothing running. The thrown
    // message carries the daemon's own output.
    m_process.kill();
    m_process.waitForFinished();
    throw std::runtime_error("mpd did not accept connections: " + output.readAll().toStdString());
}

void MpdDaemon::kill()
{
    if (!running())
        return;
    m_process.kill();
    m_process.waitForFinished(kStartMs);
}

void MpdDaemon::stop()
{
    if (!running())
        return;
    // terminate sends SIGTERM for an orderly end; kill follows only if the daemon has not exited
    // within kStartMs.
    m_process.terminate();
    if (!m_process.waitForFinished(kStartMs))
        kill();
}

void MpdDaemon::freeze()
{
    if (running())
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void MpdDaemon::thaw()
{
    if (running())
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

QString MpdDaemon::command(const QString &line) const
{
    Link link(socketPath());
    if (!link.connected() || !link.readLine(kStartMs).startsWith("OK MPD"))
        throw std::runtime_error("cannot reach the daemon");
    if (!link.write(line.toUtf8() + '\n'))
        throw std::runtime_error("cannot write to the daemon");
    QStringList answer;
    // Lines are gathered until "OK", which is dropped, or until an "ACK " line, which is kept as
    // the last line. An empty read, meaning no line within 60 s or a closed connection, throws.
    for (;;) {
        const QByteArray reply = link.readLine(60000);
        if (reply.isEmpty())
            throw std::runtime_error("no answer from the daemon to " + line.toStdString());
        if (reply == "OK")
            break;
        answer << QString::fromUtf8(reply);
        if (reply.startsWith("ACK "))
            break;
    }
    return answer.join('\n');
}

QStringList MpdDaemon::values(const QString &line, const QString &key) const
{
    QStringList found;
    const QString prefix = key + ": ";
    // For key "file", the line "file: a.flac" gives "a.flac". Lines for other keys are skipped.
    for (const QString &answer : command(line).split('\n'))
        if (answer.startsWith(prefix))
            found << answer.mid(prefix.size());
    return found;
}

QMap<QString, QString> MpdDaemon::fields(const QString &line) const
{
    QMap<QString, QString> found;
    for (const QString &answer : command(line).split('\n'))
        found.insert(answer.section(": ", 0, 0), answer.section(": ", 1));
    return found;
}

void MpdDaemon::updateDatabase() const
{
    command("update");
    // "update" only starts the rescan. status is then polled every 10 ms, through eventually,
    // until its answer has no updating_db line or 60 s pass.
    if (!eventually([this] { return !command("status").contains("updating_db:"); }, 60000))
        throw std::runtime_error("the daemon's database update did not end");
}
