/*
 * Wraps one mpv player instance for each open media file. open creates and configures the
 * instance, loads the file, waits through waitOffThread for it to load, then checks the loaded
 * path and reads the duration. The device starts paused, with m_length and m_stopAt both at the
 * full length. play seeks exactly and then unpauses, while m_waiting refuses a second play during
 * its wait. Channel switches and volumes are kept in members and folded into one labelled audio
 * filter that is rebuilt on every change. Times pass to the engine as seconds and come back as
 * rounded milliseconds.
 */
#include "mci/device/MediaDevice.h"

#include "mci/device/WaitOffThread.h"
#include "ui/Numeric.h"

#include <QDeadlineTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <mpv/client.h>
#include <vector>

namespace {

constexpr int seekTimeoutMs = 5000;

// Turns engine seconds into whole milliseconds, rounding halves to even. Values that are not
// finite, are negative, or are above 2.0e6 give empty. Example: 1.2345 s becomes 1234.5, which
// rounds to 1234.
std::optional<qint64> milliseconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 2.0e6)
        return std::nullopt;
    return ui::roundHalfEven(seconds * 1000.0);
}

// Three decimals carry whole milliseconds exactly: 61500 becomes "61.500".
QByteArray seconds(qint64 milliseconds) { return QByteArray::number(milliseconds / 1000.0, 'f', 3); }

} // namespace

std::unique_ptr<MediaDevice> MediaDevice::open(const QString &path, quint64 parentWindow,
                                               const MediaDeviceOptions &options, MciError &error)
{
    // Starts as DeviceFailed so that every early nullptr return reports it, unless a later step
    // sets NotMedia.
    error = MciError::DeviceFailed;
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return nullptr;
    // From here on the device owns the handle, so returning nullptr destroys the engine through
    // the destructor.
    std::unique_ptr<MediaDevice> device(new MediaDevice(mpv));

    // A device plays one file, stays on it after the end, and obeys no configuration, keys or scripts.
    std::vector<std::pair<const char *, QByteArray>> settings{
        {"config", "no"},
        {"terminal", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"load-scripts", "no"},
        {"idle", "yes"},
        {"keep-open", "always"},
        {"pause", "yes"},
        {"audio-display", "no"},
        {"force-window", "no"},
        {"af", device->audioFilter().toUtf8()},
    };
    // A nonzero parent embeds the video in that window through wid.
    if (parentWindow != 0)
        settings.emplace_back("wid", QByteArray::number(parentWindow));
    else
        settings.emplace_back("vid", "no"); // no window of its own for the video
    if (!options.audioOutput.isEmpty())
        settings.emplace_back("ao", options.audioOutput.toUtf8());
    // pcm output writes raw 16-bit stereo samples with no wave header to options.pcmFile.
    if (options.audioOutput == u"pcm")
        settings.insert(settings.end(), {{"ao-pcm-file", QFile::encodeName(options.pcmFile)},
                                         {"ao-pcm-waveheader", "no"},
                                         {"audio-format", "s16"},
                                         {"audio-channels", "stereo"}});
    // Any option the engine rejects aborts the open.
    for (const auto &[name, value] : settings)
        if (mpv_set_option_string(mpv, name, value.constData()) < 0)
            return nullptr;
    // Built-in scripts, absent from some builds of the engine.
    for (const char *name : {"osc", "ytdl", "load-stats-overlay", "load-osd-console", "load-auto-profiles"})
        mpv_set_option_string(mpv, name, "no");
    if (mpv_initialize(mpv) < 0)
        return nullptr;

    const QByteArray file = QFile::encodeName(path);
    const char *load[] = {"loadfile", file.constData(), nullptr};
    if (mpv_command(mpv, load) < 0)
        return nullptr;
    // A slow or network file must not hold up the window while it loads.
    Wait opening = Wait::TimedOut;
    // FILE_LOADED within openTimeoutMs means success. END_FILE or a shutdown first gives Failed,
    // which is NotMedia. A timeout keeps DeviceFailed.
    waitOffThread([&] { opening = device->waitFor(MPV_EVENT_FILE_LOADED, options.openTimeoutMs, MPV_EVENT_END_FILE); });
    switch (opening) {
    case Wait::Seen:
        break;
    case Wait::Failed:
        error = MciError::NotMedia;
        return nullptr;
    case Wait::TimedOut:
        return nullptr;
    }

    // A playlist file would load another file than the one named.
    char *loaded = mpv_get_property_string(mpv, "path");
    // Compares the encoded bytes of the named file with the path the engine reports.
    const bool same = loaded && file == loaded;
    mpv_free(loaded);
    double duration = 0;
    std::optional<qint64> length;
    if (mpv_get_property(mpv, "duration", MPV_FORMAT_DOUBLE, &duration) >= 0)
        length = milliseconds(duration);
    // A file with no usable duration is refused as NotMedia.
    if (!same || !length) {
        error = MciError::NotMedia;
        return nullptr;
    }
    device->m_length = *length;
    device->m_stopAt = *length;
    error = MciError::None;
    return device;
}

// Shuts down and frees the engine instance this device owns.
MediaDevice::~MediaDevice() { mpv_terminate_destroy(m_mpv); }

