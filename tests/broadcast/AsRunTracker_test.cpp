// The as-run rows come from the player's began and left events, against the recording player.
#include "CsvReader.h"
#include "TestFolder.h"
#include "UiPrinters.h"
#include "broadcast/AsRunTracker.h"
#include "player/RecordingPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using player::LeftBecause;
using player::RecordingPlayer;

namespace {

struct Tracked {
    QTemporaryDir dir = testFolder("asrun-tracker");
    QDateTime time{QDate(2026, 12, 17), QTime(10, 0, 0), Qt::OffsetFromUTC, 0};
    qint64 steadyMs = 0;
    RecordingPlayer player;
    std::unique_ptr<asrun::AsRunLog> log = std::make_unique<asrun::AsRunLog>(asrun::AsRunLog::Options{
        dir.path(), dir.filePath("state"), "studio-a", [this] { return time; }, [this] { return steadyMs; }});
    broadcast::AsRunTracker tracker{player};

    Tracked()
    {
        player.setPlaylist({"/m/a.ogg", "/m/j.ogg", "/m/j.ogg", "/m/c.ogg"});
        player.setTitle("/m/a.ogg", "Alpha");
        player.setLength("/m/a.ogg", 180);
        tracker.keep(*log);
    }
    // Time passes, with a progress tick as it begins and as it ends.
    void pass(int ms)
    {
        tracker.tick();
        steadyMs += ms;
        time = time.addMSecs(ms);
        tracker.tick();
    }
    void settle() { QCoreApplication::sendPostedEvents(); }
    // Row by row: title, file, seconds on air, how it ended.
    QList<QStringList> logged()
    {
        EXPECT_TRUE(log->settle());
        QFile file(QDir(dir.path()).filePath("2026-12-17.csv"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        bool ok = false;
        QList<QStringList> records = CsvReader::read(file.readAll(), ok);
        EXPECT_TRUE(ok);
        QList<QStringList> brief;
        for (const QStringList &r : records.mid(1))
            brief << QStringList{r[4], r[5], r[2], r[6]};
        return brief;
    }
};

} // namespace

TEST(AsRunTracker, EverySongThatAiredIsOneRowEndedAsThePlayerSaysItLeft)
{
    Tracked t;
    t.player.setPlaylistPosition(0);
    t.player.StartPlayback();
    t.settle();
    t.pass(60000);
    t.player.PausePlayback(); // a pause does not count as time on air
    t.pass(30000);
    t.player.PausePlayback();
    t.pass(20000);
    t.player.endSong(); // the jingle follows by itself...
    t.pass(100);        // ...and is skipped after a tenth of a second: it still gets its row
    t.player.NextTrack();
    t.settle();
    t.time = t.time.addSecs(-600); // a clock step changes no seconds on air
    t.pass(5000);
    t.player.StopPlayback();
    t.settle();
    EXPECT_EQ(t.logged(), (QList<QStringList>{{"Alpha", "/m/a.ogg", "80", "finished"},
                                              {"j", "/m/j.ogg", "0", "skipped"},
                                              {"j", "/m/j.ogg", "5", "stopped"}}));
}

// Each row ends for the reason the player gave. An entry the player passed over has its row
// with nothing aired, whether it began first or not; any other leave of an entry not on air aired nothing.
TEST(AsRunTracker, RowsEndAsThePlayerSaysAndAnEntryPassedOverAiredNothing)
{
    const struct {
        LeftBecause why;
        const char *seconds, *logged;
    } cases[] = {{LeftBecause::Finished, "2", "finished"},
                 {LeftBecause::Skipped, "2", "skipped"},
                 {LeftBecause::Stopped, "2", "stopped"},
                 {LeftBecause::Unplayable, "0", "unplayable"},
                 {LeftBecause::PlayerLost, "2", "player lost"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.logged);
        Tracked t;
        const player::EntryId a = t.player.entries()[0], j = t.player.entries()[1], c4 = t.player.entries()[3];
        if (c.why != LeftBecause::Unplayable)
            emit t.player.EntryLeft(c4, c.why);              // never began, not passed over: nothing aired
        emit t.player.EntryLeft(j, LeftBecause::Unplayable); // never began
        emit t.player.EntryBegan(a);
        t.pass(2000);
        emit t.player.EntryLeft(a, c.why);
        EXPECT_EQ(t.logged(), (QList<QStringList>{{"j", "/m/j.ogg", "0", "unplayable"},
                                                  {"Alpha", "/m/a.ogg", c.seconds, c.logged}}));
    }
}

TEST(AsRunTracker, ASongOnAirWhenTheProgramEndsIsEndedByIt)
{
    Tracked t;
    t.player.StartPlayback();
    t.settle();
    t.pass(3000);
    t.tracker.programEnds();
    t.player.StopPlayback();
    t.settle(); // the log is no longer kept
    EXPECT_EQ(t.logged(), (QList<QStringList>{{"Alpha", "/m/a.ogg", "3", "program ended"}}));
}
