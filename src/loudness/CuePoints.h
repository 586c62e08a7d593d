#pragma once

#include "loudness/Measurement.h"

#include <vector>

namespace loudness {

// A song's loudness over time, as the cue points are found from it.
struct LevelSeries {
    static constexpr int BlockMs = 10;      // a level per block, unweighted, in LUFS' scale
    static constexpr int MomentaryMs = 100; // a momentary loudness (400 ms window) per step
    std::vector<float> blocks;
    std::vector<float> momentary; // momentary[i]: the window ending at (i + 1) * MomentaryMs
};

// Sets cue-in, cue-out and the segue point of `m` (its integrated loudness and length known).
// The momentary loudness finds where a threshold is crossed; the 10 ms levels within that
// window place it.
void findCuePoints(const LevelSeries &levels, const CueOptions &options, Measurement &m);

} // namespace loudness
