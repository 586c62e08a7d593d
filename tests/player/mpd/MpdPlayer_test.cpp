#include "player/mpd/MpdPlayer.h"

#include "MpdDaemon.h"
#include "OnAirPosition.h"
#include "ToneFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using player::EntryId;
using player::LeftBecause;
using player::MpdPlayer;
using player::PlayerError;

namespace {

constexpr int kWaitMs = 20000; // generous: the machine is shared

// A TCP port on 127.0.0.1 that nothing listens on now.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0;
    ::close(fd);
    return ok ? ntohs(address.sin_port) : 0;
}

class MpdPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tones = new ToneFiles;
        shortA = tones->make("short-a.ogg", 2, "Short A");
        shortB = tones->make("short-b.ogg", 2, "Short B", {}, 550);
        shortC = tones->make("short-c.ogg", 2, "Short C", {}, 660);
        longX = tones->make("long-x.ogg", 60, "Long X", {}, 330);
        bothTags = tones->make("both.ogg", 3, "Song", "Band");
        titleOnly = tones->make("title-only.ogg", 3, "Only Title");
        untagged = tones->make("untagged.flac", 3);
        jingle = tones->make("jingle.ogg", 4, "Jingle", {}, 880);
        tenth = tones->make("tenth.flac", 0.1);
    }
    static void TearDownTestSuite() { delete tones; }

    // Starts a daemon and a player bound to it.
    void open(const QString &extraConfig = {})
    {
        daemon = std::make_unique<MpdDaemon>(extraConfig);
        qputenv("MPD_HOST", daemon->socketPath().toUtf8());
        mpd = std::make_unique<MpdPlayer>();
        ASSERT_EQ(mpd->IsRunning(), 1);
    }

    // A daemon reached over TCP, as a playout server on another machine.
    void openOverTcp(const QString &musicFolder)
    {
        const int port = freePort();
        ASSERT_NE(port, 0);
        daemon = std::make_unique<MpdDaemon>(QStringLiteral("bind_to_address \"127.0.0.1\"\nport \"%1\"").arg(port));
        qputenv("MPD_HOST", "127.0.0.1");
        qputenv("MPD_PORT", QByteArray::number(port));
        qputenv("TARVIKA_MPD_MUSIC_DIR", musicFolder.toUtf8());
        mpd = std::make_unique<MpdPlayer>();
        ASSERT_EQ(mpd->IsRunning(), 1);
    }

    void TearDown() override
    {
        mpd.reset();
        daemon.reset();
        qunsetenv("MPD_PORT");
        qunsetenv("TARVIKA_MPD_MUSIC_DIR");
    }

    // Until the binding has carried out every call made so far.
    void settle() const
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->caughtUp(); }, kWaitMs));
    }

    // Until the titles and lengths of every row are known.
    void learnAll() const
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (long row = 0; row < mpd->PlaylistLength(); ++row)
                    if (mpd->PlaylistSongLength(row) < 0)
                        return false;
                return true;
            },
            kWaitMs));
    }

    // Stops the daemon and waits until the binding takes it for lost: asking for the time played
    // makes it ask the daemon, which answers nothing until MPD_TIMEOUT has passed.
    void freezeUntilLost() const
    {
        daemon->freeze();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                mpd->Position();
                return mpd->IsRunning() == 0;
            },
            kWaitMs));
    }

    // What playing a row the daemon refused says, at once; empty when it says nothing.
    QString refusalOf(long row) const
    {
        mpd->setPlaylistPosition(row);
        try {
            mpd->StartPlayback();
        } catch (const PlayerError &e) {
            return QString::fromStdString(e.what());
        }
        return {};
    }

    // Rewrites the list as a window keeps its rows: a file already in the list stays the entry it
    // was (the one on air first), a file new to it is a new entry.
    QList<EntryId> write(const QStringList &files)
    {
        QHash<QString, QList<EntryId>> held;
        for (long row = 0; row < mpd->PlaylistLength(); ++row) {
            const EntryId id = mpd->PlaylistEntry(row);
            QList<EntryId> &ids = held[mpd->entryInfo(id).path];
            if (id == mpd->OnAirEntry())
                ids.prepend(id);
            else
                ids.append(id);
        }
        QList<EntryId> ids;
        for (const QString &f : files) {
            QList<EntryId> &same = held[f];
            ids << (same.isEmpty() ? ui::newEntryId() : same.takeFirst());
        }
        write(ids, files);
        return ids;
    }

    void write(const QList<EntryId> &ids, const QStringList &files)
    {
        mpd->ClearPlaylist();
        for (qsizetype i = 0; i < files.size(); ++i)
            mpd->AppendEntry(ids[i], files[i]);
    }

    // The daemon's queue, read apart from the binding.
    QStringList queueFiles() const { return daemon->values("playlistinfo", "file"); }

    QMap<QString, QString> status() const { return daemon->fields("status"); }

    double elapsed() const { return status().value("elapsed").toDouble(); }

    static inline ToneFiles *tones = nullptr;
    // Records the entries' began and left as rows of `ids`, and whether reads in the handler agree
    // (after a left, the same entry may already have begun again).
    void logAir(const QList<EntryId> &ids)
    {
        airLog.clear();
        QObject::connect(mpd.get(), &MpdPlayer::EntryBegan, [this, ids](EntryId id) {
            airLog << QStringLiteral("began %1").arg(ids.indexOf(id)) +
                          (mpd->OnAirEntry() == id ? "" : " (not on air)");
        });
        QObject::connect(mpd.get(), &MpdPlayer::EntryLeft, [this, ids](EntryId id, LeftBecause why) {
            static const char *const names[] = {"Finished", "Skipped", "Stopped", "Unplayable", "PlayerLost"};
            airLog << QStringLiteral("left %1 %2").arg(ids.indexOf(id)).arg(names[int(why)]);
        });
    }

    std::string airLogText() const { return airLog.join("; ").toStdString(); }

    // The daemon's own current song: its file and position.
    std::pair<QString, int> daemonSong() const
    {
        QString file;
        for (const QString &line : daemon->command("currentsong").split('\n'))
            if (line.startsWith("file: "))
                file = line.mid(6);
        return {file, status().value("song", "-1").toInt()};
    }

    static inline QString shortA, shortB, shortC, longX, bothTags, titleOnly, untagged, jingle, tenth;
    QStringList airLog;
    std::unique_ptr<MpdDaemon> daemon;
    std::unique_ptr<MpdPlayer> mpd;
};

