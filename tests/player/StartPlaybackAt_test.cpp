// A song started part-way, on both engines, judged by what reaches the output: its first sample
// heard is the one at that moment, its entry begins and leaves as for a start, and the song after
// it airs from its own first sample.
#include "AirCheck.h"
#include "AirPath.h"
#include "CarriedOut.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using player::EntryId;
using player::LeftBecause;

namespace {

constexpr int Patience = 30000; // ms: generous, the machine may be busy
constexpr double Slack = 100;   // ms the first sample heard may be off

struct Aired {
    EntryId id;
    std::optional<LeftBecause> left;
    bool operator==(const Aired &) const = default;
};

void PrintTo(const Aired &aired, std::ostream *out)
{
    *out << (aired.left ? "left " : "began ") << aired.id;
    if (aired.left)
        *out << " " << int(*aired.left);
}

class StartPlaybackAt : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(StartPlaybackAt, TheFirstSampleHeardIsFromThatMoment)
{
    AirSignalFiles files;
    const std::vector<SignalSong> songs{files.make("a.wav", 6, 311), files.make("b.wav", 20, 523),
                                        files.make("c.wav", 2, 733)};
    AirPath path(QString::fromStdString(GetParam()), AirPath::DaemonOutput::Pulse);
    player::Player &player = path.player();
    std::vector<EntryId> ids;
    for (const SignalSong &song : songs) {
        ids.push_back(ui::newEntryId());
        player.AppendEntry(ids.back(), song.path);
    }
    std::vector<Aired> events;
    QObject::connect(&player, &player::Player::EntryBegan, [&](EntryId id) { events.push_back({id, {}}); });
    QObject::connect(&player, &player::Player::EntryLeft, [&](EntryId id, LeftBecause why) {
        events.push_back({id, why});
    });
    const EntryId a = ids[0], b = ids[1], c = ids[2];

    struct Case {
        const char *name;
        bool fromAir;  // the first song is on air when b starts part-way; otherwise the player is stopped
        double atMs;   // where b starts
        bool bIsHeard; // past its end, nothing of b airs
        std::vector<Aired> reported;
    };
    const std::vector<Case> cases{
        {"stopped", false, 18500, true, {{b, {}}, {b, LeftBecause::Finished}, {c, {}}, {c, LeftBecause::Finished}}},
        {"a song on air",
         true,
         18200,
         true,
         {{a, LeftBecause::Skipped}, {b, {}}, {b, LeftBecause::Finished}, {c, {}}, {c, LeftBecause::Finished}}},
        {"past the end",
         false,
         25000,
         false,
         {{b, {}}, {b, LeftBecause::Finished}, {c, {}}, {c, LeftBecause::Finished}}},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        const auto recorder = path.record();
        events.clear();
        if (t.fromAir) {
            player.setPlaylistPosition(0);
            player.StartPlayback();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !events.empty() && events.back() == Aired{a, {}}; }, Patience));
            QTest::qWait(500);
        }
        events.clear();
        player.setPlaylistPosition(1);
        player.StartPlaybackAt(player::Long(t.atMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return carriedOut(player) && player.OnAirEntry() == c; }, Patience));
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.PlayState() == player::Stopped; }, Patience));
        const AirCheck air(recorder->stop(300), songs);

        EXPECT_EQ(events, t.reported);
        std::vector<AirCheck::Piece> heard;
        for (const AirCheck::Piece &p : air.pieces())
            if (p.song >= 0 && (heard.empty() || heard.back().song != p.song))
                heard.push_back(p);
        std::vector<int> order;
        for (const AirCheck::Piece &p : heard)
            order.push_back(p.song);
        std::vector<int> expected{2};
        if (t.bIsHeard)
            expected.insert(expected.begin(), 1);
        if (t.fromAir)
            expected.insert(expected.begin(), 0);
        ASSERT_EQ(order, expected) << air.describe().toStdString();
        if (t.bIsHeard)
            EXPECT_NEAR(songs[1].ms(heard[heard.size() - 2].first), t.atMs, Slack) << air.describe().toStdString();
        EXPECT_EQ(heard.back().first, 0) << air.describe().toStdString(); // c from its start
        for (AirCheck::Kind kind : {AirCheck::Kind::Skip, AirCheck::Kind::Restart, AirCheck::Kind::Unrecognised})
            EXPECT_TRUE(air.faults(kind).empty()) << air.describe().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StartPlaybackAt, ::testing::Values("mpv", "mpd"),
                         [](const auto &info) { return info.param; });
