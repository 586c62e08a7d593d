/*
 * Starts a private pulseaudio server on a script that loads a unix socket in the test folder and a
 * null sink "air", then waits until pactl can reach it. server() gives the socket address that
 * daemonOutput(), record() and useAsDefault() hand to clients. freeze() and thaw() send SIGSTOP
 * and SIGCONT. The destructor thaws before terminating, so a stopped server can still act on
 * SIGTERM.
 */
#include "PulseSink.h"

#include "Eventually.h"
#include "TestFolder.h"
#include "TiedProcess.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <stdexcept>

namespace {

// A log that cannot be opened gives an empty string, so an error message still gets built.
QString readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace

PulseSink::PulseSink() : m_dir(testFolder("pulse", true))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a folder for PulseAudio");
    const QString d = m_dir.path();
    QFile script(m_dir.filePath("air.pa"));
    if (!script.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write PulseAudio's start-up script");
    // No rewinds: a sink that rewinds mixes the start of a new stream into sound it has already
    // handed to its monitor, and the recording would miss it where a sound card would not.
    script.write(QStringLiteral("load-module module-native-protocol-unix socket=%1/native auth-anonymous=1\n"
                                "load-module module-null-sink sink_name=air rate=44100 channels=2 format=s16le "
                                "norewinds=1\n"
                                "set-default-sink air\n")
                     .arg(d)
                     .toUtf8());
    script.close();

    // Its own home and runtime folder: nothing of a desktop session's server is touched.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Every folder the server would use for its home, state, config or runtime files points into
    // the test folder.
    for (const char *name : {"HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), d);
    // PULSE_SERVER is dropped from what the server inherits, since useAsDefault may have set it in
    // this process.
    env.remove("PULSE_SERVER");
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath("log"));
    tieToThisThread(m_process);
    // -n skips the default start-up script, so only air.pa is loaded. An exit-idle-time of -1
    // keeps the server up while no client plays.
    m_process.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                   "--log-target=stderr", "-F", script.fileName()});
    if (!m_process.waitForStarted(15000))
        throw std::runtime_error("cannot start PulseAudio: " + m_process.errorString().toStdString() +
                                 " (scripts/setup installs pulseaudio)");
    const bool up = eventually(
        [this] {
            // A server that has exited stops the polling at once; the check after the wait tells
            // that case apart from success.
            if (m_process.state() == QProcess::NotRunning)
                return true;
            QProcess info;
            // A successful "pactl info" on the private socket shows the server accepts clients.
            info.start("pactl", {"--server=" + server(), "info"});
            return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
        },
        15000);
    if (!up || m_process.state() == QProcess::NotRunning)
        throw std::runtime_error("PulseAudio did not come up (is pactl installed? scripts/setup installs "
                                 "pulseaudio-utils): " +
                                 readAll(m_dir.filePath("log")).toStdString());
}

PulseSink::~PulseSink()
{
    // A process stopped by freeze() would leave SIGTERM pending; thawing first lets it exit within
    // the 5 s wait.
    thaw();
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void PulseSink::freeze()
{
    if (m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void PulseSink::thaw()
{
    if (m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

// Sets the variable for this process and for any child started after the call.
void PulseSink::useAsDefault() const { qputenv("PULSE_SERVER", server().toUtf8()); }

QString PulseSink::daemonOutput() const
{
    return QStringLiteral("audio_output {\n"
                          "  type \"pulse\"\n"
                          "  name \"air\"\n"
                          "  server \"%1\"\n"
                          "  sink \"air\"\n"
                          "  mixer_type \"none\"\n"
                          "}\n")
        .arg(server());
}

std::unique_ptr<AirRecorder> PulseSink::record() const
{
    // parec reads the sink's monitor in the sink's own format, 16-bit stereo at 44100 Hz. The data
    // is raw, with no header, so 0 is passed.
    return std::make_unique<AirRecorder>("parec",
                                         QStringList{"--server=" + server(), "--device=air.monitor", "--raw",
                                                     "--format=s16le", "--rate=44100", "--channels=2",
                                                     "--latency-msec=5"},
                                         m_dir.filePath("recording.raw"), 0);
}