TEST_F(MpdPlayerTest, playsFromTheTopAndReportsEverySongChangeOnTheUiThread)
{
    open();
    bool onUiThread = true;
    QList<long> positions;
    QObject::connect(mpd.get(), &MpdPlayer::SongChange, [&] {
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        positions << mpd->PlaylistPosition();
    });
    write({shortA, shortB, longX, shortC});
    EXPECT_EQ(mpd->PlaylistLength(), 4);

    mpd->setPlaylistPosition(0);
    mpd->StartPlayback();
    EXPECT_EQ(mpd->PlayState(), 1);
    EXPECT_EQ(mpd->PlaylistPosition(), 0);
    EXPECT_EQ(mpd->CurrentFileName(), shortA);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->SongLength() == 2; }, kWaitMs));

    // The daemon advances by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return positions.contains(1); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->CurrentTitle() == "Short B"; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->PlaylistPosition() == 2; }, kWaitMs));
    const long before = mpd->Position();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->Position() > before + 300; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->SongLength() == 60; }, kWaitMs));

    mpd->NextTrack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return positions.endsWith(3); }, kWaitMs));
    mpd->PreviousTrack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return positions.endsWith(2); }, kWaitMs));
    EXPECT_TRUE(onUiThread);

    // Paused, then playing on where it was.
    mpd->PausePlayback();
    EXPECT_EQ(mpd->PlayState(), 3);
    mpd->PausePlayback();
    EXPECT_EQ(mpd->PlayState(), 1);

    // Stopped, next and previous move the position; the daemon would refuse them.
    mpd->StopPlayback();
    EXPECT_EQ(mpd->PlayState(), 0);
    EXPECT_EQ(mpd->Position(), 0);
    mpd->NextTrack();
    EXPECT_EQ(mpd->PlaylistPosition(), 3);
    mpd->NextTrack();
    EXPECT_EQ(mpd->PlaylistPosition(), 3);
    mpd->PreviousTrack();
    EXPECT_EQ(mpd->PlaylistPosition(), 2);
    mpd->setPlaylistPosition(7); // outside the list: nothing changes
    EXPECT_EQ(mpd->PlaylistPosition(), 2);

    // Another client's edit is seen.
    daemon->command("add \"" + shortC + "\"");
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->PlaylistLength() == 5; }, kWaitMs));

    // Closing leaves the shared daemon as it is.
    mpd->StartPlayback();
    settle();
    mpd->SendCommand(40001);
    EXPECT_EQ(mpd->IsRunning(), 0);
    EXPECT_EQ(mpd->PlayState(), 0);
    EXPECT_EQ(status().value("state"), "play");
    EXPECT_EQ(queueFiles().size(), 5);
}

