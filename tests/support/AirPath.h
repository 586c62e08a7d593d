#pragma once

#include "AirRecorder.h"
#include "HttpdStream.h"
#include "MpdDaemon.h"
#include "PulseSink.h"
#include "player/Player.h"

#include <memory>

// A player engine with the path its sound takes to a recording: the embedded engine playing to
// a private PulseAudio sink, or a private daemon streaming through its httpd output, or, to
// hear it start, playing to the sink too.
class AirPath {
public:
    enum class DaemonOutput { Httpd, Pulse };
    explicit AirPath(const QString &engine, DaemonOutput output = DaemonOutput::Httpd); // "mpv" or "mpd"
    ~AirPath();

    player::Player &player() { return *m_player; }
    MpdDaemon *daemon() const { return m_daemon.get(); } // null for the embedded engine
    PulseSink *sink() const { return m_sink.get(); }     // null for the daemon's stream
    // The daemon's httpd stream serves only while it plays: start recording once a song is on air.
    // The sink records from the moment it is asked, silence included.
    std::unique_ptr<AirRecorder> record() const { return m_sink ? m_sink->record() : m_stream->record(); }

private:
    std::unique_ptr<PulseSink> m_sink;
    std::unique_ptr<HttpdStream> m_stream;
    std::unique_ptr<MpdDaemon> m_daemon;
    std::unique_ptr<player::Player> m_player;
};
