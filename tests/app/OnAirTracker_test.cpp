// The decisions of what went on air and how it ended, against the recording player: no window.
#include "CsvReader.h"
#include "TestFolder.h"
#include "UiPrinters.h"
#include "app/OnAirTracker.h"
#include "player/RecordingPlayer.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using asrun::EndReason;
using player::RecordingPlayer;

namespace {

struct Tracked {
    QTemporaryDir dir = testFolder("onair-tracker");
    QDateTime time{QDate(2026, 12, 17), QTime(10, 0, 0), Qt::OffsetFromUTC, 0};
    RecordingPlayer player;
    QStringList rows{"/m/a.ogg", "/m/b.ogg", "/m/a.ogg", "/m/a.ogg", "/m/c.ogg"};
    std::unique_ptr<asrun::AsRunLog> log = std::make_unique<asrun::AsRunLog>(dir.path(), [this] { return time; });
    app::OnAirTracker tracker{player, [this](player::Long p) { return rows.value(p); }};

    Tracked()
    {
        player.setPlaylist(rows);
        player.setSongLength(180);
        QObject::connect(&player, &player::Player::SongChange, [this] { tracker.look(); });
        tracker.keep(*log);
    }
    // Time passes with the progress tick looking.
    void play(int seconds)
    {
        time = time.addSecs(seconds);
        player.setPositionMs(player.Position() + seconds * 1000);
        tracker.look();
    }
    // Row by row: title, seconds on air, how it ended.
    QList<QStringList> logged()
    {
        QFile file(QDir(dir.path()).filePath("2026-12-17.csv"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        bool ok = false;
        QList<QStringList> records = CsvReader::read(file.readAll(), ok);
        EXPECT_TRUE(ok);
        QList<QStringList> brief;
        for (const QStringList &r : records.mid(1))
            brief << QStringList{r[4], r[2], r[6]};
        return brief;
    }
};

} // namespace

TEST(OnAirTracker, EndsEachSongAsTheCommandOrThePlayerEndedIt)
{
    Tracked t;
    t.player.setTitle("/m/a.ogg", "Alpha");
    {
        const auto onAir = t.tracker.command(EndReason::Skipped); // Start Queue: nothing on air to skip
        t.player.setPlaylistPosition(0);
        t.player.StartPlayback();
    }
    t.play(10);
    t.player.endSong(); // natural advance to b
    t.play(20);
    {
        const auto onAir = t.tracker.command(EndReason::Skipped); // Next
        t.player.NextTrack();
    }
    t.play(5);
    t.player.endSong(); // the same file again, on the next row: a new airing
    t.play(6);
    {
        const auto onAir = t.tracker.command(EndReason::Skipped); // a double-click on the row on air
        t.player.StartPlayback();
    }
    t.play(7);
    t.player.PausePlayback();
    t.tracker.look();
    t.play(100); // paused: not time on air
    t.player.PausePlayback();
    t.tracker.look();
    t.play(8);
    t.player.endSong(); // to c, the last row
    t.play(1);
    {
        const auto onAir = t.tracker.command(EndReason::Skipped); // Next: nothing after c
        t.player.NextTrack();
    }
    t.play(9);
    t.player.SendCommand(player::StopAfterCurrentCommand);
    t.player.endSong(); // finish and stop
    t.tracker.look();
    t.play(3);
    {
        const auto onAir = t.tracker.command(EndReason::Skipped); // Play
        t.player.setPlaylistPosition(1);
        t.player.SendCommand(player::PlayCommand);
    }
    t.play(4);
    {
        const auto onAir = t.tracker.command(EndReason::Stopped); // Stop All
        t.player.StopPlayback();
    }
    t.play(2);
    t.player.StartPlayback();
    t.tracker.look();
    t.play(3);
    t.tracker.programEnds(); // Exit
    t.player.NextTrack();
    t.play(1);

    EXPECT_EQ(t.logged(), (QList<QStringList>{
                              {"Alpha", "10", "finished"},
                              {"b", "20", "skipped"},
                              {"Alpha", "5", "finished"},
                              {"Alpha", "6", "skipped"},
                              {"Alpha", "15", "finished"}, // 7 + 8: the pause left out
                              {"c", "10", "finished"},     // the Next that changed nothing is forgotten
                              {"b", "4", "stopped"},
                              {"b", "3", "program ended"}, // and nothing after the end
                          }));
}

TEST(OnAirTracker, TheLengthIsTheEntrysNotThePlayersOfTheMoment)
{
    Tracked t;
    t.player.setLength("/m/a.ogg", 3);
    t.player.setSongLength(40); // still the song before
    t.player.StartPlayback();
    t.tracker.look();
    t.play(2);
    t.player.endSong();
    t.player.setSongLength(7); // b's length is not known as an entry's: the player's first is kept
    t.play(1);
    t.player.setSongLength(40); // the next song's, decoded ahead at b's end
    t.play(6);
    t.player.StopPlayback();
    t.tracker.look();
    QFile file(QDir(t.dir.path()).filePath("2026-12-17.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    bool ok = false;
    const QList<QStringList> records = CsvReader::read(file.readAll(), ok);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[1][3], "3");
    EXPECT_EQ(records[2][3], "7");
}

TEST(OnAirTracker, APlayerLostIsToldFromARefusedRead)
{
    Tracked t;
    t.player.StartPlayback();
    t.tracker.look();
    t.play(5);
    t.player.failOn("PlayState"); // a read refused: nothing is concluded
    t.play(5);
    t.player.clearFailures();
    t.play(5);
    t.player.setRunning(false);
    t.player.setState(player::Stopped);
    t.play(1);
    EXPECT_EQ(t.logged(), (QList<QStringList>{{"a", "16", "player lost"}}));
}

TEST(OnAirTracker, ASongLeftOnAirByAKilledProgramIsLoggedWhenTheLogIsKeptAgain)
{
    Tracked t;
    t.player.StartPlayback();
    t.tracker.look();
    t.play(30);
    t.log.reset(); // killed: no end
    asrun::AsRunLog next(t.dir.path(), [&] { return t.time; });
    RecordingPlayer idle;
    app::OnAirTracker tracker(idle, [](player::Long) { return QString(); });
    tracker.keep(next);
    EXPECT_EQ(t.logged(), (QList<QStringList>{{"a", "30", "program ended"}}));
}