TEST_F(MpdPlayerTest, finishesTheSongThenStopsAndPlayGoesOnWithTheNext)
{
    open();
    write({shortA, shortB, shortC});
    QSignalSpy started(mpd.get(), &MpdPlayer::SongChange);
    mpd->setPlaylistPosition(0);
    mpd->StartPlayback();
    const long resume = mpd->PlaylistPosition();
    ASSERT_EQ(resume, 0);

    ASSERT_TRUE(started.count() > 0 || started.wait(kWaitMs)); // the start's own song change
    QList<long> statesSeen;
    QObject::connect(mpd.get(), &MpdPlayer::SongChange, [&] { statesSeen << mpd->PlayState(); });
    mpd->SendCommand(40157);
    EXPECT_EQ(mpd->PlayState(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->PlayState() == 0; }, kWaitMs));
    EXPECT_FALSE(statesSeen.contains(1)) << "the next song started";
    EXPECT_EQ(status().value("single"), "0");
    EXPECT_EQ(mpd->PlaylistLength(), 3);

    mpd->setPlaylistPosition(resume + 1);
    mpd->SendCommand(40045);
    EXPECT_EQ(mpd->PlayState(), 1);
    EXPECT_EQ(mpd->PlaylistPosition(), 1);
    settle();
    EXPECT_EQ(status().value("song"), "1");
    // The next song is not cut short: single mode is off again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->PlaylistPosition() == 2; }, kWaitMs));
    EXPECT_EQ(mpd->PlayState(), 1);
}

TEST_F(MpdPlayerTest, titlesComeFromTheTagsOrTheFileName)
{
    open();
    write({bothTags, titleOnly, untagged});
    learnAll();
    const QStringList expected{"Band - Song", "Only Title", "untagged"};
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(mpd->PlaylistTitle(i), expected[i]);
        mpd->setPlaylistPosition(i);
        EXPECT_EQ(mpd->CurrentTitle(), expected[i]);
        EXPECT_EQ(mpd->SongLength(), 3);
    }
    EXPECT_EQ(mpd->PlaylistTitle(3), "");
    EXPECT_EQ(mpd->PlaylistTitle(-1), "");
    // A jingle under half a second still has a length: 0 would read as no song.
    write({tones->make("blip.ogg", 0.3)});
    learnAll();
    mpd->setPlaylistPosition(0);
    EXPECT_EQ(mpd->SongLength(), 1);
}

TEST_F(MpdPlayerTest, rewritesLeaveTheSongOnAirPlayingAndTheQueueEqualToTheList)
{
    open();
    write({longX});
    mpd->setPlaylistPosition(0);
    mpd->StartPlayback();
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return elapsed() > 0.2; }, kWaitMs));
    const QString songId = status().value("songid");

    const QList<QStringList> rewrites{
        {longX, shortA},                 // a row added
        {shortB, longX, shortA, shortC}, // rows around it
        {longX},                         // every other row deleted
        {longX, longX, shortA},          // the same file twice
        {shortC, shortA, longX},         // moved down
        {shortB, longX},                 // cleared and rewritten, the file still there
    };
    double last = elapsed();
    for (const QStringList &rows : rewrites) {
        write(rows);
        // Sent on the next turn of the event loop, without a read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return queueFiles() == rows; }, kWaitMs)) << rows.join(", ").toStdString();
        EXPECT_EQ(mpd->PlaylistLength(), rows.size());
        const auto now = status();
        EXPECT_EQ(now.value("state"), "play");
        EXPECT_EQ(now.value("songid"), songId);
        EXPECT_GE(now.value("elapsed").toDouble(), last);
        last = now.value("elapsed").toDouble();
        EXPECT_EQ(mpd->CurrentFileName(), longX);
        EXPECT_EQ(rows[mpd->PlaylistPosition()], longX);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return elapsed() > last + 0.3; }, kWaitMs));

    // A long list, sent in several command lists.
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << (i % 2 ? shortA : shortB);
    many.insert(30, longX);
    const quint64 before = mpd->roundTrips();
    mpd->setCommandListLimit(1024);
    write(many);
    settle();
    EXPECT_EQ(mpd->PlaylistLength(), many.size());
    EXPECT_GT(mpd->roundTrips() - before, 1u);
    EXPECT_EQ(queueFiles(), many);
    EXPECT_EQ(status().value("songid"), songId);
    EXPECT_EQ(mpd->PlaylistPosition(), 30);

    // The file on air gone from the list: it plays on, before the entry in its place (here none:
    // the rows kept stand before it), and no position counts it; once the daemon leaves it, it goes.
    write({shortB, shortA});
    settle();
    EXPECT_EQ(mpd->PlaylistLength(), 2);
    EXPECT_EQ(queueFiles(), QStringList({shortB, shortA, longX}));
    EXPECT_EQ(status().value("songid"), songId);
    EXPECT_EQ(mpd->PlaylistPosition(), 2);
    EXPECT_EQ(onAirPosition(*mpd), -1);
    EXPECT_EQ(mpd->CurrentFileName(), longX);
    EXPECT_EQ(mpd->SongLength(), 60);
    write({});
    settle();
    EXPECT_EQ(mpd->PlaylistLength(), 0);
    EXPECT_EQ(queueFiles(), QStringList{longX});
    EXPECT_EQ(status().value("songid"), songId);
    mpd->StopPlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queueFiles().isEmpty(); }, kWaitMs));
    EXPECT_EQ(mpd->PlaylistLength(), 0);
}

