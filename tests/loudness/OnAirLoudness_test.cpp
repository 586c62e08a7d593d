// Songs of different loudness, measured and played by the embedded engine, as the listener hears them.
#include "AirCheck.h"
#include "AirPath.h"
#include "LoudnessFiles.h"
#include "TestFolder.h"
#include "loudness/LoudnessMeter.h"
#include "loudness/LoudnessService.h"
#include "loudness/Normalisation.h"
#include "player/mpv/MpvPlayer.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using loudness::LoudnessMeter;
using loudness::LoudnessService;
using loudness::Normalisation;
using player::EntryId;
using player::LeftBecause;

namespace {

constexpr int Patience = 60000; // ms: generous, the machine may be busy
constexpr int Rate = 44100;

// The stretches of a capture that are not silent, each a song's: separated by at least 300 ms of silence.
std::vector<std::pair<size_t, size_t>> songsIn(const Samples &air)
{
    constexpr int Silent = 100; // -50 dBFS: the test songs' silences hold dither at most
    constexpr size_t Gap = Rate * 3 / 10;
    std::vector<std::pair<size_t, size_t>> songs; // in frames, end past the last sound
    const size_t frames = air.size() / 2;
    for (size_t f = 0; f < frames; ++f) {
        if (std::abs(air[2 * f]) <= Silent && std::abs(air[2 * f + 1]) <= Silent)
            continue;
        if (songs.empty() || f - songs.back().second > Gap)
            songs.push_back({f, f + 1});
        songs.back().second = f + 1;
    }
    return songs;
}

struct Heard {
    double lufs = 0;
    int peak = 0;      // the highest sample
    int firstPeak = 0; // the highest of its first 50 ms
};

Heard measure(const Samples &air, std::pair<size_t, size_t> song)
{
    std::vector<float> samples;
    Heard heard;
    for (size_t i = 2 * song.first; i < 2 * song.second; ++i) {
        samples.push_back(air[i] / 32768.0f);
        heard.peak = std::max(heard.peak, std::abs(int(air[i])));
        if (i < 2 * song.first + 2 * Rate / 20)
            heard.firstPeak = heard.peak;
    }
    LoudnessMeter meter(Rate, {LoudnessMeter::Channel::Left, LoudnessMeter::Channel::Right});
    meter.add(samples.data(), samples.size() / 2);
    heard.lufs = meter.finish({}).integratedLufs;
    return heard;
}

// Each song airs at the target, its gain in place from its first sample, also when its measurement
// came while it waited in the engine's list; a song whose peaks the target would take over the
// ceiling airs quieter, and no sample passes the ceiling.
TEST(OnAirLoudness, EachSongAirsAtTheTargetUnderTheCeiling)
{
    const ToneFiles files;
    const struct {
        const char *what;
        std::vector<ToneFiles::Part> parts;
        int frequency;
        bool measuredOnAir; // its gain comes while the song before it airs
        bool steady;        // a plain tone: its first 50 ms peak as high as the rest
    } songs[] = {
        {"quiet", {{0.5, 0}, {5, 0.02}, {0.5, 0}}, 1000, false, true},
        {"loud, measured late", {{0.5, 0}, {5, 0.7}, {0.5, 0}}, 440, true, true},
        {"quiet with a peak", {{0.5, 0}, {5, 0.05}, {0.01, 0.9}, {5, 0.05}, {0.5, 0}}, 1000, false, false},
    };
    const Normalisation normalisation{-23, -1};
    const QTemporaryDir cache = testFolder("loudness-cache");
    LoudnessService service(cache.path(), {});
    QSignalSpy measured(&service, &LoudnessService::measured);
    QStringList paths;
    for (const auto &song : songs) {
        paths << files.makeParts(QStringLiteral("%1.flac").arg(paths.size()), song.parts, song.frequency);
        service.analyse(paths.back());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return measured.size() == paths.size(); }, Patience));

    AirPath path(QStringLiteral("mpv"));
    auto &engine = static_cast<player::MpvPlayer &>(path.player());
    std::vector<EntryId> ids;
    std::vector<double> gains;
    for (int i = 0; i < paths.size(); ++i) {
        gains.push_back(normalisation.gainDb(*service.measurement(paths[i])));
        if (!songs[i].measuredOnAir)
            engine.setGain(paths[i], gains.back());
        ids.push_back(ui::newEntryId());
        engine.AppendEntry(ids.back(), paths[i]);
    }
    QList<EntryId> began, finished;
    QObject::connect(&engine, &player::Player::EntryBegan, [&](EntryId id) {
        began << id;
        for (size_t i = 0; i < ids.size(); ++i)
            if (songs[i].measuredOnAir && i > 0 && ids[i - 1] == id)
                engine.setGain(paths[int(i)], gains[i]);
    });
    QObject::connect(&engine, &player::Player::EntryLeft, [&](EntryId id, LeftBecause why) {
        if (why == LeftBecause::Finished)
            finished << id;
    });
    const auto recorder = path.record();
    engine.StartPlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == int(ids.size()); }, Patience * 2));
    const Samples air = recorder->stop(500);

    const auto heardSongs = songsIn(air);
    ASSERT_EQ(heardSongs.size(), std::size(songs));
    const int ceiling = int(32768 * std::pow(10, normalisation.ceilingDbtp / 20));
    for (size_t i = 0; i < heardSongs.size(); ++i) {
        SCOPED_TRACE(songs[i].what);
        const loudness::Measurement m = *service.measurement(paths[int(i)]);
        const Heard heard = measure(air, heardSongs[i]);
        EXPECT_NEAR(heard.lufs, m.integratedLufs + gains[i], 0.5);
        EXPECT_LE(heard.peak, ceiling);
        if (songs[i].steady) {
            EXPECT_NEAR(heard.lufs, normalisation.targetLufs, 0.5);
            EXPECT_NEAR(20 * std::log10(double(heard.firstPeak) / heard.peak), 0, 0.5);
        } else {
            EXPECT_LT(heard.lufs, normalisation.targetLufs - 0.5); // held under the ceiling
        }
    }
}

