#pragma once

#include "mci/device/MciDevice.h"
#include "mci/device/MediaDeviceOptions.h"

#include <memory>

struct mpv_handle;

// A media device backed by its own libmpv player, opened paused. Its left and
// right gains, channel switches and overall volume form one audio filter, so
// they shape the sound that reaches the output.
class MediaDevice : public MciDevice {
public:
    // Loads the file and waits until it is ready to play; nullptr and the error when it is not.
    // Its waits, and those of play, run off the calling thread, whose events go on meanwhile.
    static std::unique_ptr<MediaDevice> open(const QString &path, quint64 parentWindow,
                                             const MediaDeviceOptions &options, MciError &error);
    ~MediaDevice() override;

    std::optional<qint64> length() override;
    qint64 position() override;
    MciError play(qint64 from, qint64 to) override;
    MciError setChannel(MciChannel channel, bool on) override;
    MciError setVolume(MciChannel channel, int volume) override;
    int volume(MciChannel channel) const override;

private:
    enum class Wait { Seen, Failed, TimedOut };

    explicit MediaDevice(mpv_handle *mpv) : m_mpv(mpv) {}
    QString audioFilter() const;
    MciError applyAudioFilter();
    Wait waitFor(int eventId, int timeoutMs, int failureEventId = -1);
    void drainEvents();

    mpv_handle *m_mpv;
    qint64 m_length = 0;
    qint64 m_stopAt = 0;
    bool m_played = false;
    bool m_waiting = false; // a play waits for its seek off the calling thread
    bool m_leftOn = true;
    bool m_rightOn = true;
    int m_leftVolume = 1000;
    int m_rightVolume = 1000;
    int m_volume = 1000;
};