TEST_F(MpdPlayerTest, refusedFilesReachTheCallerAndKeepRowsAndPositionsMatched)
{
    open();
    const QString missing = tones->folder() + "/missing.ogg";
    const QString folder = tones->folder();
    const QString injected = tones->folder() + "/x.ogg\nclear"; // a file that exists: only its name is wrong
    ASSERT_TRUE(QFile(injected).open(QIODevice::WriteOnly));
    QSignalSpy failures(mpd.get(), &MpdPlayer::Failure);
    write({shortA, missing, shortB, folder, injected, shortC});
    settle();
    EXPECT_TRUE(failures.isEmpty()); // the rewrite speaks through the call that plays a refused row
    EXPECT_TRUE(refusalOf(1).contains(missing));
    EXPECT_TRUE(refusalOf(3).contains(folder));
    EXPECT_TRUE(refusalOf(4).contains("line break"));
    EXPECT_EQ(mpd->PlaylistLength(), 6);
    EXPECT_EQ(queueFiles(), (QStringList{shortA, shortB, shortC}));
    EXPECT_EQ(mpd->PlaylistTitle(1), "missing");
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->PlaylistTitle(2) == "Short B"; }, kWaitMs));

    mpd->setPlaylistPosition(2);
    mpd->StartPlayback();
    settle();
    EXPECT_EQ(status().value("song"), "1");
    EXPECT_EQ(mpd->PlaylistPosition(), 2);
    EXPECT_EQ(mpd->CurrentFileName(), shortB);

    mpd->setPlaylistPosition(1);
    EXPECT_THROW(mpd->StartPlayback(), PlayerError); // known at once: nothing waits for the daemon
    settle();
    EXPECT_EQ(status().value("song"), "1");

    // The refused rows are not sent again; rows after them still line up.
    write({shortA, missing, shortB, folder, injected, shortC, shortA});
    settle();
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(mpd->PlaylistLength(), 7);
    EXPECT_EQ(queueFiles(), (QStringList{shortA, shortB, shortC, shortA}));

    // Refused among the files added before the song on air, which plays on.
    write({longX});
    mpd->setPlaylistPosition(0);
    mpd->StartPlayback();
    settle();
    const QString songId = status().value("songid");
    write({shortA, missing, shortB, shortC, longX, shortA});
    settle();
    EXPECT_EQ(mpd->PlaylistLength(), 6);
    EXPECT_EQ(queueFiles(), (QStringList{shortA, shortB, shortC, longX, shortA}));
    EXPECT_EQ(status().value("songid"), songId);
    EXPECT_EQ(mpd->PlaylistPosition(), 4);
}

TEST_F(MpdPlayerTest, aFileCopiedIntoTheMusicFolderAfterTheDaemonsScanIsAdded)
{
    open();
    const QString fresh = daemon->musicFolder() + "/new/jingle.ogg";
    ASSERT_TRUE(QDir().mkpath(daemon->musicFolder() + "/new"));
    ASSERT_TRUE(QFile::copy(shortB, fresh));
    const QString absent = daemon->musicFolder() + "/never-copied.ogg";

    write({longX});
    mpd->StartPlayback();
    settle();
    const QString songId = status().value("songid");
    write({longX, fresh, shortA});
    settle();
    EXPECT_EQ(mpd->PlaylistLength(), 3);
    EXPECT_EQ(queueFiles(), (QStringList{longX, "new/jingle.ogg", shortA})); // the daemon names its own files so
    EXPECT_EQ(status().value("songid"), songId);

    write({longX, fresh, absent, shortA});
    settle();
    EXPECT_EQ(mpd->PlaylistLength(), 4);
    EXPECT_EQ(queueFiles(), (QStringList{longX, "new/jingle.ogg", shortA}));
    EXPECT_EQ(status().value("songid"), songId);
}

