#include "player/mpv/MpvPlayer.h"
#include "player/mpv/ProbeAhead.h"

#include "OnAirPosition.h"
#include "RefusedFiles.h"
#include "ToneFiles.h"
#include "UndecodableName.h"
#include "player/PlayableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace player;

namespace {

constexpr int patience = 30000; // ms: generous, the machine is shared

// The list as the program reads it back, position by position.
QStringList listOf(Player &player)
{
    const Long position = player.PlaylistPosition();
    QStringList paths;
    for (Long p = 0; p < player.PlaylistLength(); ++p) {
        player.setPlaylistPosition(p);
        paths << player.CurrentFileName();
    }
    player.setPlaylistPosition(position);
    return paths;
}

bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, patience); }

// The engine updates a position on its own turns, so a song just paused may still move by a few
// milliseconds: waits until the reported position holds still.
Long heldPosition(Player &player)
{
    Long last = -1;
    QElapsedTimer held;
    EXPECT_TRUE(waitFor([&] {
        const Long now = player.Position();
        if (now != last || !held.isValid()) {
            last = now;
            held.start();
        }
        return held.elapsed() >= 300;
    })) << "the position never held still";
    return last;
}

// One report of the air: an entry began (no reason), or left for a reason.
struct Aired {
    EntryId id;
    std::optional<LeftBecause> left;
    bool operator==(const Aired &) const = default;
};

void PrintTo(const Aired &aired, std::ostream *out)
{
    static const char *const reasons[] = {"Finished", "Skipped", "Stopped", "Unplayable", "PlayerLost"};
    *out << (aired.left ? "left " : "began ") << aired.id;
    if (aired.left)
        *out << " " << reasons[int(*aired.left)];
}

// What a player reports of its entries' air, in order; and whether any of it came off the UI thread.
struct AirLog {
    std::vector<Aired> seen;
    bool offUiThread = false;
    QObject context;

    explicit AirLog(Player &player)
    {
        QObject::connect(&player, &Player::EntryBegan, &context, [this](EntryId id) { note({id, std::nullopt}); });
        QObject::connect(&player, &Player::EntryLeft, &context, [this](EntryId id, LeftBecause why) {
            note({id, why});
        });
    }
    void note(const Aired &aired)
    {
        offUiThread |= QThread::currentThread() != qApp->thread();
        seen.push_back(aired);
    }
    bool has(const Aired &aired) const { return std::find(seen.begin(), seen.end(), aired) != seen.end(); }
};

void rewriteEntries(Player &player, const QList<EntryId> &ids, const QStringList &paths)
{
    player.ClearPlaylist();
    for (qsizetype i = 0; i < ids.size(); ++i)
        player.AppendEntry(ids[i], paths[i]);
}

QList<EntryId> newIds(qsizetype count)
{
    QList<EntryId> ids;
    while (ids.size() < count)
        ids << ui::newEntryId();
    return ids;
}

class MpvPlayerTest : public testing::Test {
protected:
    ToneFiles tones;
    MpvPlayer player{nullptr, "null"};
    QSignalSpy changes{&player, &Player::SongChange};
    QHash<std::pair<QString, int>, EntryId> rows;

    // Writes the list as the window does, each row keeping its identity from one rewrite to the
    // next: here the n-th row of a file is always the same entry.
    QList<EntryId> rewrite(const QStringList &paths)
    {
        QHash<QString, int> copies;
        QList<EntryId> ids;
        player.ClearPlaylist();
        for (const QString &path : paths) {
            EntryId &id = rows[{path, copies[path]++}];
            if (!id)
                id = ui::newEntryId();
            player.AppendEntry(id, path);
            ids << id;
        }
        return ids;
    }

    // Plays the entry and waits until the engine has loaded it.
    void play(Long position)
    {
        const qsizetype before = changes.count();
        player.setPlaylistPosition(position);
        player.StartPlayback();
        ASSERT_TRUE(waitFor([&] { return changes.count() > before; }));
        ASSERT_EQ(player.PlaylistPosition(), position);
    }
};

} // namespace

