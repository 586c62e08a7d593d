#include "player/mpd/MpdPlayer.h"
#include "player/mpd/MpdSession.h"

#include "AirCheck.h"
#include "AirSignal.h"
#include "HttpdStream.h"
#include "MpdDaemon.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using player::EntryId;
using player::MpdPlayer;
using player::MpdQueue;
using player::MpdSession;

namespace {

constexpr int kWaitMs = 20000; // generous: the machine is shared

// One daemon shared by several writers: consoles (bindings) and a plain client (the fixture's
// own connection, as mpc would be). Its httpd output lets the test hear what aired.
class MpdSharingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        files = new AirSignalFiles;
        onAir = files->make("on-air.wav", 20, 311);
        for (int i = 0; i < 6; ++i)
            songs.push_back(files->make(QStringLiteral("song-%1.wav").arg(i), 3, 400 + 60 * i).path);
    }
    static void TearDownTestSuite() { delete files; }

    void SetUp() override
    {
        daemon = std::make_unique<MpdDaemon>(stream.config());
        qputenv("MPD_HOST", daemon->socketPath().toUtf8());
    }

    void TearDown() override
    {
        consoles.clear();
        daemon.reset();
    }

    MpdPlayer &console()
    {
        consoles.push_back(std::make_unique<MpdPlayer>());
        return *consoles.back();
    }

    void settle() const
    {
        for (const auto &c : consoles)
            ASSERT_TRUE(QTest::qWaitFor([&] { return c->caughtUp(); }, kWaitMs));
    }

    // The daemon's queue, read apart from the bindings.
    QStringList queueFiles() const { return daemon->values("playlistinfo", "file"); }
    QStringList values(const QString &command, const QString &key) const { return daemon->values(command, key); }
    QString songIdOf(const QString &file) const
    {
        const QStringList ids = values("playlistinfo", "Id");
        return ids.value(queueFiles().indexOf(file));
    }

    // The files' names, for a message that reads.
    static std::string names(const QStringList &files)
    {
        QStringList names;
        for (const QString &f : files)
            names << f.section('/', -1);
        return names.join(", ").toStdString();
    }
    static QStringList rows(MpdPlayer &mpd)
    {
        QStringList files;
        for (long row = 0; row < mpd.PlaylistLength(); ++row)
            files << mpd.entryInfo(mpd.PlaylistEntry(row)).path;
        return files;
    }
    static std::vector<EntryId> ids(MpdPlayer &mpd)
    {
        std::vector<EntryId> ids;
        for (long row = 0; row < mpd.PlaylistLength(); ++row)
            ids.push_back(mpd.PlaylistEntry(row));
        return ids;
    }

    // A console's edit as the window makes it: its rows as it knows them, some kept, some new.
    static void write(MpdPlayer &mpd, const std::vector<std::pair<EntryId, QString>> &rows)
    {
        mpd.ClearPlaylist();
        for (const auto &[id, file] : rows)
            mpd.AppendEntry(id, file);
    }
    static std::vector<std::pair<EntryId, QString>> rowsWithIds(MpdPlayer &mpd)
    {
        std::vector<std::pair<EntryId, QString>> rows;
        for (long row = 0; row < mpd.PlaylistLength(); ++row)
            rows.push_back({mpd.PlaylistEntry(row), mpd.entryInfo(mpd.PlaylistEntry(row)).path});
        return rows;
    }

    // Until every console shows the daemon's queue.
    void agree()
    {
        settle();
        for (const auto &c : consoles)
            EXPECT_TRUE(QTest::qWaitFor([&] { return c->caughtUp() && rows(*c) == queueFiles(); }, kWaitMs))
                << rows(*c).join(", ").toStdString() << " / " << queueFiles().join(", ").toStdString();
    }

    static inline AirSignalFiles *files = nullptr;
    static inline SignalSong onAir;
    static inline QStringList songs;
    HttpdStream stream;
    std::unique_ptr<MpdDaemon> daemon;
    std::vector<std::unique_ptr<MpdPlayer>> consoles;
};

} // namespace