TEST_F(MpdPlayerTest, overTcpFilesOfTheMappedMusicFolderPlayAndOthersAreRefused)
{
    QTemporaryDir share;
    const QString mount = share.filePath("music");
    openOverTcp(mount + "/"); // the music directory, reached through a link
    ASSERT_TRUE(QFile::link(daemon->musicFolder(), mount));
    ASSERT_TRUE(QDir().mkpath(daemon->musicFolder() + "/jingles"));
    ASSERT_TRUE(QFile::copy(shortA, daemon->musicFolder() + "/a.ogg"));
    ASSERT_TRUE(QFile::copy(shortB, daemon->musicFolder() + "/jingles/b.ogg"));
    daemon->updateDatabase();
    const QString throughLink = mount + "/a.ogg";
    const QString realPath = daemon->musicFolder() + "/jingles/b.ogg";
    const QString copiedLater = mount + "/jingles/c.ogg";
    ASSERT_TRUE(QFile::copy(shortC, daemon->musicFolder() + "/jingles/c.ogg"));
    const QString outside = longX;

    write({throughLink, outside, realPath, copiedLater});
    settle();
    const QString text = refusalOf(1);
    EXPECT_TRUE(text.contains(outside) && text.contains(mount) && text.contains("TARVIKA_MPD_MUSIC_DIR"))
        << text.toStdString();
    EXPECT_EQ(mpd->PlaylistLength(), 4);
    EXPECT_EQ(queueFiles(), (QStringList{"a.ogg", "jingles/b.ogg", "jingles/c.ogg"}));
    learnAll();
    EXPECT_EQ(mpd->PlaylistTitle(0), "Short A");
    EXPECT_EQ(mpd->PlaylistTitle(3), "Short C");

    mpd->setPlaylistPosition(0);
    mpd->StartPlayback();
    EXPECT_EQ(mpd->PlayState(), 1);
    EXPECT_EQ(mpd->CurrentFileName(), throughLink);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->PlaylistPosition() == 2; }, kWaitMs)); // the refused row skipped
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->CurrentTitle() == "Short B"; }, kWaitMs));

    mpd->setPlaylistPosition(1);
    try {
        mpd->StartPlayback();
        FAIL() << "no error";
    } catch (const PlayerError &e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(outside)) << e.what();
    }
}

// The daemon names its files relative to its music folder; the operator may have named the song
// on air by another path to the same file. Found again after a loss, it must stay that song, not
// become a stranger the list would delete and add again (and air twice).
TEST_F(MpdPlayerTest, theSongOnAirKeepsItsRowWhenTheDaemonIsFoundAgain)
{
    qputenv("MPD_TIMEOUT", "2");
    QTemporaryDir share;
    const QString mount = share.filePath("music");
    openOverTcp(mount);
    qunsetenv("MPD_TIMEOUT");
    ASSERT_TRUE(QFile::link(daemon->musicFolder(), mount));
    ASSERT_TRUE(QFile::copy(longX, daemon->musicFolder() + "/long.ogg"));
    ASSERT_TRUE(QFile::copy(shortA, daemon->musicFolder() + "/a.ogg"));
    daemon->updateDatabase();
    const QStringList rows{daemon->musicFolder() + "/long.ogg", mount + "/a.ogg"};
    write(rows);
    mpd->setPlaylistPosition(0);
    mpd->StartPlayback();
    settle();
    const QString songId = status().value("songid");

    freezeUntilLost();
    daemon->thaw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->IsRunning() == 1; }, kWaitMs));
    write(rows);
    settle();
    EXPECT_EQ(queueFiles(), (QStringList{"long.ogg", "a.ogg"}));
    EXPECT_EQ(status().value("songid"), songId);
    EXPECT_EQ(onAirPosition(*mpd), 0);
    EXPECT_EQ(mpd->CurrentFileName(), rows[0]);
}

TEST_F(MpdPlayerTest, aFullQueueIsToldWhenARowBeyondItIsPlayed)
{
    open("max_playlist_length \"4\"");
    QStringList rows;
    for (int i = 0; i < 6; ++i)
        rows << shortA;
    write(rows);
    settle();
    EXPECT_EQ(mpd->PlaylistLength(), 6);
    EXPECT_EQ(queueFiles().size(), 4);
    EXPECT_FALSE(refusalOf(5).isEmpty());
}

TEST_F(MpdPlayerTest, commandsStillWorkAfterTheDaemonClosedAnUnusedConnection)
{
    open("connection_timeout \"1\"");
    write({shortA, shortB});
    EXPECT_EQ(mpd->PlaylistLength(), 2);
    QTest::qWait(3500);
    mpd->setPlaylistPosition(1);
    mpd->StartPlayback();
    settle();
    EXPECT_EQ(mpd->IsRunning(), 1);
    EXPECT_EQ(mpd->PlayState(), 1);
    EXPECT_EQ(status().value("song"), "1");
}

