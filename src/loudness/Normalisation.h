#pragma once

#include "loudness/Measurement.h"

namespace loudness {

// How loud every song airs: at the target, its gain lowered where that would take its true
// peak over the ceiling.
struct Normalisation {
    double targetLufs = -23;
    double ceilingDbtp = -1;

    // The gain in dB; 0 for a file with nothing audible to measure.
    double gainDb(const Measurement &m) const;
};

} // namespace loudness
