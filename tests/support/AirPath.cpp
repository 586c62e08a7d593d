#include "AirPath.h"

#include "player/mpd/MpdPlayer.h"
#include "player/mpv/MpvPlayer.h"

AirPath::AirPath(const QString &engine, DaemonOutput output)
{
    if (engine == "mpd") {
        if (output == DaemonOutput::Pulse) {
            m_sink = std::make_unique<PulseSink>();
            m_daemon = std::make_unique<MpdDaemon>(m_sink->daemonOutput());
        } else {
            m_stream = std::make_unique<HttpdStream>();
            m_daemon = std::make_unique<MpdDaemon>(m_stream->config());
        }
        // Given, not left in the environment: the binding reconnects to it after a loss.
        m_player = std::make_unique<player::MpdPlayer>(nullptr,
                                                       player::MpdOptions{.address = {.host = m_daemon->socketPath()}});
    } else {
        m_sink = std::make_unique<PulseSink>();
        m_sink->useAsDefault();
        m_player = std::make_unique<player::MpvPlayer>(nullptr, QStringLiteral("pulse"));
    }
}

AirPath::~AirPath() { m_player.reset(); } // before the sink or the daemon it plays to