TEST_F(MpdPlayerTest, withoutADaemonAnswersAsNotRunningAndConnectsWhenItComes)
{
    daemon = std::make_unique<MpdDaemon>();
    daemon->stop();
    qputenv("MPD_HOST", daemon->socketPath().toUtf8());
    mpd = std::make_unique<MpdPlayer>();
    EXPECT_EQ(mpd->IsRunning(), 0);

    mpd->setStartupOption(0);
    mpd->setFlagA(-1);
    mpd->setFlagB(0);
    mpd->setFlagD(5);
    EXPECT_EQ(mpd->FlagA(), -1);
    EXPECT_EQ(mpd->FlagD(), 5);
    write({shortA, shortB});
    mpd->setPlaylistPosition(1);
    mpd->StartPlayback();
    mpd->SendCommand(40045);
    mpd->SendCommand(40157);
    mpd->NextTrack();
    mpd->PausePlayback();
    mpd->StopPlayback();
    EXPECT_EQ(mpd->PlaylistLength(), 0);
    EXPECT_EQ(mpd->PlaylistPosition(), 0);
    EXPECT_EQ(mpd->PlaylistTitle(0), "");
    EXPECT_EQ(mpd->CurrentTitle(), "");
    EXPECT_EQ(mpd->CurrentFileName(), "");
    EXPECT_EQ(mpd->PlayState(), 0);
    EXPECT_EQ(mpd->Position(), 0);
    EXPECT_EQ(mpd->SongLength(), 0);

    daemon->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->IsRunning() == 1; }, kWaitMs));
    // The list written meanwhile reaches the daemon.
    EXPECT_EQ(mpd->PlaylistLength(), 2);
    EXPECT_EQ(queueFiles(), (QStringList{shortA, shortB}));
}

TEST_F(MpdPlayerTest, aDaemonLostWhilePlayingIsFoundAgainWhenItReturns)
{
    open();
    write({longX, shortA});
    mpd->setPlaylistPosition(0);
    mpd->StartPlayback();
    ASSERT_EQ(mpd->PlayState(), 1);

    daemon->kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->IsRunning() == 0; }, kWaitMs));
    // Every call answers as for a player that is not running.
    mpd->StopPlayback();
    mpd->StartPlayback();
    write({shortA, longX});
    EXPECT_EQ(mpd->PlayState(), 0);
    EXPECT_EQ(mpd->PlaylistLength(), 0);
    EXPECT_EQ(mpd->IsRunning(), 0);

    daemon->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->IsRunning() == 1; }, kWaitMs));
    EXPECT_EQ(mpd->PlaylistLength(), 2);
    EXPECT_EQ(queueFiles(), (QStringList{shortA, longX}));
    mpd->setPlaylistPosition(1);
    mpd->StartPlayback();
    EXPECT_EQ(mpd->PlayState(), 1);
    settle();
    EXPECT_EQ(mpd->CurrentFileName(), longX);
    EXPECT_EQ(status().value("state"), "play");
}

TEST_F(MpdPlayerTest, aDaemonThatStopsAnsweringIsTakenForLostUntilItAnswersAgain)
{
    qputenv("MPD_TIMEOUT", "3"); // short, yet long enough for a daemon that is only slow
    open();
    qunsetenv("MPD_TIMEOUT");
    write({longX});
    mpd->setPlaylistPosition(0);
    mpd->StartPlayback();
    settle();
    QSignalSpy failures(mpd.get(), &MpdPlayer::Failure);

    daemon->freeze();
    mpd->StopPlayback(); // not dropped in silence: reported
    ASSERT_TRUE(failures.wait(kWaitMs));
    EXPECT_TRUE(failures.at(0).at(0).toString().contains("may not have been carried out"));
    EXPECT_EQ(mpd->IsRunning(), 0);
    EXPECT_EQ(mpd->Position(), 0);
    EXPECT_EQ(mpd->PlayState(), 0);
    QTest::qWait(1500); // a reconnection attempt meets the hung daemon too

    // The daemon may have carried the stop out once it ran again: the binding shows what it does.
    daemon->thaw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->IsRunning() == 1; }, kWaitMs));
    const bool playing = status().value("state") == "play";
    EXPECT_EQ(mpd->PlayState(), playing ? 1 : 0);
    EXPECT_EQ(mpd->CurrentFileName(), longX);
}

TEST_F(MpdPlayerTest, whileTheDaemonIsFrozenCallsReturnAtOnceAndTakeEffectWhenItAnswers)
{
    qputenv("MPD_TIMEOUT", "60"); // a daemon that answers again before this is only slow
    open();
    qunsetenv("MPD_TIMEOUT");
    write({longX, shortA, shortB});
    mpd->setPlaylistPosition(0);
    mpd->StartPlayback();
    settle();
    const QString songId = status().value("songid");
    QSignalSpy failures(mpd.get(), &MpdPlayer::Failure);

    daemon->freeze();
    write({longX, shortB, shortA});
    mpd->NextTrack();
    // Answered from what the binding knows, with the calls laid over it; none of them waited.
    EXPECT_FALSE(mpd->caughtUp());
    EXPECT_EQ(mpd->IsRunning(), 1);
    EXPECT_EQ(mpd->PlaylistLength(), 3);
    EXPECT_EQ(mpd->entryInfo(mpd->PlaylistEntry(1)).path, shortB);
    EXPECT_EQ(mpd->PlayState(), 1);
    EXPECT_EQ(mpd->PlaylistPosition(), 1);
    EXPECT_EQ(mpd->CurrentFileName(), shortB);

    daemon->thaw();
    settle();
    EXPECT_EQ(queueFiles(), (QStringList{longX, shortB, shortA}));
    const auto now = status();
    EXPECT_EQ(now.value("state"), "play");
    EXPECT_EQ(now.value("song"), "1");
    EXPECT_NE(now.value("songid"), songId);
    EXPECT_EQ(mpd->PlaylistPosition(), 1);
    EXPECT_TRUE(failures.isEmpty());
}

