#pragma once

#include <QByteArray>
#include <QSet>
#include <functional>
#include <mutex>
#include <thread>

struct mpv_handle;

namespace player {

// Keeps the engine from opening what it would refuse. The engine asks before it opens an entry,
// and one it cannot play (a folder, which it would expand into its playlist, or a file known to
// fail) is opened as an empty sound instead, which ends at once as a song ends. A failed open
// would make the engine drop what is left of the song before it in the output: its last moments.
// The answer comes from a thread of its own, so a busy window never holds up the next song.
class LoadGuard {
public:
    // Asked from the guard's thread, with the name the engine is about to open.
    using Refuses = std::function<bool(const QByteArray &file)>;
    // Told from the guard's thread of a file the engine opens as it is: its file-local options go here.
    using Opening = std::function<void(mpv_handle *listener, const QByteArray &file)>;

    LoadGuard(Refuses refuses, Opening opening) : m_refuses(std::move(refuses)), m_opening(std::move(opening)) {}
    LoadGuard(const LoadGuard &) = delete;
    LoadGuard &operator=(const LoadGuard &) = delete;
    ~LoadGuard() { join(); }

    // Starts answering the engine; false when it takes no listener.
    bool attach(mpv_handle *engine);
    // Once the engine has been terminated: the listener leaves with it.
    void join();

    // Whether the engine's entry was opened as the empty sound; forget() once it has ended.
    bool passedOver(qint64 engineId);
    void forget(qint64 engineId);

private:
    void answer(mpv_handle *listener);
    void guard(mpv_handle *listener);

    Refuses m_refuses;
    Opening m_opening;
    std::mutex m_mutex;
    QSet<qint64> m_passed;
    std::thread m_listener;
};

} // namespace player
