// What airs follows the rows by entry, against the recording player: no window.
#include "UiPrinters.h"
#include "broadcast/Broadcast.h"
#include "player/RecordingPlayer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using broadcast::Broadcast;
using player::EntryId;
using player::RecordingPlayer;

namespace {

// A list of files as rows, each row its own entry; the same file may stand in several rows.
struct Rundown {
    RecordingPlayer player;
    Broadcast core{player};
    std::vector<Broadcast::Row> rows;

    explicit Rundown(const QStringList &files)
    {
        for (const QString &f : files)
            rows.push_back({ui::newEntryId(), f, 1, false, {}});
        write();
    }
    void write() { core.setRows(rows); }
    void remove(int row)
    {
        rows.erase(rows.begin() + row - 1);
        write();
    }
    void move(int from, int to)
    {
        const Broadcast::Row r = rows[size_t(from - 1)];
        rows.erase(rows.begin() + from - 1);
        rows.insert(rows.begin() + to - 1, r);
        write();
    }
    EntryId id(int row) const { return rows[size_t(row - 1)].id; }
    void settle() { QCoreApplication::sendPostedEvents(); }
    void playRow(int row)
    {
        core.playRow(row);
        settle();
    }
    // The entry the player airs now, by the row it had when the rundown was made ("-" for none).
    QString onAir(const std::vector<Broadcast::Row> &as)
    {
        const EntryId now = player.OnAirEntry();
        for (size_t i = 0; i < as.size(); ++i)
            if (as[i].id == now)
                return as[i].path + QString::number(i + 1);
        return "-";
    }
};

} // namespace

TEST(Broadcast, ASongWhoseRowIsDeletedPlaysOnAndTheRowThatTookItsPlaceFollows)
{
    // The same jingle between songs: deleting the one on air must not air another copy's neighbour.
    const struct {
        const char *name;
        QStringList files;
        int onAir, deleted;
        const char *next; // by the original row
    } cases[] = {
        {"[J, A, J, B], the second J", {"J", "A", "J", "B"}, 3, 3, "B4"},
        {"[J, s1, J, s2, J, s3], the second J", {"J", "s1", "J", "s2", "J", "s3"}, 3, 3, "s24"},
        {"the last row", {"J", "A", "J"}, 3, 3, "-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Rundown r(c.files);
        const std::vector<Broadcast::Row> original = r.rows;
        r.playRow(c.onAir);
        QSignalSpy began(&r.core, &Broadcast::began);
        r.remove(c.deleted);
        EXPECT_EQ(r.core.onAirRow(), 0); // no row carries the mark meanwhile
        EXPECT_EQ(r.onAir(original), c.files[c.onAir - 1] + QString::number(c.onAir));
        const broadcast::BroadcastClock::State clock = r.core.clockState({}, 3, 0);
        EXPECT_EQ(clock.nextRow, c.deleted - 1); // the clock counts from the row that took its place
        r.player.endSong();
        EXPECT_EQ(r.onAir(original), c.next);
        if (QString(c.next) != "-") {
            ASSERT_EQ(began.size(), 1);
            EXPECT_EQ(began[0][0].toInt(), r.core.rowOf(r.player.OnAirEntry()));
        }
    }
}

TEST(Broadcast, PlayGoesOnAfterTheEntryFinishAndStopLeftTheBroadcastAt)
{
    const QStringList files{"J", "a", "J", "b", "c"};
    // Each script: steps, then Play; what it then airs by the original row, or "none" when
    // "There is no next song" is due.
    const struct {
        const char *name;
        std::function<void(Rundown &)> steps;
        const char *airs;
    } cases[] = {
        {"finished, then Play", [](Rundown &r) { r.playRow(3), r.core.finishAndStop(), r.player.endSong(); }, "b4"},
        {"finished, then Next: Play goes on after the song that stopped",
         [](Rundown &r) {
             r.playRow(1), r.core.finishAndStop();
             r.player.NextTrack(), r.settle();
             r.player.StopPlayback(), r.settle();
         },
         "J3"},
        {"finished, then a double-click elsewhere, then stopped",
         [](Rundown &r) { r.playRow(1), r.core.finishAndStop(), r.playRow(4), r.player.StopPlayback(); }, "c5"},
        {"finished, then its row deleted: the row that took its place",
         [](Rundown &r) { r.playRow(3), r.core.finishAndStop(), r.player.endSong(), r.remove(3); }, "b4"},
        {"deleted on air, then finished", [](Rundown &r) { r.playRow(3), r.remove(3), r.core.finishAndStop(); }, "b4"},
        {"finished, then dragged to the top: the row after it where it stands now",
         [](Rundown &r) { r.playRow(3), r.core.finishAndStop(), r.player.endSong(), r.move(3, 1); }, "J1"},
        {"finished on the last row", [](Rundown &r) { r.playRow(5), r.core.finishAndStop(), r.player.endSong(); },
         "none"},
        {"finished, then the rows after it deleted",
         [](Rundown &r) { r.playRow(4), r.core.finishAndStop(), r.player.endSong(), r.remove(5); }, "none"},
        {"never finished: the second row", [](Rundown &) {}, "a2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Rundown r(files);
        const std::vector<Broadcast::Row> original = r.rows;
        c.steps(r);
        r.settle();
        const Broadcast::PlayResult result = r.core.play();
        r.settle();
        if (QString(c.airs) == "none") {
            EXPECT_EQ(result, Broadcast::PlayResult::NoNextSong);
            EXPECT_EQ(r.onAir(original), "-");
        } else {
            EXPECT_EQ(result, Broadcast::PlayResult::Started);
            EXPECT_EQ(r.onAir(original), c.airs);
        }
    }
}

TEST(Broadcast, PlayWhoseEntryIsOnAirChangesNothing)
{
    Rundown r({"a", "b", "c"});
    r.playRow(1);
    r.core.finishAndStop();
    r.player.endSong();
    ASSERT_EQ(r.core.play(), Broadcast::PlayResult::Started);
    r.settle();
    r.player.setPositionMs(5000);
    r.player.clearCalls();
    EXPECT_EQ(r.core.play(), Broadcast::PlayResult::AlreadyOnAir); // pressed twice: no restart
    EXPECT_EQ(r.player.calls(), QStringList{});
    EXPECT_EQ(r.player.Position(), 5000);
}

TEST(Broadcast, ATakeoverTakesThePlayersEntriesAndPlayGoesOnAfterTheSongOnAir)
{
    RecordingPlayer player;
    player.setPlaylist({"/x", "/y", "/z"});
    player.setLength("/y", 200);
    player.setPlaylistPosition(1);
    player.setState(player::Playing);
    Broadcast core(player);
    const std::vector<Broadcast::Row> rows = core.takeOver();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].id, player.entries()[1]);
    EXPECT_EQ(rows[1].seconds, 200);
    EXPECT_TRUE(rows[1].known);
    EXPECT_FALSE(rows[0].known);
    EXPECT_EQ(core.onAirRow(), 2);
    player.clearCalls();
    core.setRows(rows); // the window's first rewrite: the same entries
    EXPECT_EQ(player.entries(), (QList<EntryId>{rows[0].id, rows[1].id, rows[2].id}));
    EXPECT_EQ(core.play(), Broadcast::PlayResult::Started); // not a cut of the song on air
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(player.OnAirEntry(), rows[2].id);
}