// A station's everyday list holds the same jingle several times: each row is an entry of its own.
TEST_F(MpdPlayerTest, theSecondCopyOfAFileLeavesTheListAndTheSongAfterItAirsNext)
{
    open();
    const QList<EntryId> ids{101, 102, 103, 104};
    logAir(ids);
    write(ids, {jingle, shortA, jingle, shortB});
    mpd->setPlaylistPosition(2);
    mpd->StartPlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return airLog.contains("began 2"); }, kWaitMs)) << airLogText();
    mpd->PausePlayback(); // the rewrite lands while the second jingle is on air
    settle();
    const QString songId = status().value("songid");

    write({ids[0], ids[1], ids[3]}, {jingle, shortA, shortB});
    settle();
    EXPECT_EQ(queueFiles(), (QStringList{jingle, shortA, jingle, shortB})); // it plays on before the next
    EXPECT_EQ(status().value("songid"), songId);
    EXPECT_EQ(mpd->OnAirEntry(), ids[2]);
    EXPECT_EQ(mpd->entryInfo(ids[2]).path, jingle);
    EXPECT_EQ(onAirPosition(*mpd), -1);
    EXPECT_EQ(mpd->StartEntry(), ids[3]);
    EXPECT_EQ(mpd->PlaylistEntry(2), ids[3]);

    mpd->PausePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return airLog.size() >= 3; }, kWaitMs)) << airLogText();
    EXPECT_EQ(airLog.mid(0, 3), (QStringList{"began 2", "left 2 Finished", "began 3"})) << airLogText();
    EXPECT_EQ(daemonSong().first, shortB);
    ASSERT_TRUE(QTest::qWaitFor([&] { return queueFiles() == QStringList({jingle, shortA, shortB}); }, kWaitMs));
}

TEST_F(MpdPlayerTest, theCopyOfTheFileOnAirMovedToTheTopDoesNotAirNext)
{
    open();
    const QList<EntryId> ids{201, 202, 203};
    logAir(ids);
    write(ids, {jingle, shortA, jingle});
    mpd->setPlaylistPosition(0);
    mpd->StartPlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return airLog.contains("began 0"); }, kWaitMs)) << airLogText();
    mpd->PausePlayback();
    settle();
    const QString songId = status().value("songid");

    write({ids[2], ids[0], ids[1]}, {jingle, jingle, shortA});
    settle();
    EXPECT_EQ(queueFiles(), (QStringList{jingle, jingle, shortA}));
    EXPECT_EQ(status().value("songid"), songId);
    EXPECT_EQ(daemonSong().second, 1);
    EXPECT_EQ(onAirPosition(*mpd), 1);
    EXPECT_EQ(mpd->OnAirEntry(), ids[0]);

    mpd->PausePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return airLog.size() >= 3; }, kWaitMs)) << airLogText();
    EXPECT_EQ(airLog.mid(0, 3), (QStringList{"began 0", "left 0 Finished", "began 1"})) << airLogText();
}

