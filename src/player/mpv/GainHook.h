#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <thread>

struct mpv_handle;

namespace player {

// Gives each file the engine opens its own gain, set as the file's own filter chain before the
// engine reads a sample of it: the gain holds from the first sample to the last, and one set
// while the file waits in the list holds when it starts. Answered from a thread of its own, like
// LoadGuard, so a busy window never holds up the next song.
class GainHook {
public:
    GainHook() = default;
    GainHook(const GainHook &) = delete;
    GainHook &operator=(const GainHook &) = delete;
    ~GainHook() { join(); }

    // Starts answering the engine; `filters`: the chain every file has, which the gain goes in front of.
    bool attach(mpv_handle *engine, const QByteArray &filters);
    // Once the engine has been terminated: the listener leaves with it.
    void join();

    // The gain in dB for the file as the engine names it, from its next start on; NaN: none.
    void setGain(const QByteArray &file, double db);

private:
    void answer(mpv_handle *listener);

    QByteArray m_filters;
    QMutex m_mutex;
    QHash<QByteArray, double> m_gains;
    std::thread m_listener;
};

} // namespace player
