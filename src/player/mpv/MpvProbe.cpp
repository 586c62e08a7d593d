/*
 * Answers whether the engine can open a file with sound, using a private engine instance that
 * plays nothing and reads no configuration. The instance is built by start on the first problem
 * call. problem then clears leftover events, loads the file in place of any other, and waits in
 * short slices until a verdict, the deadline or a cancel. It stops the file before returning. An
 * empty answer covers several cases: sound was found, no answer came, the load command failed, or
 * the probe was cancelled.
 */
#include "player/mpv/MpvProbe.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <mpv/client.h>
#include <utility>
#include <vector>

namespace player {

namespace {

// How long problem waits for a verdict before giving up with an empty answer.
constexpr int answerMs = 3000;
// Longest single wait on events, in seconds, so a cancel takes effect within about this time even
// when the deadline is far off.
constexpr double cancelCheckSeconds = 0.05;

} // namespace

MpvProbe::~MpvProbe()
{
    // Null when start never ran or failed.
    if (m_mpv)
        mpv_terminate_destroy(m_mpv);
}

bool MpvProbe::start()
{
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return false;
    // Options the engine must accept: if any one is refused, the instance is discarded and start
    // fails.
    const std::vector<std::pair<const char *, const char *>> options = {{"config", "no"},
                                                                        {"terminal", "no"},
                                                                        {"idle", "yes"},
                                                                        {"vid", "no"},
                                                                        {"ao", "null"},
                                                                        {"pause", "yes"},
                                                                        {"demuxer", "lavf"},
                                                                        {"audio-display", "no"},
                                                                        {"load-scripts", "no"},
                                                                        {"keep-open", "no"},
                                                                        {"input-default-bindings", "no"}};
    bool ok = true;
    for (const auto &[name, value] : options)
        ok = ok && mpv_set_option_string(mpv, name, value) >= 0;
    // Set without checking the result, so a build that lacks one of these still starts.
    for (const char *name :
         {"osc", "ytdl", "load-stats-overlay", "load-osd-console", "load-auto-profiles", "autoload-files"})
        mpv_set_option_string(mpv, name, "no"); // absent from some builds of the engine
    // On failure m_mpv stays null, so the next problem call tries start again.
    if (!ok || mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return false;
    }
    m_mpv = mpv;
    return true;
}

void MpvProbe::command(const char *name, const char *argument)
{
    const char *args[] = {name, argument, nullptr};
    mpv_command(m_mpv, args);
}

QString MpvProbe::problem(const QByteArray &file)
{
    // Cancelled or no engine: an empty answer, the same as "the engine on air may try".
    if (m_cancelled || (!m_mpv && !start()))
        return {};
    // Events left by the previous probe, such as its stop and end of file, would otherwise be
    // taken as this file's answer.
    while (mpv_wait_event(m_mpv, 0)->event_id != MPV_EVENT_NONE) {
    } // what is left of the file probed before
    const char *load[] = {"loadfile", file.constData(), "replace", nullptr};
    if (mpv_command(m_mpv, load) < 0)
        return {};
    QString why;
    const QDeadlineTimer deadline(answerMs);
    // Leaves on a verdict, on expiry or on cancel; the last two leave why empty.
    for (bool answered = false; !answered && !deadline.hasExpired() && !m_cancelled;) {
        // With 120 ms left it waits min(0.05, 0.12) = 0.05 s; with 20 ms left it waits 0.02 s.
        const mpv_event *event = mpv_wait_event(m_mpv, std::min(cancelCheckSeconds, deadline.remainingTime() / 1000.0));
        if (event->event_id == MPV_EVENT_FILE_LOADED) {
            answered = true;
            char *audio = mpv_get_property_string(m_mpv, "aid");
            // Loaded but with no audio track selected (aid unset or "no") counts as a problem.
            if (!audio || qstrcmp(audio, "no") == 0)
                why = QStringLiteral("there is no sound in it");
            mpv_free(audio);
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            const auto *end = static_cast<const mpv_event_end_file *>(event->data);
            // Any other end reason is not a verdict, and the loop keeps waiting.
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                answered = true;
                why = QString::fromUtf8(mpv_error_string(end->error));
            } else if (end->reason == MPV_END_FILE_REASON_REDIRECT) {
                answered = true;
                why = QStringLiteral("it is a list of other files");
            }
        } else if (event->event_id == MPV_EVENT_SHUTDOWN) {
            break;
        }
    }
    // Leaves the instance idle; the events this causes are drained at the start of the next call.
    command("stop");
    return why;
}

} // namespace player
