#pragma once

#include <thread>

struct mpv_handle;

namespace player {

// Keeps the engine from expanding a folder into its playlist. The engine asks before it opens
// an entry, and a folder is opened as an empty stream instead, which the engine skips as it
// skips any file it cannot play. The answer comes from a thread of its own, so a busy window
// never holds up the next song, and appending an entry needs no look at the file system.
class FolderGuard {
public:
    FolderGuard() = default;
    FolderGuard(const FolderGuard &) = delete;
    FolderGuard &operator=(const FolderGuard &) = delete;
    ~FolderGuard() { join(); }

    // Starts answering the engine; false when it takes no listener.
    bool attach(mpv_handle *engine);
    // Once the engine has been terminated: the listener leaves with it.
    void join();

private:
    static void answer(mpv_handle *listener);

    std::thread m_listener;
};

} // namespace player
