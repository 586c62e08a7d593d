#pragma once

#include "watch/WaveLevel.h"

#include <QThread>
#include <QUrl>
#include <atomic>

class QNetworkAccessManager;
class QTimer;

namespace watch {

// The level of what a player streams: a wave stream over HTTP (the daemon's httpd output with
// the wave encoder), read on a thread of its own and asked for again while it is not served
// (the daemon serves it only while it plays). The UI thread only reads the newest figure.
class StreamLevel {
public:
    explicit StreamLevel(const QUrl &url);
    ~StreamLevel();
    StreamLevel(const StreamLevel &) = delete;
    StreamLevel &operator=(const StreamLevel &) = delete;

    const QUrl &url() const { return m_url; }
    // The peak of the newest tenth of a second heard, in dBFS; NaN while nothing was heard for a
    // second (the stream not served, hung, or no wave).
    double levelDb() const;

private:
    // On the stream's thread.
    void begin();
    void ask();

    const QUrl m_url;
    QThread m_thread;
    QObject *m_context; // lives on m_thread, the parent of what does
    QNetworkAccessManager *m_manager = nullptr;
    QTimer *m_again = nullptr;
    WaveLevel m_wave;
    std::atomic<double> m_level{0};
    std::atomic<qint64> m_heardAt{-1}; // steady ms; -1: never
};

} // namespace watch
