/*
 * Plays a half-second FLAC tone through the "pcm" output, which writes raw samples to a file, and
 * measures each channel of what was written. The levels function reads the file as interleaved
 * little-endian 16-bit stereo and gives the RMS and peak of each channel. Every case is compared
 * with a run that has no settings. play opens, applies settings, plays to the end and closes a
 * fresh interpreter for each run before it reads the file.
 */
#include "mci/ModuleMultimedia.h"
#include "mci/device/MciInterpreter.h"

#include "Eventually.h"
#include "ToneFiles.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Level {
    double rms = 0;
    double peak = 0;
};

struct Levels {
    Level left, right;
};

// Root mean square and peak of each channel of raw interleaved 16-bit stereo samples.
// A burst of sound with other gains moves the peak even when it is too short to move the mean.
Levels levels(const QByteArray &pcm)
{
    // An odd trailing byte is dropped, and so is a last sample with no partner once the count is
    // halved into frames.
    std::vector<qint16> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.constData(), samples.size() * sizeof(qint16));
    Levels result;
    const std::size_t frames = samples.size() / 2;
    const auto add = [](Level &level, qint16 sample) {
        // The file holds little-endian samples, so each one is brought into host order before it
        // is squared.
        const double value = qFromLittleEndian(sample);
        level.rms += value * value;
        level.peak = std::max(level.peak, std::abs(value));
    };
    for (std::size_t i = 0; i < frames; ++i) {
        add(result.left, samples[2 * i]);
        add(result.right, samples[2 * i + 1]);
    }
    for (Level *level : {&result.left, &result.right})
        level->rms = frames ? std::sqrt(level->rms / frames) : 0;
    return result;
}

class MediaDeviceAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tones = new ToneFiles;
        tone = tones->make("tone.flac", 0.5);
    }
    static void TearDownTestSuite() { delete tones; }

    // Opens the tone, applies the settings, plays it through and returns the levels the device wrote.
    Levels play(const std::function<void(ModuleMultimedia &)> &settings)
    {
        // Each run writes its own numbered file so one run's output never mixes with another's.
        const QString pcm = tones->folder() + QStringLiteral("/out-%1.raw").arg(++m_runs);
        {
            // The interpreter lives only inside this block, so it is gone and the close has run
            // before the file is read.
            MciInterpreter interpreter(MediaDeviceOptions{"pcm", pcm});
            ModuleMultimedia mci(interpreter);
            EXPECT_EQ(mci.OpenMedia(0, "tone", tone, "mpegvideo"), "Success");
            settings(mci);
            EXPECT_EQ(mci.PlayMedia("tone", "", ""), "Success");
            ui::Long length = 0;
            EXPECT_TRUE(eventually([&] { return mci.IsAtEnd("tone", length); }, 30000))
                << "the tone never reached its end";
            EXPECT_EQ(mci.CloseMedia("tone"), "Success"); // closing flushes the file
        }
        QFile file(pcm);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray samples = file.readAll();
        // 44100 × 4 / 4 = 44100 bytes: at 44100 frames a second and 4 bytes per stereo frame, a
        // quarter of a second.
        EXPECT_GT(samples.size(), 44100 * 4 / 4) << "at least a quarter second of sound";
        return levels(samples);
    }

    static inline ToneFiles *tones = nullptr;
    static inline QString tone;
    int m_runs = 0;
};

TEST_F(MediaDeviceAudioTest, ChannelsAndVolumesShapeTheSoundWritten)
{
    // The run with no settings gives the reference levels; both channels must match so that ratios
    // per channel mean the same thing.
    const Levels full = play([](ModuleMultimedia &) {});
    ASSERT_GT(full.left.rms, 1000);
    EXPECT_NEAR(full.right.rms / full.left.rms, 1.0, 0.02);
    EXPECT_NEAR(full.right.peak / full.left.peak, 1.0, 0.02);

    const struct {
        const char *name;
        std::function<void(ModuleMultimedia &)> settings;
        double left, right;
    } cases[] = {
        {"left off", [](ModuleMultimedia &m) { m.SetChannel("tone", "left", "off"); }, 0.0, 1.0},
        {"right off", [](ModuleMultimedia &m) { m.SetChannel("tone", "right", "off"); }, 1.0, 0.0},
        {"off and on again",
         [](ModuleMultimedia &m) {
             m.SetChannel("tone", "left", "off");
             m.SetChannel("tone", "left", "on");
         },
         1.0, 1.0},
        {"50% overall", [](ModuleMultimedia &m) { m.SetVolume("tone", "all", 50); }, 0.5, 0.5},
        {"right at 25% of 50%",
         [](ModuleMultimedia &m) {
             // Channel and overall volumes multiply, so right ends at 0.25 × 0.5 = 0.125 while
             // left gets only the 0.5.
             m.SetVolume("tone", "right", 25);
             m.SetVolume("tone", "all", 50);
         },
         0.5, 0.125},
        {"silent", [](ModuleMultimedia &m) { m.SetVolume("tone", "all", 0); }, 0.0, 0.0},
    };
    for (const auto &c : cases) {
        const Levels got = play(c.settings);
        // Both RMS and peak must move by the expected factor, within 0.02 of the reference.
        EXPECT_NEAR(got.left.rms / full.left.rms, c.left, 0.02) << c.name;
        EXPECT_NEAR(got.right.rms / full.right.rms, c.right, 0.02) << c.name;
        EXPECT_NEAR(got.left.peak / full.left.peak, c.left, 0.02) << c.name;
        EXPECT_NEAR(got.right.peak / full.right.peak, c.right, 0.02) << c.name;
    }
}

} // namespace
