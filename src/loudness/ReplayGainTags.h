#pragma once

#include "loudness/Measurement.h"

#include <QString>

namespace loudness {

// A song's ReplayGain 2.0 track values: the gain that brings it to -18 LUFS, and its true peak as
// a linear figure (1.0: full scale). The daemon plays a file at its gain from these tags.
struct ReplayGain {
    static constexpr double ReferenceLufs = -18;

    double trackGainDb = 0;
    double trackPeak = 0;

    static ReplayGain of(const Measurement &m);
    QString gainText() const; // "-4.23 dB"
    QString peakText() const; // "0.891251"
};

// Writes the track tags into the file's own tags and nothing else: Vorbis comments in FLAC and Ogg
// Vorbis, ID3v2 TXXX frames in MP3; the audio is left as it is. Returns why the file was refused,
// empty once written.
QString writeReplayGain(const QString &path, const ReplayGain &gain);

} // namespace loudness
