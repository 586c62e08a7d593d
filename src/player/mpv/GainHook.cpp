/*
 * Pairs a per-file gain table with an on_load hook answered on its own thread. setGain writes the
 * table under a mutex. For each load, the thread reads the engine's file name and looks up its
 * gain; a finite gain puts a volume filter in front of the attach-time filters as a file-local
 * option. The thread ends at the engine's shutdown event and destroys its client; join waits for
 * it.
 */
#include "player/mpv/GainHook.h"

#include <QMutexLocker>
#include <cmath>
#include <mpv/client.h>

namespace player {

bool GainHook::attach(mpv_handle *engine, const QByteArray &filters)
{
    mpv_handle *listener = mpv_create_client(engine, "tarvika-gain");
    if (!listener)
        return false;
    if (mpv_hook_add(listener, 0, "on_load", 0) < 0) {
        mpv_destroy(listener);
        return false;
    }
    // m_filters is written before the thread starts and only read by it afterwards, so it needs no
    // mutex.
    m_filters = filters;
    m_listener = std::thread(&GainHook::answer, this, listener);
    return true;
}

void GainHook::join()
{
    if (m_listener.joinable())
        m_listener.join();
}

void GainHook::setGain(const QByteArray &file, double db)
{
    QMutexLocker lock(&m_mutex);
    if (std::isfinite(db))
        m_gains.insert(file, db);
    else
        m_gains.remove(file);
}

void GainHook::answer(mpv_handle *listener)
{
    for (;;) {
        const mpv_event *event = mpv_wait_event(listener, -1);
        if (event->event_id == MPV_EVENT_SHUTDOWN)
            break;
        if (event->event_id != MPV_EVENT_HOOK)
            continue;
        if (char *name = mpv_get_property_string(listener, "stream-open-filename")) {
            double db = NAN;
            {
                QMutexLocker lock(&m_mutex);
                // The key is the exact name the engine reports, so setGain has to be called with
                // that same form.
                db = m_gains.value(QByteArray(name), NAN);
            }
            mpv_free(name);
            // Only for this file: the engine forgets file-local options when it ends.
            if (std::isfinite(db)) {
                const QByteArray chain =
                    "@gain:lavfi=[volume=volume=" + QByteArray::number(db, 'f', 2) + "dB:precision=float]," + m_filters;
                mpv_set_property_string(listener, "file-local-options/af", chain.constData());
            }
        }
        // Each hook is continued whether or not a gain applied; otherwise the engine would wait on
        // the load.
        mpv_hook_continue(listener, static_cast<const mpv_event_hook *>(event->data)->id);
    }
    mpv_destroy(listener);
}

} // namespace player
