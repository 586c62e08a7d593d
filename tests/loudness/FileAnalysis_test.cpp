// The measurement of files of known loudness, made with sox at test time.
#include "LoudnessFiles.h"
#include "loudness/FileAnalysis.h"
#include "loudness/LoudnessError.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using loudness::analyseFile;
using loudness::CueOptions;
using loudness::LoudnessError;
using loudness::Measurement;

namespace {

// A sine of 1 kHz at peak A on both channels (or heard from both, mono) measures 20 log10(A) LUFS.
TEST(FileAnalysis, MeasuresTonesAtTheirKnownLoudness)
{
    const ToneFiles files;
    const struct {
        const char *name;
        QStringList sox;
        double lufs;
        double peakTolerance = 0.3; // a sine's true peak is its loudness here
    } cases[] = {
        {"stereo.flac", {"-c", "2", "synth", "5", "sine", "1000", "vol", "0.1"}, -20.0},
        {"mono.flac", {"-c", "1", "synth", "5", "sine", "1000", "vol", "0.1"}, -20.0},
        {"loud.flac", {"-c", "2", "synth", "5", "sine", "1000", "vol", "0.5"}, -6.02},
        {"quiet.wav", {"-c", "2", "synth", "5", "sine", "1000", "vol", "0.01"}, -40.0},
        {"lossy.ogg", {"-c", "2", "synth", "5", "sine", "1000", "vol", "0.5"}, -6.02, 1.0}, // the codec overshoots
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Measurement m = analyseFile(soxFile(files, c.name, c.sox), CueOptions{});
        EXPECT_NEAR(m.integratedLufs, c.lufs, 0.2);
        EXPECT_NEAR(m.truePeakDbtp, c.lufs, c.peakTolerance);
        EXPECT_LT(m.rangeLu, 1.0);
        EXPECT_NEAR(double(m.lengthMs), 5000, 5);
        EXPECT_FALSE(m.digitalSilence);
    }
}

// Samples taken between the peaks of a sine at a quarter of the rate sit 3 dB below them: the
// true peak is found all the same.
TEST(FileAnalysis, FindsTheTruePeakBetweenSamples)
{
    const ToneFiles files;
    const QString path =
        soxFile(files, "between.wav", {"-c", "2", "synth", "3", "sine", "11025", "0", "12.5", "vol", "0.5"});
    const Measurement m = analyseFile(path, CueOptions{});
    EXPECT_NEAR(m.truePeakDbtp, -6.02, 0.5);
    EXPECT_GT(m.truePeakDbtp, -7.5); // the samples' own peak is -9.03 dBFS
}

TEST(FileAnalysis, MeasuresTheRangeOfLoudness)
{
    const ToneFiles files;
    const Measurement m = analyseFile(files.makeParts("range.flac", {{10, 0.4}, {10, 0.1}}, 1000), CueOptions{});
    EXPECT_NEAR(m.rangeLu, 12.0, 1.0); // the two parts are 12 dB apart
}

// Cue-in where the song becomes audible, cue-out where it falls below hearing, and the segue
// point where it falls 7 LU below itself for good, at most 6 s before its cue-out.
TEST(FileAnalysis, PlacesCuePointsByTheSongsOwnLoudness)
{
    const ToneFiles files;
    const struct {
        const char *name;
        std::vector<ToneFiles::Part> parts;
        qint64 cueIn, cueOut, segue;
    } cases[] = {
        {"silence around.flac", {{1, 0}, {4, 0.1}, {1, 0}}, 1000, 5000, 5000}, // too short for an overlap
        {"short tail.flac", {{0.5, 0}, {20, 0.5}, {3, 0.05}, {1, 0}}, 500, 23500, 20500},
        {"long tail.flac", {{20, 0.5}, {10, 0.05}, {1, 0}}, 0, 30000, 24000}, // the overlap held to 6 s
        {"jingle with a tail.flac", {{5, 0.5}, {3, 0.05}}, 0, 8000, 8000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Measurement m = analyseFile(files.makeParts(c.name, c.parts, 1000), CueOptions{});
        EXPECT_NEAR(double(m.cueInMs), double(c.cueIn), 20);
        EXPECT_NEAR(double(m.cueOutMs), double(c.cueOut), 20);
        EXPECT_NEAR(double(m.segueMs), double(c.segue), 20);
    }
}

TEST(FileAnalysis, TheThresholdsAreOptions)
{
    const ToneFiles files;
    const QString path = files.makeParts("tail.flac", {{1, 0.005}, {20, 0.5}, {3, 0.05}, {1, 0}}, 1000);
    const struct {
        const char *what;
        CueOptions options;
        qint64 cueIn, cueOut, segue;
    } cases[] = {
        {"as published", {}, 1000, 24000, 21000}, // the lead-in is 40 LU down, the tail 20
        {"the lead-in heard", {.cueInLu = -45}, 0, 24000, 21000},
        {"the tail not heard", {.cueOutLu = -10}, 1000, 21000, 21000},
        {"a shorter overlap", {.longestOverlapSeconds = 1}, 1000, 24000, 23000},
        {"no overlap for this length", {.shortestSegueSeconds = 30}, 1000, 24000, 24000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Measurement m = analyseFile(path, c.options);
        EXPECT_NEAR(double(m.cueInMs), double(c.cueIn), 20);
        EXPECT_NEAR(double(m.cueOutMs), double(c.cueOut), 20);
        EXPECT_NEAR(double(m.segueMs), double(c.segue), 20);
    }
}

TEST(FileAnalysis, AFileOfDigitalSilenceIsSaidToBeOne)
{
    const ToneFiles files;
    const Measurement m = analyseFile(files.makeSilence("silence.wav", 3), CueOptions{});
    EXPECT_TRUE(m.digitalSilence);
    EXPECT_FALSE(std::isfinite(m.integratedLufs));
    EXPECT_EQ(m.cueInMs, 0);
    EXPECT_EQ(m.cueOutMs, m.lengthMs);
    EXPECT_NEAR(double(m.lengthMs), 3000, 5);
}

TEST(FileAnalysis, AFileThatCannotBeDecodedIsSaidByName)
{
    const ToneFiles files;
    const QString text = files.folder() + "/not audio.mp3";
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    for (const QString &path : {text, files.folder() + "/missing.flac", files.folder()}) {
        SCOPED_TRACE(path.toStdString());
        try {
            analyseFile(path, CueOptions{});
            ADD_FAILURE() << "measured";
        } catch (const LoudnessError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(path)) << e.what();
        }
    }
}

} // namespace