TEST(Broadcast, LearnedTitlesAndLengthsAreAnnouncedByEntry)
{
    Rundown r({"/j", "/a", "/j"});
    r.player.setLength("/j", 61);
    r.player.setTitle("/j", "Jingle");
    QSignalSpy learned(&r.core, &Broadcast::learned);
    emit r.player.PlaylistInfoChange({r.id(1), r.id(3)});
    ASSERT_EQ(learned.size(), 1);
    EXPECT_EQ(learned[0][0].value<QList<EntryId>>(), (QList<EntryId>{r.id(1), r.id(3)}));
    EXPECT_EQ(r.core.rows()[2].title, "Jingle");
    EXPECT_EQ(r.core.rows()[2].seconds, 61);
    EXPECT_FALSE(r.core.rows()[1].known);
    const broadcast::BroadcastClock::State clock = r.core.clockState({}, 0, 0);
    EXPECT_EQ(clock.rows[0].seconds, 61);
    EXPECT_TRUE(clock.rows[0].known);
}

// A row the player passed over is named to the operator once per skip, with the player's reason,
// and stays marked until its entry airs or its row goes; any other leave marks nothing.
TEST(Broadcast, ARowThePlayerPassedOverIsMarkedUntilItAirsOrGoes)
{
    Rundown r({"/m/a.ogg", "/m/bad.flac", "/m/c.ogg", "/m/bad.flac"});
    QSignalSpy skipped(&r.core, &Broadcast::skipped), cleared(&r.core, &Broadcast::skipCleared);
    const auto skip = [&](int row) { emit r.player.EntryLeft(r.id(row), player::LeftBecause::Unplayable); };

    emit r.player.EntryLeft(r.id(1), player::LeftBecause::Finished);
    skip(2);
    ASSERT_EQ(skipped.count(), 1);
    EXPECT_EQ(skipped[0][0].value<EntryId>(), r.id(2));
    EXPECT_EQ(skipped[0][1].toString(), "\u201cbad.flac\u201d was skipped: the player could not play it");
    EXPECT_TRUE(r.core.isSkipped(r.id(2)));
    EXPECT_FALSE(r.core.isSkipped(r.id(1)) || r.core.isSkipped(r.id(4))) << "the same file in another row";

    r.move(2, 4); // the mark goes with its row
    EXPECT_TRUE(r.core.isSkipped(r.id(4)));
    emit r.player.EntryBegan(r.id(4)); // it airs after all
    EXPECT_FALSE(r.core.isSkipped(r.id(4)));
    ASSERT_EQ(cleared.count(), 1);
    EXPECT_EQ(cleared[0][0].value<EntryId>(), r.id(4));

    emit r.player.EntryLeft(r.id(4), player::LeftBecause::Unplayable); // began, then passed over
    EXPECT_TRUE(r.core.isSkipped(r.id(4)));
    const EntryId gone = r.id(4);
    r.remove(4);
    EXPECT_FALSE(r.core.isSkipped(gone));
    emit r.player.EntryLeft(gone, player::LeftBecause::Unplayable); // no row: nothing to name
    EXPECT_EQ(skipped.count(), 2);
    EXPECT_EQ(cleared.count(), 1);
}