// Two consoles edit in turn and at once, and another client edits meanwhile: every edit is in
// the daemon's queue, both consoles show it, and the song on air plays through.
TEST_F(MpdSharingTest, everyWritersEditStaysAndTheSongOnAirIsNeverCut)
{
    MpdPlayer &a = console();
    write(a, {{ui::newEntryId(), onAir.path}, {ui::newEntryId(), songs[0]}, {ui::newEntryId(), songs[1]}});
    a.setPlaylistPosition(0);
    a.StartPlayback();
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.OnAirEntry() != 0; }, kWaitMs));
    const auto recorder = stream.record();
    MpdPlayer &b = console();
    ASSERT_EQ(rows(b), queueFiles());

    // In turn: a adds after its first song; b drags the last row to the top of its rows.
    auto mine = rowsWithIds(a);
    mine.insert(mine.begin() + 2, {ui::newEntryId(), songs[2]});
    write(a, mine);
    agree();
    auto theirs = rowsWithIds(b);
    std::rotate(theirs.begin(), theirs.end() - 1, theirs.end());
    write(b, theirs);
    agree();
    ASSERT_EQ(queueFiles(), (QStringList{songs[1], onAir.path, songs[0], songs[2]}));

    // At once: each writes before hearing of the other's edit, and a plain client deletes one
    // song and adds another meanwhile.
    mine = rowsWithIds(a);
    theirs = rowsWithIds(b);
    mine.erase(mine.begin() + 2);                                // a deletes songs[0]
    mine.push_back({ui::newEntryId(), songs[3]});                // and adds one at the end
    theirs.insert(theirs.begin(), {ui::newEntryId(), songs[4]}); // b adds one at the top
    daemon->command("deleteid " + songIdOf(songs[2]));
    daemon->command("add " + songs[5]);
    write(a, mine);
    write(b, theirs);
    agree();
    // The two additions at the end were made at once: either may come first.
    const QStringList queue = queueFiles();
    EXPECT_EQ(names(queue.mid(0, 3)), names({songs[4], songs[1], onAir.path})) << names(queue);
    EXPECT_EQ(QSet<QString>(queue.begin() + 3, queue.end()), (QSet<QString>{songs[5], songs[3]})) << names(queue);

    // A clear of the rows by one console leaves the song on air playing to its end: it stays in
    // the daemon's queue till then, so the other console shows it as a row.
    write(b, {});
    settle();
    EXPECT_EQ(queueFiles(), QStringList{onAir.path});
    EXPECT_EQ(b.PlaylistLength(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows(a) == QStringList{onAir.path}; }, kWaitMs));
    for (MpdPlayer *c : {&a, &b}) // each console names the song by an entry of its own
        EXPECT_EQ(c->entryInfo(c->OnAirEntry()).path, onAir.path);

    const AirCheck air(recorder->stop(), {onAir});
    for (AirCheck::Kind kind : {AirCheck::Kind::Cut, AirCheck::Kind::Skip, AirCheck::Kind::Restart})
        EXPECT_TRUE(air.faults(kind).empty()) << air.describe().toStdString();
}

// Another client's edit reaches the console as a changed list, which the console keeps: a
// "mpc clear" empties its rows, and a later edit of the console does not bring them back.
TEST_F(MpdSharingTest, anotherClientsEditIsTheConsolesListAfterwards)
{
    MpdPlayer &a = console();
    QSignalSpy changed(&a, &MpdPlayer::PlaylistChanged);
    write(a, {{ui::newEntryId(), songs[0]}, {ui::newEntryId(), songs[1]}, {ui::newEntryId(), songs[2]}});
    settle();
    const std::vector<EntryId> before = ids(a);
    EXPECT_TRUE(changed.isEmpty()); // its own edit is no change from elsewhere

    daemon->command("deleteid " + songIdOf(songs[1]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, kWaitMs));
    EXPECT_EQ(rows(a), (QStringList{songs[0], songs[2]}));
    EXPECT_EQ(ids(a), (std::vector<EntryId>{before[0], before[2]})); // the entries keep their identities

    daemon->command("clear");
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.PlaylistLength() == 0; }, kWaitMs));
    auto mine = rowsWithIds(a);
    mine.push_back({ui::newEntryId(), songs[3]});
    write(a, mine);
    agree();
    EXPECT_EQ(queueFiles(), QStringList{songs[3]});
}

