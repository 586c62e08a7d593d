#pragma once

#include "AirRecorder.h"

#include <QTemporaryDir>
#include <memory>

// A Music Player Daemon's httpd output with the wave encoder, at 16-bit stereo 44100 Hz:
// config() is the output's block for mpd.conf, record() reads the stream with curl. The
// daemon serves it only while it plays.
class HttpdStream {
public:
    HttpdStream(); // picks a free port
    QString config() const;
    QString url() const;
    std::unique_ptr<AirRecorder> record() const;

private:
    quint16 m_port = 0;
    QTemporaryDir m_dir;
};
