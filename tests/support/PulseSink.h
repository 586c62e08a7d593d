#pragma once

#include "AirRecorder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <memory>

// A private PulseAudio server with one null sink, "air", at 16-bit stereo 44100 Hz: what a
// client plays to it can be recorded from its monitor, sample for sample, at the pace of a real
// sound card. Its socket is in its own folder; clients find it through server(), or through
// PULSE_SERVER, which useAsDefault() sets for this process. Stopped by the destructor, and
// killed with the thread that started it.
class PulseSink {
public:
    PulseSink(); // throws, saying why, when the server cannot start
    ~PulseSink();
    PulseSink(const PulseSink &) = delete;
    PulseSink &operator=(const PulseSink &) = delete;

    QString server() const { return "unix:" + m_dir.filePath("native"); }
    void useAsDefault() const;
    // The sink as an audio output block for a Music Player Daemon's mpd.conf.
    QString daemonOutput() const;

    // Stops the server answering, as a hung sound server, and lets it go on.
    void freeze();
    void thaw();

    // Starts recording the sink; the recording holds what was played from then on.
    std::unique_ptr<AirRecorder> record() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};
