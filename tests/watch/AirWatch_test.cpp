// The watch's rules against the recording player and a clock the test moves; the engines' own
// stalls, losses and silence are in tests/app/DeadAir_test.cpp.
#include "CsvReader.h"
#include "TestFolder.h"
#include "broadcast/Broadcast.h"
#include "player/RecordingPlayer.h"
#include "watch/AirWatch.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using broadcast::Broadcast;
using player::RecordingPlayer;
using watch::AirWatch;
using watch::DeadAirAlarm;
using watch::DeadAirKind;

namespace {

const QDateTime Noon(QDate(2026, 12, 17), QTime(12, 0, 0), Qt::OffsetFromUTC, 3600);

// A list on air from its first row, its lengths known, watched on a clock the test moves.
struct Air {
    RecordingPlayer player;
    Broadcast core{player};
    AirWatch watch{player, core};
    std::vector<Broadcast::Row> rows;
    qint64 now = 0;
    QList<DeadAirAlarm> began, ended;
    QStringList fellBack;

    explicit Air(const std::vector<int> &seconds)
    {
        watch.steady = [this] { return now; };
        watch.clock = [this] { return Noon.addMSecs(now); };
        QObject::connect(&watch, &AirWatch::alarmBegan, [this](const DeadAirAlarm &a) { began << a; });
        QObject::connect(&watch, &AirWatch::alarmEnded, [this](const DeadAirAlarm &a) { ended << a; });
        QObject::connect(&watch, &AirWatch::fellBack,
                         [this](const DeadAirAlarm &, const QString &text) { fellBack << text; });
        for (int s : seconds)
            rows.push_back({ui::newEntryId(), QStringLiteral("/m/%1").arg(rows.size() + 1), s, true, {}});
        core.setRows(rows);
        core.playRow(1);
        QCoreApplication::sendPostedEvents();
        player.setSongLength(seconds.front());
    }
    // A tick at `ms` on the steady clock, the song `positionMs` into its length.
    void at(qint64 ms, player::Long positionMs)
    {
        now = ms;
        player.setPositionMs(positionMs);
        watch.tick();
        QCoreApplication::sendPostedEvents();
    }
    qsizetype nexts() const { return player.calls().filter("NextTrack").size(); }
};

} // namespace

TEST(AirWatch, AStallIsRaisedOnceTheSongHasNotMovedForItsTimeAndEndsWhenItMoves)
{
    Air air({200, 200});
    air.at(0, 1000);
    air.at(1000, 2000);
    air.at(3500, 2000);
    EXPECT_TRUE(air.began.isEmpty()) << "2.5 s without a move is within the 3 s allowed";
    air.at(4000, 2000);
    ASSERT_EQ(air.began.size(), 1);
    const DeadAirAlarm &alarm = air.began.front();
    EXPECT_EQ(alarm.kind, DeadAirKind::Stall);
    EXPECT_EQ(alarm.started, Noon.addSecs(1)); // the last time it was seen moving
    EXPECT_EQ(alarm.lateMs, 0);
    EXPECT_EQ(alarm.file, "/m/1");
    EXPECT_TRUE(air.watch.alarm(DeadAirKind::Stall));
    air.at(4500, 2000);
    EXPECT_EQ(air.began.size(), 1) << "raised once while it lasts";
    air.at(5000, 2500);
    ASSERT_EQ(air.ended.size(), 1);
    EXPECT_EQ(air.ended.front().ended, Noon.addSecs(5));
    EXPECT_FALSE(air.watch.alarm(DeadAirKind::Stall));

    // Paused, or stopped, nothing is due to move.
    for (const player::State state : {player::Paused, player::Stopped}) {
        air.player.setState(state);
        for (qint64 t = 6000; t <= 20000; t += 500)
            air.at(t, 2500);
    }
    EXPECT_EQ(air.began.size(), 1);
}

TEST(AirWatch, APlayerLostWhileOnAirIsDeadAirAtOnce)
{
    Air air({200});
    air.at(0, 1000);
    air.player.setRunning(false);
    air.at(500, 0);
    ASSERT_EQ(air.began.size(), 1);
    EXPECT_EQ(air.began.front().kind, DeadAirKind::Stall);
    EXPECT_TRUE(air.began.front().text.contains("lost")) << air.began.front().text.toStdString();
    air.at(10000, 0);
    EXPECT_EQ(air.began.size(), 1);
    // Found again, stopped: the air is no longer the player's to fill.
    air.player.setRunning(true);
    air.player.setState(player::Stopped);
    air.at(10500, 0);
    EXPECT_EQ(air.ended.size(), 1);
    // Lost while stopped: no air was dead.
    air.player.setRunning(false);
    air.at(11000, 0);
    EXPECT_EQ(air.began.size(), 1);
}