// The song of a deleted row plays on as the ghost; when it leaves the air while the console's
// next list is on its way, that list is what the daemon gets, not the queue as it stood.
TEST_F(MpdSharingTest, aGhostLeavingTheAirDoesNotUndoTheListOnItsWay)
{
    MpdSession session(3000, player::MpdMusicFolder(QString()));
    session.start();
    const EntryId air = ui::newEntryId(), one = ui::newEntryId(), two = ui::newEntryId();
    session.writeList(1, {}, {{air, onAir.path}, {one, songs[0]}, {two, songs[1]}});
    session.play(2, air);
    session.writeList(3, {air, one, two}, {{one, songs[0]}, {two, songs[1]}}); // the row on air deleted
    ASSERT_EQ(queueFiles(), (QStringList{onAir.path, songs[0], songs[1]}));

    // Another client moves on before the session has heard of it; the console drags a row.
    // No event loop meanwhile: the daemon's word of it waits on the session's idle connection.
    daemon->command("playid " + songIdOf(songs[0]));
    QThread::msleep(200);
    session.writeList(4, {one, two}, {{two, songs[1]}, {one, songs[0]}});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return queueFiles() == QStringList{songs[1], songs[0]};
        },
        kWaitMs))
        << queueFiles().join(", ").toStdString();
}

// Commands carry the entry they were given for: one that no longer holds when the daemon
// answers changes nothing and says why.
TEST_F(MpdSharingTest, aCommandWhoseEntryIsGoneOrOffTheAirIsDroppedAndTold)
{
    MpdSession session(3000, player::MpdMusicFolder(QString()));
    QSignalSpy notices(&session, &MpdSession::noticed);
    session.start();
    const EntryId first = ui::newEntryId(), second = ui::newEntryId(), third = ui::newEntryId();
    session.writeList(1, {}, {{first, onAir.path}, {second, songs[0]}, {third, songs[1]}});

    // The row chosen was deleted elsewhere before Play reached the daemon: nothing starts.
    daemon->command("deleteid " + songIdOf(songs[0]));
    session.select(2, second);
    session.play(3, second);
    EXPECT_EQ(values("status", "state"), QStringList{"stop"});
    EXPECT_EQ(notices.size(), 1);

    // Next given for a song that another client has already skipped: the daemon stays where it is.
    session.play(4, first);
    daemon->command("playid " + songIdOf(songs[1]));
    session.step(5, 1, first, true);
    EXPECT_EQ(values("currentsong", "file"), QStringList{songs[1]});
    EXPECT_EQ(notices.size(), 2);

    // "Finish song && stop" for a song no longer on air leaves single mode alone.
    session.finish(6, first);
    EXPECT_EQ(values("status", "single"), QStringList{"0"});
    EXPECT_EQ(notices.size(), 3);
}

// A daemon that was only slow comes back with what others did meanwhile: the console takes it.
// One that was restarted comes back empty: the console gives it its list again.
TEST_F(MpdSharingTest, foundAgainTheDaemonsQueueStandsUnlessItCameBackEmpty)
{
    qputenv("MPD_TIMEOUT", "1");
    MpdPlayer &a = console();
    qunsetenv("MPD_TIMEOUT");
    write(a, {{ui::newEntryId(), songs[0]}, {ui::newEntryId(), songs[1]}});
    settle();

    daemon->freeze();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            a.Position();
            return a.IsRunning() == 0;
        },
        kWaitMs));
    daemon->thaw();
    daemon->command("add " + songs[2]); // before the console looks again
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.IsRunning() == 1; }, kWaitMs));
    agree();
    EXPECT_EQ(queueFiles(), (QStringList{songs[0], songs[1], songs[2]}));
    a.setPlaylistPosition(2);
    a.StartPlayback();
    EXPECT_TRUE(QTest::qWaitFor([&] { return values("currentsong", "file") == QStringList{songs[2]}; }, kWaitMs));

    daemon->kill();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            a.Position();
            return a.IsRunning() == 0;
        },
        kWaitMs));
    daemon->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.IsRunning() == 1 && queueFiles().size() == 3; }, kWaitMs));
    agree();
    EXPECT_EQ(queueFiles(), (QStringList{songs[0], songs[1], songs[2]}));
}
