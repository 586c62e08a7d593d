/*
 * Registers an on_load hook on a separate engine client and answers it from its own thread. For
 * each load the path is checked with stat, and a directory is swapped for an empty memory stream.
 * The thread runs until the engine's shutdown event, then destroys its client; join waits for
 * that.
 */
#include "player/mpv/FolderGuard.h"

#include <mpv/client.h>
#include <sys/stat.h>

namespace player {

bool FolderGuard::attach(mpv_handle *engine)
{
    mpv_handle *listener = mpv_create_client(engine, "tarvika-folders");
    if (!listener)
        return false;
    // If the hook cannot be added, the client is destroyed here, since no thread will take it
    // over.
    if (mpv_hook_add(listener, 0, "on_load", 0) < 0) {
        mpv_destroy(listener);
        return false;
    }
    m_listener = std::thread(&FolderGuard::answer, listener);
    return true;
}

void FolderGuard::join()
{
    if (m_listener.joinable())
        m_listener.join();
}

void FolderGuard::answer(mpv_handle *listener)
{
    for (;;) {
        const mpv_event *event = mpv_wait_event(listener, -1);
        if (event->event_id == MPV_EVENT_SHUTDOWN)
            break;
        if (event->event_id != MPV_EVENT_HOOK)
            continue;
        // Asked on every load, so a file that has become a folder since it was appended is caught too.
        if (char *name = mpv_get_property_string(listener, "stream-open-filename")) {
            struct stat info;
            if (::stat(name, &info) == 0 && S_ISDIR(info.st_mode))
                mpv_set_property_string(listener, "stream-open-filename", "memory://");
            mpv_free(name);
        }
        // Every hook is continued, even when the name cannot be read, so a load never stalls.
        mpv_hook_continue(listener, static_cast<const mpv_event_hook *>(event->data)->id);
    }
    mpv_destroy(listener);
}

} // namespace player
