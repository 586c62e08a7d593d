/*
 * Checks that gainDb brings a song from its integrated loudness to the target unless its true peak
 * would pass the ceiling, where the gain stops: with the defaults, -23 LUFS and -1 dBTP, a song at
 * -35 with peaks at -5 gets 4 dB rather than 12.
 */
#include "loudness/Normalisation.h"

#include <gtest/gtest.h>

using loudness::Measurement;
using loudness::Normalisation;

namespace {

TEST(Normalisation, BringsEachSongToTheTargetUnderTheCeiling)
{
    // Builds a measurement with only loudness and true peak set; the last case uses a default one,
    // which gets no gain.
    const auto song = [](double lufs, double peak) {
        Measurement m;
        m.integratedLufs = lufs;
        m.truePeakDbtp = peak;
        return m;
    };
    const struct {
        const char *what;
        Normalisation n;
        Measurement m;
        double gain;
    } cases[] = {
        {"loud: lowered", {}, song(-9, -0.1), -14},
        {"quiet: raised", {}, song(-35, -20), 12},
        {"quiet with peaks: raised to the ceiling", {}, song(-35, -5), 4},
        {"a stream's target", {-16, -1}, song(-20, -6), 4},
        {"a lower ceiling", {-16, -2}, song(-20, -4), 2},
        {"over the ceiling already: lowered", {-16, -1}, song(-16, 0.5), -1.5},
        {"nothing audible", {}, Measurement{}, 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(c.n.gainDb(c.m), c.gain) << c.what;
}

} // namespace