TEST_F(MpvPlayerTest, PlaysFromEntryZeroAndFollowsSongChangesOnTheUiThread)
{
    const QStringList songs{tones.make("one.ogg", 1), tones.make("two.ogg", 1), tones.make("three.ogg", 1)};
    rewrite(songs);
    struct Seen {
        bool uiThread;
        Long position, state, length;
    };
    std::vector<Seen> seen;
    QObject::connect(&player, &Player::SongChange, [&] {
        seen.push_back({QThread::currentThread() == qApp->thread(), player.PlaylistPosition(), player.PlayState(),
                        player.SongLength()});
    });

    player.setPlaylistPosition(0);
    player.StartPlayback();
    ASSERT_TRUE(waitFor([&] { return seen.size() == 3 && player.PlayState() == Stopped; }));

    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].uiThread);
        EXPECT_EQ(seen[i].position, Long(i));
        EXPECT_EQ(seen[i].state, Playing);
        EXPECT_EQ(seen[i].length, 1);
    }
    EXPECT_EQ(listOf(player), songs);
    EXPECT_EQ(player.PlaylistPosition(), 2);
    EXPECT_EQ(player.SongLength(), 0);
    EXPECT_EQ(player.Position(), 0);
}

TEST_F(MpvPlayerTest, PausesResumesSkipsAndStopsKeepingTheList)
{
    const QStringList songs{tones.make("a.ogg", 30), tones.make("b.ogg", 30)};
    rewrite(songs);
    play(0);
    EXPECT_EQ(player.CurrentFileName(), songs[0]);
    EXPECT_EQ(player.SongLength(), 30);

    ASSERT_TRUE(waitFor([&] { return player.Position() > 500; })); // a restart would show
    player.PausePlayback();
    EXPECT_EQ(player.PlayState(), Paused);
    const Long pausedAt = heldPosition(player);
    rewrite({songs[1], songs[0], songs[1]}); // a paused song is spared too
    QTest::qWait(300);
    EXPECT_EQ(player.PlayState(), Paused);
    EXPECT_EQ(player.Position(), pausedAt);
    EXPECT_EQ(player.PlaylistPosition(), 1);
    rewrite(songs);
    player.PausePlayback();
    EXPECT_EQ(player.PlayState(), Playing);
    player.SendCommand(12345); // no such command: nothing happens
    EXPECT_EQ(player.PlayState(), Playing);

    ASSERT_TRUE(waitFor([&] { return player.Position() > 3000; }));
    player.StartPlayback(); // the entry again, from its start
    ASSERT_TRUE(waitFor([&] { return changes.count() == 2; }));
    EXPECT_LT(player.Position(), 3000);

    player.NextTrack();
    ASSERT_TRUE(waitFor([&] { return changes.count() == 3; }));
    EXPECT_EQ(player.PlaylistPosition(), 1);
    player.NextTrack(); // already the last entry
    player.PreviousTrack();
    ASSERT_TRUE(waitFor([&] { return changes.count() == 4; }));
    EXPECT_EQ(player.PlaylistPosition(), 0);

    player.StopPlayback();
    EXPECT_EQ(player.PlayState(), Stopped);
    EXPECT_EQ(listOf(player), songs);
    EXPECT_EQ(player.engineFiles(), songs);
    player.NextTrack(); // stopped: only the position moves
    EXPECT_EQ(player.PlaylistPosition(), 1);
    QTest::qWait(300);
    EXPECT_EQ(player.PlayState(), Stopped);
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(MpvPlayerTest, RewritesNeverInterruptTheSongOnAir)
{
    const QString a = tones.make("a.ogg", 1), c = tones.make("c.ogg", 1), d = tones.make("d.ogg", 1),
                  x = tones.make("x.ogg", 1), y = tones.make("y.ogg", 1);
    const QString song = tones.make("on air.ogg", 60);
    rewrite({a, song, c});
    play(1);

    struct Case {
        const char *what;
        QStringList list;
        Long onAir;
    };
    const Case cases[] = {
        {"rows added", {a, song, c, d, x}, 1},
        {"the same list again", {a, song, c, d, x}, 1},
        {"other rows deleted", {song, x}, 0},
        {"the song's file added again", {song, x, song}, 0},
        {"the other copy deleted, the one on air kept", {x, song}, 1},
        {"cleared and rewritten with new files around it", {y, d, song, a, c}, 2},
        {"the row on air dragged to the top", {song, y, d, a, c}, 0},
    };
    for (const Case &step : cases) {
        SCOPED_TRACE(step.what);
        const Long before = player.Position();
        ASSERT_TRUE(waitFor([&] { return player.Position() > before + 200; })) << "the song does not play";
        const Long atRewrite = player.Position();
        rewrite(step.list);
        EXPECT_EQ(player.engineFiles(), step.list);
        EXPECT_EQ(listOf(player), step.list);
        EXPECT_EQ(player.PlaylistPosition(), step.onAir);
        EXPECT_EQ(player.engineOnAir(), step.onAir);
        EXPECT_EQ(player.CurrentFileName(), song);
        EXPECT_EQ(player.PlayState(), Playing);
        EXPECT_GE(player.Position(), atRewrite) << "the song restarted";
        ASSERT_TRUE(waitFor([&] { return player.Position() > atRewrite + 200; })) << "the song stopped";
        EXPECT_EQ(changes.count(), 1) << "the engine loaded another song";
    }
}

TEST_F(MpvPlayerTest, ARewriteWithoutTheSongOnAirLetsItPlayOnBeforeTheEntryInItsPlace)
{
    const QStringList songs{tones.make("a.ogg", 30), tones.make("b.ogg", 3), tones.make("c.ogg", 30)};
    rewrite(songs);
    play(1);

    rewrite({songs[0], songs[2]});
    EXPECT_EQ(player.engineFiles(), songs); // b stays in the engine, no position counts it
    EXPECT_EQ(player.engineOnAir(), 1);
    EXPECT_EQ(player.PlaylistLength(), 2);
    EXPECT_EQ(player.PlaylistPosition(), 1);
    EXPECT_EQ(onAirPosition(player), -1);
    EXPECT_EQ(player.CurrentFileName(), songs[1]);
    EXPECT_EQ(player.SongLength(), 3);
    EXPECT_EQ(player.PlayState(), Playing);
    EXPECT_EQ(changes.count(), 1);

    // b ends: c, the entry in its place, follows, and b leaves the engine.
    ASSERT_TRUE(waitFor([&] { return changes.count() == 2; }));
    EXPECT_EQ(player.CurrentFileName(), songs[2]);
    EXPECT_EQ(onAirPosition(player), 1);
    EXPECT_EQ(player.engineFiles(), QStringList({songs[0], songs[2]}));

    rewrite({});
    EXPECT_EQ(player.PlayState(), Playing);
    EXPECT_EQ(player.PlaylistLength(), 0);
    EXPECT_EQ(player.CurrentFileName(), songs[2]);
    player.StopPlayback();
    EXPECT_EQ(player.CurrentFileName(), "");
    EXPECT_TRUE(player.engineFiles().isEmpty());
}

TEST_F(MpvPlayerTest, FinishSongAndStopThenPlayTheNext)
{
    const QStringList songs{tones.make("a.ogg", 1.5), tones.make("b.ogg", 1.5), tones.make("c.ogg", 1.5)};
    rewrite(songs);
    play(0);

    player.SendCommand(StopAfterCurrentCommand);
    ASSERT_TRUE(waitFor([&] { return player.PlayState() == Stopped; }));
    QTest::qWait(300);
    EXPECT_EQ(player.PlayState(), Stopped);
    EXPECT_EQ(changes.count(), 1) << "the next song was started";
    EXPECT_EQ(player.PlaylistPosition(), 0);
    EXPECT_EQ(player.engineFiles(), songs);

    player.setPlaylistPosition(1);
    player.SendCommand(PlayCommand);
    ASSERT_TRUE(waitFor([&] { return changes.count() == 2; }));
    EXPECT_EQ(player.CurrentFileName(), songs[1]);
    EXPECT_EQ(player.PlayState(), Playing);
    // Playback goes on past that song again.
    ASSERT_TRUE(waitFor([&] { return changes.count() == 3; }));
    EXPECT_EQ(player.PlaylistPosition(), 2);
}

// With the second of two jingles on air in [J, A, J, B], its row deleted: the jingle plays on,
// then B follows; A, the row after the other jingle, does not air again.
TEST_F(MpvPlayerTest, TheCopyOnAirThatLeftTheListIsFollowedByTheEntryInItsPlace)
{
    const QString j = tones.make("jingle.ogg", 3), a = tones.make("a.ogg", 30), b = tones.make("b.ogg", 30);
    AirLog log(player);
    const QList<EntryId> ids = newIds(4);
    rewriteEntries(player, ids, {j, a, j, b});
    play(2);
    ASSERT_TRUE(waitFor([&] { return log.has({ids[2], std::nullopt}); }));

    rewriteEntries(player, {ids[0], ids[1], ids[3]}, {j, a, b});
    EXPECT_EQ(player.engineFiles(), QStringList({j, a, j, b})); // the jingle on air stays in the engine
    EXPECT_EQ(player.engineOnAir(), 2);
    EXPECT_EQ(player.OnAirEntry(), ids[2]);
    EXPECT_EQ(player.StartEntry(), ids[3]);
    EXPECT_EQ(player.PlaylistEntry(2), ids[3]);
    EXPECT_EQ(player.entryInfo(ids[2]).path, j);

    ASSERT_TRUE(waitFor([&] { return log.seen.size() >= 3; }));
    EXPECT_EQ(log.seen, (std::vector<Aired>{{ids[2], std::nullopt}, {ids[2], LeftBecause::Finished}, {ids[3], {}}}));
    EXPECT_EQ(player.engineFiles(), QStringList({j, a, b}));
    EXPECT_EQ(player.engineOnAir(), 2);
    EXPECT_EQ(player.OnAirEntry(), ids[3]);
    EXPECT_EQ(player.entryInfo(ids[2]).path, "") << "the jingle has left the player";
    EXPECT_FALSE(log.offUiThread);
}

// [J, a, J] with the first jingle on air and the last one dragged to the top: the jingle on air
// plays on in its new place, and a follows it, not the other jingle.
TEST_F(MpvPlayerTest, ACopyMovedAboveTheOneOnAirDoesNotAirTwiceInARow)
{
    const QString j = tones.make("jingle.ogg", 3), a = tones.make("a.ogg", 30);
    AirLog log(player);
    const QList<EntryId> ids = newIds(3);
    rewriteEntries(player, ids, {j, a, j});
    play(0);
    ASSERT_TRUE(waitFor([&] { return log.has({ids[0], std::nullopt}); }));

    rewriteEntries(player, {ids[2], ids[0], ids[1]}, {j, j, a});
    EXPECT_EQ(player.engineFiles(), QStringList({j, j, a}));
    EXPECT_EQ(player.engineOnAir(), 1);
    EXPECT_EQ(player.OnAirEntry(), ids[0]);
    EXPECT_EQ(player.PlaylistPosition(), 1);

    ASSERT_TRUE(waitFor([&] { return log.seen.size() >= 3; }));
    EXPECT_EQ(log.seen, (std::vector<Aired>{{ids[0], std::nullopt}, {ids[0], LeftBecause::Finished}, {ids[1], {}}}));
    EXPECT_EQ(player.PlaylistPosition(), 2);
}

// Each entry that began leaves once, for the reason the engine's events give; the one that leaves
// is reported before the next begins; an entry the engine cannot play leaves without beginning.
TEST(MpvPlayerEntries, EachEntryBeginsAndLeavesOnceWithItsReason)
{
    ToneFiles tones;
    const QString shortSong = tones.make("short.ogg", 1), song = tones.make("song.ogg", 30),
                  other = tones.make("other.ogg", 30), empty = tones.folder() + "/empty.ogg",
                  tenth = tones.make("tenth.flac", 0.1), gone = tones.folder() + "/gone.ogg";
    QFile(empty).open(QIODevice::WriteOnly);
    using Act = std::function<void(MpvPlayer &)>;
    constexpr std::nullopt_t began = std::nullopt;
    struct Case {
        const char *what;
        QStringList list;
        Act act;                                                         // once the first entry has begun
        std::vector<std::pair<int, std::optional<LeftBecause>>> reports; // rows
    };
    const Case cases[] = {
        {"played to its end, the next follows",
         {shortSong, song},
         [](MpvPlayer &) {},
         {{0, began}, {0, LeftBecause::Finished}, {1, began}}},
        {"Next",
         {song, other},
         [](MpvPlayer &p) { p.NextTrack(); },
         {{0, began}, {0, LeftBecause::Skipped}, {1, began}}},
        {"another entry started",
         {song, other},
         [](MpvPlayer &p) {
             p.setPlaylistPosition(1);
             p.SendCommand(PlayCommand);
         },
         {{0, began}, {0, LeftBecause::Skipped}, {1, began}}},
        {"the same entry started again",
         {song, other},
         [](MpvPlayer &p) { p.StartPlayback(); },
         {{0, began}, {0, LeftBecause::Skipped}, {0, began}}},
        {"Next over a file that is gone",
         {song, gone, other},
         [](MpvPlayer &p) { p.NextTrack(); },
         {{0, began}, {1, LeftBecause::Unplayable}, {0, LeftBecause::Skipped}, {2, began}}},
        {"stopped", {song, other}, [](MpvPlayer &p) { p.StopPlayback(); }, {{0, began}, {0, LeftBecause::Stopped}}},
        {"a tenth of a second of tone",
         {tenth, song},
         [](MpvPlayer &) {},
         {{0, began}, {0, LeftBecause::Finished}, {1, began}}},
        {"an empty file passed over",
         {shortSong, empty, other},
         [](MpvPlayer &) {},
         {{0, began}, {0, LeftBecause::Finished}, {1, LeftBecause::Unplayable}, {2, began}}},
        {"finish and stop",
         {shortSong, other},
         [](MpvPlayer &p) { p.SendCommand(StopAfterCurrentCommand); },
         {{0, began}, {0, LeftBecause::Finished}}},
        {"finish and stop at the end of the list",
         {shortSong},
         [](MpvPlayer &p) { p.SendCommand(StopAfterCurrentCommand); },
         {{0, began}, {0, LeftBecause::Finished}}},
        {"the engine closed",
         {song},
         [](MpvPlayer &p) { p.SendCommand(CloseCommand); },
         {{0, began}, {0, LeftBecause::PlayerLost}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MpvPlayer player(nullptr, "null");
        AirLog log(player);
        const QList<EntryId> ids = newIds(c.list.size());
        rewriteEntries(player, ids, c.list);
        player.StartPlayback();
        ASSERT_TRUE(waitFor([&] { return !log.seen.empty(); }));
        c.act(player);
        std::vector<Aired> expected;
        for (const auto &[row, left] : c.reports)
            expected.push_back({ids[row], left});
        ASSERT_TRUE(waitFor([&] { return log.seen.size() >= expected.size(); })) << testing::PrintToString(log.seen);
        QTest::qWait(300); // time for a report too many to show
        EXPECT_EQ(log.seen, expected);
        EXPECT_FALSE(log.offUiThread);
    }
}

// A file the engine opens and finds nothing to air in leaves as Unplayable, whether it began or
// not, never Finished, and its entry says why until it airs; the entry after it follows.
TEST(MpvPlayerEntries, AFileWithNothingToAirLeavesAsUnplayableAndSaysWhy)
{
    ToneFiles tones;
    const RefusedFiles refused;
    const QString first = tones.make("first.ogg", 0.5), next = tones.make("next.ogg", 30),
                  real = tones.make("real.flac", 1);
    for (const RefusedFiles::Kind &kind : refused.kinds()) {
        SCOPED_TRACE(kind.what.toStdString());
        MpvPlayer player(nullptr, "null");
        AirLog log(player);
        const QList<EntryId> ids = newIds(3);
        rewriteEntries(player, ids, {first, kind.path, next});
        player.StartPlayback();
        ASSERT_TRUE(waitFor([&] { return log.has({ids[2], std::nullopt}); })) << testing::PrintToString(log.seen);
        const auto left =
            std::count_if(log.seen.begin(), log.seen.end(), [&](const Aired &a) { return a.id == ids[1] && a.left; });
        EXPECT_EQ(left, 1) << testing::PrintToString(log.seen);
        EXPECT_TRUE(log.has({ids[1], LeftBecause::Unplayable})) << testing::PrintToString(log.seen);
        const QString problem = player.entryInfo(ids[1]).problem;
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_FALSE(problem.contains("success")) << problem.toStdString();
        if (kind.what.startsWith("a FLAC cut")) {
            EXPECT_EQ(problem, "no audio could be decoded from it");
        }
        EXPECT_EQ(player.entryInfo(ids[2]).problem, "");

        // The file made whole again airs, and nothing is said of it any more.
        if (!QFile::exists(kind.path))
            continue;
        ASSERT_TRUE(QFile::remove(kind.path) && QFile::copy(real, kind.path));
        player.setPlaylistPosition(1);
        player.StartPlayback();
        ASSERT_TRUE(waitFor([&] {
            return log.has({ids[1], LeftBecause::Finished});
        })) << testing::PrintToString(log.seen);
        EXPECT_EQ(player.entryInfo(ids[1]).problem, "");
    }
}

// The engine may take long to load an entry (this one, a pipe nobody writes to, never loads):
// the position and the entry on air follow it from the moment it takes the entry up, so a
// command given meanwhile starts from there.
TEST_F(MpvPlayerTest, ThePositionFollowsTheEngineBeforeTheNextEntryHasLoaded)
{
    const QString pipe = tones.folder() + "/silent pipe.ogg";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR); // the engine's open does not wait then
    ASSERT_GE(writer, 0);
    const QList<EntryId> ids = rewrite({tones.make("a.ogg", 1), pipe, tones.make("c.ogg", 30)});
    AirLog log(player);
    play(0);
    ASSERT_TRUE(waitFor([&] { return player.PlaylistPosition() == 1; }));
    EXPECT_EQ(player.OnAirEntry(), ids[1]);
    EXPECT_EQ(player.StartEntry(), ids[1]);

    player.NextTrack();
    ASSERT_TRUE(waitFor([&] { return log.seen.size() >= 3; }));
    EXPECT_EQ(log.seen, (std::vector<Aired>{{ids[0], std::nullopt}, {ids[0], LeftBecause::Finished}, {ids[2], {}}}))
        << "the entry that never loaded never began";
    EXPECT_EQ(player.PlaylistPosition(), 2);
    EXPECT_EQ(player.OnAirEntry(), ids[2]);
    ::close(writer);
}

TEST_F(MpvPlayerTest, TitlesComeFromTheTags)
{
    const QStringList entries{tones.make("both.ogg", 1, "Song", "Artist"),
                              tones.make("title only.flac", 1, "Lonely"),
                              tones.make("plain tone.ogg", 1),
                              tones.make("artist only.ogg", 1, {}, "Nobody"),
                              "/nowhere/Gone.mp3",
                              "C:\\vb\\Mou_Lipis.mp3"};
    const QStringList titles{"Artist - Song", "Lonely", "plain tone", "artist only", "Gone", "Mou_Lipis"};
    rewrite(entries);
    ASSERT_TRUE(waitFor([&] { return player.PlaylistTitle(0) == titles[0] && player.PlaylistTitle(1) == titles[1]; }));
    for (int p = 0; p < entries.size(); ++p)
        EXPECT_EQ(player.PlaylistTitle(p), titles[p]) << p;
    EXPECT_EQ(player.PlaylistTitle(entries.size()), "");
    EXPECT_EQ(player.PlaylistTitle(-1), "");
    player.setPlaylistPosition(1);
    EXPECT_EQ(player.CurrentTitle(), "Lonely");
}

TEST_F(MpvPlayerTest, WhatIsLearnedOfAFileIsAnnouncedForEachOfItsEntries)
{
    const QString tagged = tones.make("tagged.ogg", 2, "Song", "Artist"), plain = tones.make("plain.ogg", 3);
    QSet<EntryId> announced;
    QObject::connect(&player, &Player::PlaylistInfoChange, [&](const QList<EntryId> &ids) {
        for (EntryId id : ids)
            announced.insert(id);
    });
    const QList<EntryId> ids = rewrite({tagged, plain, tagged});
    ASSERT_TRUE(waitFor([&] { return announced.size() == 3; }));
    EXPECT_EQ(announced, QSet<EntryId>(ids.begin(), ids.end()));
    for (const EntryId id : {ids[0], ids[2]}) {
        const EntryInfo info = player.entryInfo(id);
        EXPECT_EQ(info.path, tagged);
        EXPECT_EQ(info.title, "Artist - Song");
        EXPECT_EQ(info.seconds, 2);
    }
    EXPECT_EQ(player.entryInfo(ids[1]).seconds, 3);
    EXPECT_EQ(player.entryInfo(ui::newEntryId()).path, "");
}

// A file that is not there, not a file, not sound or whose name is not valid UTF-8 is refused
// before the engine lets go of the song on air, in the words both engines use; skipping passes
// over it, as the daemon passes over the files it refused. The engine is never handed another name.
TEST_F(MpvPlayerTest, EntriesTheEngineCannotPlayAreRefusedOrPassedOver)
{
    QDir(tones.folder()).mkdir("a folder.ogg");
    const QString folder = tones.folder() + "/a folder.ogg";
    tones.make("a folder.ogg/inside.ogg", 40); // would play if the folder were expanded
    const QString garbage = tones.folder() + "/garbage.ogg";
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a sound at all");
    file.close();
    const UndecodableName undecodable(tones.make("renamed.ogg", 30), "caf\xE9.ogg");
    const QString first = tones.make("first.ogg", 30);
    const QString good = tones.make("é \"quoted\" 'and' blanks.ogg", 30);
    const QStringList entries{first, tones.folder() + "/missing.ogg", folder, garbage, undecodable.decoded, good};
    const QList<int> refusedEntries{1, 2, 3, 4};
    rewrite(entries);

    for (int refused : refusedEntries) {
        player.setPlaylistPosition(refused);
        try {
            player.StartPlayback();
            ADD_FAILURE() << "no error for " << entries[refused].toStdString();
        } catch (const PlayerError &e) {
            const QString said = QString::fromUtf8(e.what());
            // A name that is not valid UTF-8 is named by its bytes as they are on disk.
            EXPECT_TRUE(said.contains(refused == 4 ? tones.folder() + "/caf\\xE9.ogg" : entries[refused])) << e.what();
            if (refused != 3) { // what the engine itself found in the garbage
                EXPECT_EQ(said, PlayableFile::problem(entries[refused]));
            }
        }
        EXPECT_EQ(player.PlayState(), Stopped);
    }
    play(0);
    player.NextTrack();
    ASSERT_TRUE(waitFor([&] { return player.CurrentFileName() == good && player.PlayState() == Playing; }));
    for (int refused : refusedEntries) {
        player.setPlaylistPosition(refused);
        EXPECT_THROW(player.StartPlayback(), PlayerError);
        EXPECT_EQ(player.engineOnAir(), 5);
        EXPECT_EQ(player.PlaylistPosition(), 5); // still the song on air
    }
    EXPECT_EQ(listOf(player), entries);
    const QStringList engine = player.engineFiles();
    EXPECT_EQ(engine.size(), 6);
    EXPECT_FALSE(engine.contains(undecodable.decoded));
}

TEST_F(MpvPlayerTest, AFileThatBecomesAFolderIsNotExpandedIntoTheList)
{
    const QString later = tones.folder() + "/later";
    const QStringList entries{tones.make("a.ogg", 1), later, tones.make("b.ogg", 30)};
    rewrite(entries);
    player.PlaylistLength();
    ASSERT_TRUE(QDir(tones.folder()).mkdir("later"));
    tones.make("later/inside 1.ogg", 40); // longer than the patience of waitFor
    tones.make("later/inside 2.ogg", 40);

    player.setPlaylistPosition(0);
    player.StartPlayback(); // and on into the folder, when the first song ends
    ASSERT_TRUE(waitFor([&] { return player.CurrentFileName() == entries[2] && player.engineOnAir() == 2; }));
    const QStringList engine = player.engineFiles();
    ASSERT_EQ(engine.size(), 3);
    EXPECT_FALSE(engine[1].contains("inside"));
    EXPECT_EQ(listOf(player), entries);
}

namespace {

// Every write is ignored and every read answers 0 or "".
void expectNotRunning(Player &player)
{
    QSignalSpy changes(&player, &Player::SongChange);
    player.ClearPlaylist();
    player.AppendFile("/a.ogg");
    player.setPlaylistPosition(0);
    player.StartPlayback();
    for (Long command : {40045, 40157, 40001, 1})
        player.SendCommand(command);
    player.PausePlayback();
    player.NextTrack();
    player.PreviousTrack();
    player.StopPlayback();
    player.setStartupOption(-1);
    player.setFlagA(-1);
    player.setFlagB(-1);
    player.setFlagC(-1);
    player.setFlagD(-1);
    const Long numbers[] = {
        player.IsRunning(),      player.PlayState(),  player.Position(),      player.PlaylistPosition(),
        player.PlaylistLength(), player.SongLength(), player.StartupOption(), player.FlagA(),
        player.FlagB(),          player.FlagC(),      player.FlagD()};
    for (Long number : numbers)
        EXPECT_EQ(number, 0);
    EXPECT_EQ(player.PlaylistTitle(0), "");
    EXPECT_EQ(player.CurrentFileName(), "");
    EXPECT_EQ(player.CurrentTitle(), "");
    QTest::qWait(200);
    EXPECT_EQ(changes.count(), 0);
}

} // namespace

TEST(MpvPlayer, AnEngineThatCannotStartIsNotRunning)
{
    MpvPlayer player(nullptr, "@@@"); // an audio output the engine refuses
    expectNotRunning(player);
}

TEST_F(MpvPlayerTest, CloseShutsTheEngineDown)
{
    rewrite({tones.make("a.ogg", 30)});
    player.setStartupOption(0);
    player.setFlagA(-1);
    player.setFlagD(7);
    EXPECT_EQ(player.FlagA(), -1);
    EXPECT_EQ(player.FlagD(), 7);
    EXPECT_EQ(player.IsRunning(), 1);
    play(0);

    player.SendCommand(CloseCommand);
    EXPECT_TRUE(player.engineFiles().isEmpty());
    expectNotRunning(player);
}

// What was learned of a file ahead holds only while the file is the same: one replaced by
// something else since is judged afresh, whether it became unplayable or playable again.
TEST(ProbeAhead, AVerdictHoldsOnlyWhileTheFileIsUnchanged)
{
    ToneFiles tones;
    const QString path = tones.make("song.ogg", 2);
    const QByteArray name = QFile::encodeName(path);
    ProbeAhead probe;
    probe.prefetch({name});
    EXPECT_EQ(probe.problem(name), "");

    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write("not a sound at all");
    garbage.close();
    EXPECT_NE(probe.problem(name), "");

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(tones.make("other.ogg", 2), path));
    probe.prefetch({name});
    EXPECT_EQ(probe.problem(name), "");
}
