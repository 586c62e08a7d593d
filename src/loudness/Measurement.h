#pragma once

#include <QtGlobal>
#include <limits>

namespace loudness {

// Where a song's cue points lie, relative to its own integrated loudness. Cue-in and cue-out are
// where it becomes audible and fades below hearing; the segue point is where the next song may
// start as this one fades.
struct CueOptions {
    int cueInLu = -34;
    int cueOutLu = -42;
    int segueLu = -7;
    int longestOverlapSeconds = 6;
    int shortestSegueSeconds = 15; // a shorter file (a jingle) has no overlap: its segue point is its cue-out

    bool operator==(const CueOptions &) const = default;
};

// What the analysis of one file found. Times are milliseconds from the file's first sample.
struct Measurement {
    static constexpr double Silent = -std::numeric_limits<double>::infinity();

    double integratedLufs = Silent; // EBU R128 integrated loudness; -inf when nothing passes the gate
    double truePeakDbtp = Silent;   // the highest true peak of any channel
    double rangeLu = 0;             // loudness range
    qint64 lengthMs = 0;
    qint64 cueInMs = 0;
    qint64 cueOutMs = 0;
    qint64 segueMs = 0;
    bool digitalSilence = false; // every sample is zero

    bool operator==(const Measurement &) const = default;
};

} // namespace loudness
