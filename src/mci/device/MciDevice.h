#pragma once

#include "mci/device/MciCommand.h"
#include "mci/device/MciError.h"

#include <optional>

// One open media item. Times are in frames: one frame is one millisecond of the media.
class MciDevice {
public:
    virtual ~MciDevice() = default;

    // The length of the media; empty when the device cannot tell.
    virtual std::optional<qint64> length() = 0;
    // Where playback stands, 0..length.
    virtual qint64 position() = 0;
    // Plays from..to and stops there; returns without waiting for the end.
    virtual MciError play(qint64 from, qint64 to) = 0;
    virtual MciError setChannel(MciChannel channel, bool on) = 0;
    // volume in tenths of a percent, 0..1000; All is the overall volume.
    virtual MciError setVolume(MciChannel channel, int volume) = 0;
    virtual int volume(MciChannel channel) const = 0;
};