TEST(AirWatch, TheListRunningDryIsWarnedItsLeadBeforeAndTheWarningEndsWhenRowsFollow)
{
    Air air({200, 100});
    air.at(0, 0);
    air.at(500, 179000); // 121 s to go
    EXPECT_TRUE(air.began.isEmpty());
    air.at(1000, 180500); // 119.5 s to go: half a second past the lead of 120 s
    ASSERT_EQ(air.began.size(), 1);
    EXPECT_EQ(air.began.front().kind, DeadAirKind::RunsDry);
    EXPECT_EQ(air.began.front().lateMs, 500);
    EXPECT_TRUE(air.began.front().text.contains("12:02:00")) << air.began.front().text.toStdString();
    air.rows.push_back({ui::newEntryId(), "/m/3", 60, true, {}});
    air.core.setRows(air.rows);
    air.at(1500, 181000);
    ASSERT_EQ(air.ended.size(), 1);
    EXPECT_EQ(air.ended.front().kind, DeadAirKind::RunsDry);

    // Off: no warning, however close the end.
    air.watch.options.runsDrySeconds = 0;
    air.at(2000, 199000);
    EXPECT_EQ(air.began.size(), 1);
}

TEST(AirWatch, TheFallbackSkipsOnceAfterItsTimeWhenOnAndWhenASongFollows)
{
    struct Case {
        const char *what;
        int fallbackSeconds;
        std::vector<int> rows;
        qsizetype nexts;
        const char *says; // in the fallback's word; "" when it said nothing
    };
    const Case cases[] = {
        {"off", 0, {200, 200}, 0, ""},
        {"on, a song follows", 5, {200, 200}, 1, "skipped to the next song"},
        {"on, the last song", 5, {200}, 0, "no song follows"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Air air(c.rows);
        air.watch.options.fallbackSeconds = c.fallbackSeconds;
        air.at(0, 1000);
        air.at(3000, 1000);
        ASSERT_EQ(air.began.size(), 1);
        air.at(4900, 1000);
        EXPECT_EQ(air.nexts(), 0) << "not before its time";
        air.at(5000, 1000);
        air.at(6000, 1000);
        EXPECT_EQ(air.nexts(), c.nexts);
        EXPECT_EQ(air.fellBack.size(), *c.says ? 1 : 0);
        if (!air.fellBack.isEmpty())
            EXPECT_TRUE(air.fellBack.front().contains(c.says)) << air.fellBack.front().toStdString();
    }
}

TEST(AirWatch, EveryAlarmThatEndedHasItsDeadAirRowInTheAsRunLog)
{
    const QTemporaryDir dir = testFolder("watch");
    Air air({200, 200});
    asrun::AsRunLog::Options options{dir.filePath("as-run"), dir.filePath("state"), "studio-a",
                                     [&air] { return air.watch.clock(); }, [&air] { return air.now; }};
    asrun::AsRunLog log(options);
    air.watch.keep(log);
    air.at(0, 1000);
    air.at(1000, 2000);
    air.at(4000, 2000); // stalled since 1 s
    air.at(9000, 3000); // moves again: 8 s of dead air
    air.at(9500, 3500);
    air.at(10000, 3500);
    air.at(13000, 3500); // stalled again, until the program ends
    air.watch.programEnds();
    ASSERT_TRUE(log.settle());

    QFile file(dir.filePath("as-run/2026-12-17.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    bool ok = false;
    const QList<QStringList> rows = CsvReader::read(file.readAll(), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 3); // the header, two alarms
    const auto brief = [](const QStringList &r) { return QStringList{r[0], r[1], r[2], r[5], r[6]}; };
    EXPECT_EQ(brief(rows[1]),
              (QStringList{"2026-12-17T12:00:01+01:00", "2026-12-17T12:00:09+01:00", "8", "/m/1", "dead air"}));
    EXPECT_TRUE(rows[1][4].contains("not moved")) << rows[1][4].toStdString();
    EXPECT_EQ(brief(rows[2]),
              (QStringList{"2026-12-17T12:00:09+01:00", "2026-12-17T12:00:13+01:00", "4", "/m/1", "dead air"}));
}

namespace {

// A list on air with the fallback armed, its rows added, taken back and played as the window does.
struct DryAir : Air {
    explicit DryAir(const std::vector<int> &seconds) : Air(seconds)
    {
        watch.options = AirWatch::Options::off();
        watch.options.fallbackSeconds = 15;
        watch.options.fallbackFile = QStringLiteral("/fallback/f.ogg");
        watch::FallbackAir::Hands &hands = watch.fallbackHands();
        hands.append = [this](const playlist::PlaylistItem &item) {
            add(item.path);
            return rows.back().id;
        };
        hands.remove = [this](player::EntryId id) {
            std::erase_if(rows, [id](const Broadcast::Row &r) { return r.id == id; });
            core.setRows(rows);
        };
        hands.play = [this](player::EntryId id) { core.playRow(core.rowOf(id)); };
    }
    // A row at the end, its length not known yet, as a dropped file's.
    void add(const QString &path)
    {
        rows = core.rows();
        rows.push_back({ui::newEntryId(), path, 0, false, {}});
        core.setRows(rows);
    }
    QString list() const
    {
        QStringList paths;
        for (const Broadcast::Row &r : core.rows())
            paths << (r.id == core.onAir() ? "*" + r.path : r.path);
        return paths.join(' ');
    }
    void endSong()
    {
        player.endSong();
        QCoreApplication::sendPostedEvents();
    }
};

} // namespace

// The fallback follows a song that ends by itself with nothing after it, never one the operator
// stops, and gives way to rows added after it before it begins.
TEST(AirWatch, TheFallbackFollowsOnlyAListThatRunsDry)
{
    struct Case {
        const char *what;
        std::function<void(DryAir &)> before, after; // before and after the lead of the end
        const char *list;                            // after the song ended; * on air
        bool raised;
    };
    const auto none = [](DryAir &) {};
    const Case cases[] = {
        {"nothing is done", none, none, "/m/1 */fallback/f.ogg", true},
        {"Finish song && stop", [](DryAir &a) { a.core.finishAndStop(); }, none, "/m/1", false},
        {"Stop", [](DryAir &a) { a.core.stop(); }, none, "/m/1", false},
        {"a row added after the fallback's", none, [](DryAir &a) { a.add("/m/2"); }, "/m/1 */m/2", false},
        {"Finish song && stop once the fallback's row is there", none, [](DryAir &a) { a.core.finishAndStop(); },
         "/m/1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DryAir air({10});
        air.at(0, 1000);
        c.before(air);
        air.at(500, 1500);
        air.at(6000, 6000); // 4 s left
        c.after(air);
        air.at(6500, 6500);
        air.endSong();
        air.at(10000, 0);
        air.at(10500, 0);
        EXPECT_EQ(air.list(), c.list);
        EXPECT_EQ(air.watch.alarm(DeadAirKind::Fallback).has_value(), c.raised);
    }
}

// Ended by itself with its length not known, the air is filled at the next tick; the fallback
// goes on, song after song, as one alarm, and ends at the boundary where the operator's row begins.
TEST(AirWatch, TheFallbackFillsADryAirSongAfterSongUntilTheOperatorsRowBegins)
{
    DryAir air({10});
    air.player.setSongLength(0);
    air.at(0, 1000);
    air.at(6000, 6000);
    EXPECT_EQ(air.list(), "*/m/1");
    air.endSong();
    EXPECT_EQ(air.player.PlayState(), player::Stopped);
    air.at(10000, 0);
    air.at(10500, 500); // raised once the song began
    EXPECT_EQ(air.list(), "/m/1 */fallback/f.ogg");
    ASSERT_EQ(air.began.size(), 1);
    EXPECT_EQ(air.began.front().kind, DeadAirKind::Fallback);
    EXPECT_TRUE(air.began.front().text.contains("f.ogg")) << air.began.front().text.toStdString();
    air.endSong();
    air.at(20000, 0);
    EXPECT_EQ(air.list(), "/m/1 /fallback/f.ogg */fallback/f.ogg");
    air.add("/m/2");
    air.at(25000, 1000);
    EXPECT_TRUE(air.ended.isEmpty()) << "the fallback's song plays to its end";
    air.endSong();
    air.at(30000, 0);
    EXPECT_EQ(air.list(), "/m/1 /fallback/f.ogg /fallback/f.ogg */m/2");
    EXPECT_EQ(air.began.size(), 1);
    ASSERT_EQ(air.ended.size(), 1);
    EXPECT_EQ(air.ended.front().kind, DeadAirKind::Fallback);
}
