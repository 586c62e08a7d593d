#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>

struct mpv_handle;

namespace player {

// Opens a file in a silent, paused engine of its own, to learn whether the engine on air can
// play it: that one lets go of its song before it finds out, and then goes on to another.
class MpvProbe {
public:
    MpvProbe() = default;
    ~MpvProbe();
    MpvProbe(const MpvProbe &) = delete;
    MpvProbe &operator=(const MpvProbe &) = delete;

    // Why the engine cannot play the file (as it names it); empty when it opened with sound in
    // it, or when no answer came in time (then the engine on air may try).
    QString problem(const QByteArray &file);
    // From any thread: the probe under way, and every later one, answers at once (with no problem).
    void cancel() { m_cancelled = true; }

private:
    bool start();
    void command(const char *name, const char *argument = nullptr);

    mpv_handle *m_mpv = nullptr;
    std::atomic_bool m_cancelled = false;
};

} // namespace player