std::optional<qint64> MediaDevice::length() { return m_length; }

qint64 MediaDevice::position()
{
    // Until the first play, the position is reported as 0 without asking the engine.
    if (!m_played)
        return 0; // opened at its start, whatever time stamp the first sample carries
    int atEnd = 0;
    // At the end of the media, reports m_stopAt, the end set by the last play, rather than the
    // engine's time.
    if (mpv_get_property(m_mpv, "eof-reached", MPV_FORMAT_FLAG, &atEnd) >= 0 && atEnd)
        return m_stopAt;
    double time = 0;
    if (mpv_get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &time) < 0)
        return 0;
    // A failed read gives 0; any other value is clamped to 0..m_length.
    return std::clamp<qint64>(milliseconds(time).value_or(0), 0, m_length);
}

MciError MediaDevice::play(qint64 from, qint64 to)
{
    // A command sent from an event handled while this device waits: only one may read its events.
    if (m_waiting)
        return MciError::DeviceBusy;
    // Old events are discarded so the waits below see only the events caused by this seek.
    drainEvents();
    // A to at or past the length sets end to none, so playback runs to the natural end. Example:
    // with length 10000, to 10000 gives none and to 5000 gives "5.000".
    const QByteArray end = to >= m_length ? QByteArray("none") : seconds(to);
    const QByteArray start = seconds(from);
    const char *seek[] = {"seek", start.constData(), "absolute+exact", nullptr};
    if (mpv_set_property_string(m_mpv, "end", end.constData()) < 0 || mpv_command(m_mpv, seek) < 0)
        return MciError::DeviceFailed;
    // Sound starts once this seek has landed: what was decoded before (with older gains, or the old end) is
    // gone. The restart that ends the opening may still come first; it does not count.
    bool landed = false;
    m_waiting = true;
    // The seek and the playback restart each get up to seekTimeoutMs.
    waitOffThread([&] {
        landed = waitFor(MPV_EVENT_SEEK, seekTimeoutMs) == Wait::Seen &&
                 waitFor(MPV_EVENT_PLAYBACK_RESTART, seekTimeoutMs) == Wait::Seen;
    });
    m_waiting = false;
    if (!landed || mpv_set_property_string(m_mpv, "pause", "no") < 0)
        return MciError::DeviceFailed;
    // The stop point and the played flag change only after the seek has landed and playback has
    // resumed.
    m_stopAt = to;
    m_played = true;
    return MciError::None;
}

MciError MediaDevice::setChannel(MciChannel channel, bool on)
{
    // All sets both sides; Left or Right sets only its own side.
    if (channel != MciChannel::Right)
        m_leftOn = on;
    if (channel != MciChannel::Left)
        m_rightOn = on;
    return applyAudioFilter();
}

MciError MediaDevice::setVolume(MciChannel channel, int volume)
{
    (channel == MciChannel::Left ? m_leftVolume : channel == MciChannel::Right ? m_rightVolume : m_volume) = volume;
    return applyAudioFilter();
}

int MediaDevice::volume(MciChannel channel) const
{
    return channel == MciChannel::Left ? m_leftVolume : channel == MciChannel::Right ? m_rightVolume : m_volume;
}

QString MediaDevice::audioFilter() const
{
    const auto gain = [this](bool on, int volume) {
        // Gain is the channel volume / 1000 times the overall volume / 1000, or 0 when the channel
        // is off. Example: left 500 with overall 800 gives 0.5 × 0.8 = "0.400000".
        return QString::number(on ? volume / 1000.0 * (m_volume / 1000.0) : 0.0, 'f', 6);
    };
    return QStringLiteral("@tarvika:lavfi=[aformat=channel_layouts=stereo,pan=stereo|c0=%1*c0|c1=%2*c1]")
        .arg(gain(m_leftOn, m_leftVolume), gain(m_rightOn, m_rightVolume));
}

MciError MediaDevice::applyAudioFilter()
{
    // Replaces the whole af property with the rebuilt filter, so every gain takes effect at once.
    return mpv_set_property_string(m_mpv, "af", audioFilter().toUtf8().constData()) < 0 ? MciError::DeviceFailed
                                                                                        : MciError::None;
}

MediaDevice::Wait MediaDevice::waitFor(int eventId, int timeoutMs, int failureEventId)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Each call waits at most the remaining time, in seconds. Events that are neither the
        // awaited one nor a failure are dropped, and the loop checks the deadline again.
        const mpv_event *event = mpv_wait_event(m_mpv, deadline.remainingTime() / 1000.0);
        if (event->event_id == eventId)
            return Wait::Seen;
        // A shutdown counts as failure in every wait, whatever failureEventId is.
        if (event->event_id == failureEventId || event->event_id == MPV_EVENT_SHUTDOWN)
            return Wait::Failed;
    }
    return Wait::TimedOut;
}

void MediaDevice::drainEvents()
{
    // A zero timeout returns at once, so this empties the queue and stops at the first
    // MPV_EVENT_NONE.
    while (mpv_wait_event(m_mpv, 0)->event_id != MPV_EVENT_NONE) {
    }
}