// Songs back to back, each under a gain of its own or none: every join airs the last sample of one
// song and then at once the first of the next at its own gain, nothing of either lost.
TEST(OnAirLoudness, SongsJoinWithoutAGapOrAClickAcrossTheirGains)
{
    const AirSignalFiles files;
    const double gains[] = {NAN, -2, -9, -2, NAN}; // dB; NaN: not measured, played as it is
    AirPath path(QStringLiteral("mpv"));
    auto &engine = static_cast<player::MpvPlayer &>(path.player());
    std::vector<SignalSong> songs;
    for (double db : gains) {
        const int n = int(songs.size());
        songs.push_back(files.make(QStringLiteral("%1.wav").arg(n), 1.5, 311 + 110 * n));
        songs.back().gain = std::isfinite(db) ? std::pow(10, db / 20) : 1;
        engine.setGain(songs.back().path, db);
        engine.AppendEntry(ui::newEntryId(), songs.back().path);
    }
    int finished = 0;
    QObject::connect(&engine, &player::Player::EntryLeft,
                     [&](EntryId, LeftBecause why) { finished += why == LeftBecause::Finished; });
    const auto recorder = path.record();
    engine.StartPlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == int(songs.size()); }, Patience));
    const AirCheck air(recorder->stop(500), songs);

    for (AirCheck::Kind kind : {AirCheck::Kind::Cut, AirCheck::Kind::LostStart, AirCheck::Kind::Skip,
                                AirCheck::Kind::Restart, AirCheck::Kind::Unrecognised})
        EXPECT_TRUE(air.faults(kind).empty()) << air.describe().toStdString();
    // A busy machine may starve the output as it starts: the joins are what the gains could break.
    for (int i = 0; i + 1 < int(songs.size()); ++i)
        EXPECT_EQ(air.switchGapMs(i, i + 1), 0) << i << "\n" << air.describe().toStdString();
}

} // namespace