TEST_F(MpdPlayerTest, entriesBeginAndLeaveAsTheDaemonTellsWithTheirReasons)
{
    struct Case {
        const char *name;
        QStringList files;
        std::function<void(MpdPlayer &, MpdDaemon &)> act; // once the first row is on air
        QStringList expected;
    };
    const QList<Case> cases{
        {"natural end, to the next and at the end of the list",
         {shortA, shortB},
         [](MpdPlayer &, MpdDaemon &) {},
         {"began 0", "left 0 Finished", "began 1", "left 1 Finished"}},
        {"a tenth of a second of tone airs",
         {tenth, shortA},
         [](MpdPlayer &, MpdDaemon &) {},
         {"began 0", "left 0 Finished", "began 1", "left 1 Finished"}},
        {"next",
         {longX, shortA},
         [](MpdPlayer &p, MpdDaemon &) { p.NextTrack(); },
         {"began 0", "left 0 Skipped", "began 1", "left 1 Finished"}},
        {"next after the last entry",
         {longX},
         [](MpdPlayer &p, MpdDaemon &) { p.NextTrack(); },
         {"began 0", "left 0 Skipped"}},
        {"play at another entry",
         {longX, shortA},
         [](MpdPlayer &p, MpdDaemon &) {
             p.setPlaylistPosition(1);
             p.StartPlayback();
         },
         {"began 0", "left 0 Skipped", "began 1", "left 1 Finished"}},
        {"play the entry on air again",
         {shortA},
         [](MpdPlayer &p, MpdDaemon &) { p.StartPlayback(); },
         {"began 0", "left 0 Skipped", "began 0", "left 0 Finished"}},
        {"stop", {longX, shortA}, [](MpdPlayer &p, MpdDaemon &) { p.StopPlayback(); }, {"began 0", "left 0 Stopped"}},
        {"finish and stop at the end of the list",
         {shortA},
         [](MpdPlayer &p, MpdDaemon &) { p.SendCommand(40157); },
         {"began 0", "left 0 Finished"}},
        {"finish and stop before another entry",
         {shortA, shortB},
         [](MpdPlayer &p, MpdDaemon &) { p.SendCommand(40157); },
         {"began 0", "left 0 Finished"}},
        {"the daemon lost", {longX}, [](MpdPlayer &, MpdDaemon &d) { d.kill(); }, {"began 0", "left 0 PlayerLost"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mpd.reset();
        open();
        QList<EntryId> ids;
        for (qsizetype i = 0; i < c.files.size(); ++i)
            ids << ui::newEntryId();
        logAir(ids);
        write(ids, c.files);
        mpd->setPlaylistPosition(0);
        mpd->StartPlayback();
        ASSERT_TRUE(QTest::qWaitFor([&] { return airLog.contains("began 0"); }, kWaitMs)) << airLogText();
        c.act(*mpd, *daemon);
        ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->PlayState() == 0 && mpd->caughtUp(); }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return airLog.size() >= c.expected.size(); }, kWaitMs)) << airLogText();
        EXPECT_EQ(airLogText(), c.expected.join("; ").toStdString());
        EXPECT_EQ(mpd->OnAirEntry(), 0u);
    }
}

TEST_F(MpdPlayerTest, aDaemonFoundOnAirGivesItsEntriesIdentitiesThatARewriteKeeps)
{
    daemon = std::make_unique<MpdDaemon>();
    for (const QString &f : {longX, shortA, longX})
        daemon->command("add \"" + f + "\"");
    daemon->command("play 2");
    const QString version = status().value("playlist");
    const QString songId = status().value("songid");
    qputenv("MPD_HOST", daemon->socketPath().toUtf8());
    mpd = std::make_unique<MpdPlayer>();
    ASSERT_EQ(mpd->IsRunning(), 1);

    QList<EntryId> ids;
    QStringList files;
    for (long row = 0; row < mpd->PlaylistLength(); ++row) {
        ids << mpd->PlaylistEntry(row);
        files << mpd->entryInfo(ids.last()).path;
    }
    EXPECT_EQ(files, (QStringList{longX, shortA, longX}));
    EXPECT_FALSE(ids.contains(0));
    EXPECT_EQ(QSet<EntryId>(ids.begin(), ids.end()).size(), 3);
    EXPECT_EQ(mpd->OnAirEntry(), ids[2]);

    write(ids, files);
    settle();
    EXPECT_EQ(status().value("playlist"), version); // not one edit
    EXPECT_EQ(status().value("songid"), songId);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(mpd->PlaylistEntry(row), ids[row]);
    EXPECT_EQ(mpd->OnAirEntry(), ids[2]);
}

TEST_F(MpdPlayerTest, learnedTitlesAndLengthsNameEveryEntryOfTheFile)
{
    open();
    QSet<EntryId> learned;
    QObject::connect(mpd.get(), &MpdPlayer::PlaylistInfoChange,
                     [&](const QList<EntryId> &ids) { learned.unite(QSet<EntryId>(ids.begin(), ids.end())); });
    const QString missing = tones->folder() + "/missing.ogg";
    const QList<EntryId> ids{301, 302, 303, 304};
    write(ids, {bothTags, missing, titleOnly, bothTags});
    EXPECT_LT(mpd->entryInfo(ids[3]).seconds, 0); // asks for the last copy only
    ASSERT_TRUE(QTest::qWaitFor([&] { return learned.contains(ids[0]) && learned.contains(ids[3]); }, kWaitMs));
    EXPECT_TRUE(learned.contains(ids[1])); // refused: its length is known at once
    for (const EntryId id : {ids[0], ids[3]}) {
        EXPECT_EQ(mpd->entryInfo(id).title, "Band - Song");
        EXPECT_EQ(mpd->entryInfo(id).seconds, 3);
    }
    EXPECT_EQ(mpd->entryInfo(ids[1]).seconds, 0);
    EXPECT_EQ(mpd->entryInfo(999).path, "");
}

} // namespace
