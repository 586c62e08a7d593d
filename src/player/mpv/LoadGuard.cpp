#include "player/mpv/LoadGuard.h"

#include <mpv/client.h>

namespace player {

namespace {

// A wave file of no samples: it opens, and ends at once at its end, as a song does.
// RIFF/WAVE, PCM, 2 channels, 44,100 Hz, 16 bits, a data chunk of 0 bytes.
constexpr char emptySound[] =
    "hex://524946462400000057415645666d7420100000000100020044ac000010b10200040010006461746100000000";

} // namespace

bool LoadGuard::attach(mpv_handle *engine)
{
    mpv_handle *listener = mpv_create_client(engine, "tarvika-loads");
    if (!listener)
        return false;
    if (mpv_hook_add(listener, 0, "on_load", 0) < 0) {
        mpv_destroy(listener);
        return false;
    }
    m_listener = std::thread(&LoadGuard::answer, this, listener);
    return true;
}

void LoadGuard::join()
{
    if (m_listener.joinable())
        m_listener.join();
}

bool LoadGuard::passedOver(qint64 engineId)
{
    std::lock_guard lock(m_mutex);
    return m_passed.contains(engineId);
}

void LoadGuard::forget(qint64 engineId)
{
    std::lock_guard lock(m_mutex);
    m_passed.remove(engineId);
}

void LoadGuard::answer(mpv_handle *listener)
{
    for (;;) {
        const mpv_event *event = mpv_wait_event(listener, -1);
        if (event->event_id == MPV_EVENT_SHUTDOWN)
            break;
        if (event->event_id != MPV_EVENT_HOOK)
            continue;
        guard(listener);
        mpv_hook_continue(listener, static_cast<const mpv_event_hook *>(event->data)->id);
    }
    mpv_destroy(listener);
}

// Asked on every load, so a file that has become a folder, or gone, since it was appended is caught too.
void LoadGuard::guard(mpv_handle *listener)
{
    char *name = mpv_get_property_string(listener, "stream-open-filename");
    if (!name)
        return;
    const QByteArray file(name);
    mpv_free(name);
    if (!m_refuses(file)) {
        m_opening(listener, file);
        return;
    }
    int64_t position = -1, id = 0;
    mpv_get_property(listener, "playlist-playing-pos", MPV_FORMAT_INT64, &position);
    const QByteArray idName = "playlist/" + QByteArray::number(position) + "/id";
    if (position < 0 || mpv_get_property(listener, idName.constData(), MPV_FORMAT_INT64, &id) < 0)
        return; // not knowing which entry it is, the engine fails it as it would
    {
        std::lock_guard lock(m_mutex);
        m_passed.insert(id);
    }
    mpv_set_property_string(listener, "stream-open-filename", emptySound);
}

} // namespace player
