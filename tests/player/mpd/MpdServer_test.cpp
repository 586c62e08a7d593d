#include "player/mpd/MpdPlayer.h"

#include "MpdDaemon.h"
#include "ToneFiles.h"
#include "UiPrinters.h"
#include "ui/EntryId.h"

#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using player::EntryId;
using player::MpdPlayer;

namespace {

constexpr int kWaitMs = 20000; // generous: the machine is shared
constexpr player::Long kFinishAndStop = 40157;

// One daemon shared with other clients: what it is told, how it refuses, and what this
// console does while it hangs.
class MpdServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tones = new ToneFiles;
        shortA = tones->make("short-a.ogg", 2, "Short A");
        shortB = tones->make("short-b.ogg", 2, "Short B", {}, 550);
        shortC = tones->make("short-c.ogg", 2, "Short C", {}, 660);
        longX = tones->make("long-x.ogg", 60, "Long X", {}, 330);
    }
    static void TearDownTestSuite() { delete tones; }

    void TearDown() override
    {
        mpd.reset();
        daemon.reset();
        qunsetenv("MPD_TIMEOUT");
    }

    void open(const QString &extraConfig = {})
    {
        daemon = std::make_unique<MpdDaemon>(extraConfig);
        connectPlayer();
        ASSERT_EQ(mpd->IsRunning(), 1);
    }

    // hostPrefix: a password and '@' before the socket.
    void connectPlayer(const QString &hostPrefix = {})
    {
        qunsetenv("MPD_PORT");
        qunsetenv("TARVIKA_MPD_MUSIC_DIR"); // the local socket names files as they are
        qputenv("MPD_HOST", (hostPrefix + daemon->socketPath()).toUtf8());
        mpd = std::make_unique<MpdPlayer>();
    }

    void settle() const
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->caughtUp(); }, kWaitMs));
    }

    QList<EntryId> write(const QStringList &files)
    {
        QList<EntryId> ids;
        for (qsizetype i = 0; i < files.size(); ++i)
            ids << ui::newEntryId();
        write(ids, files);
        return ids;
    }

    void write(const QList<EntryId> &ids, const QStringList &files)
    {
        mpd->ClearPlaylist();
        for (qsizetype i = 0; i < files.size(); ++i)
            mpd->AppendEntry(ids[i], files[i]);
    }

    void playRow(long row)
    {
        mpd->setPlaylistPosition(row);
        mpd->StartPlayback();
        settle();
    }

    QStringList queueFiles() const { return daemon->values("playlistinfo", "file"); }

    QMap<QString, QString> status() const { return daemon->fields("status"); }

    static inline ToneFiles *tones = nullptr;
    static inline QString shortA, shortB, shortC, longX;
    std::unique_ptr<MpdDaemon> daemon;
    std::unique_ptr<MpdPlayer> mpd;
};

// The daemon lists a file of its music directory relative to it. Over the local socket, with no
// folder given, that name must still read as the path appended: otherwise the song on air, found
// again after a lost connection, becomes a stranger, and the list adds its file a second time.
TEST_F(MpdServerTest, overTheLocalSocketTheSongOnAirKeepsItsEntryAndPathWhenTheDaemonIsFoundAgain)
{
    qputenv("MPD_TIMEOUT", "2");
    open();
    const QString music = daemon->musicFolder();
    ASSERT_TRUE(QFile::copy(longX, music + "/long.ogg"));
    ASSERT_TRUE(QFile::copy(shortA, music + "/a.ogg"));
    daemon->updateDatabase();
    const QStringList rows{music + "/long.ogg", music + "/a.ogg"};
    const QList<EntryId> ids = write(rows);
    playRow(0);
    ASSERT_EQ(mpd->OnAirEntry(), ids[0]);
    const QString songId = status().value("songid");

    daemon->freeze();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            mpd->Position(); // asks the daemon, which does not answer
            return mpd->IsRunning() == 0;
        },
        kWaitMs));
    daemon->thaw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->IsRunning() == 1; }, kWaitMs));
    settle();
    write(ids, rows); // the window's rows, as after any edit
    settle();

    EXPECT_EQ(mpd->OnAirEntry(), ids[0]);
    EXPECT_EQ(mpd->entryInfo(ids[0]).path, rows[0]);
    EXPECT_EQ(mpd->PlaylistEntry(0), ids[0]);
    EXPECT_EQ(queueFiles(), (QStringList{"long.ogg", "a.ogg"}));
    EXPECT_EQ(status().value("songid"), songId);

    // A file another client adds by the daemon's name reads as this machine's path.
    daemon->command("add \"a.ogg\"");
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->PlaylistLength() == 3; }, kWaitMs));
    EXPECT_EQ(mpd->entryInfo(mpd->PlaylistEntry(2)).path, rows[1]);
}

// Modes another client turns on stay on; each is told once per time it is turned on, however
// many other option changes (this console's own finish-and-stop among them) follow.
TEST_F(MpdServerTest, theDaemonsModesAreToldOncePerTurningOnAndNeverTurnedOff)
{
    struct Mode {
        const char *on;
        const char *words;
    };
    const Mode told[] = {
        {"consume 1", "each song leaves the list when it has played"}, // on before this console connects
        {"random 1", "songs play out of the list's order"},
        {"repeat 1", "the list starts again after its last song"},
        {"consume 1", "each song leaves the list when it has played"}, // off and on again
    };
    daemon = std::make_unique<MpdDaemon>();
    daemon->command(told[0].on);
    connectPlayer();
    QStringList notices;
    QObject::connect(mpd.get(), &MpdPlayer::Notice, [&](const QString &text) { notices << text; });
    const auto waitFor = [&](qsizetype count) {
        return QTest::qWaitFor([&] { return notices.size() >= count; }, kWaitMs);
    };
    ASSERT_TRUE(waitFor(1));

    daemon->command(told[1].on);
    ASSERT_TRUE(waitFor(2));
    write({longX, shortA});
    playRow(0);
    mpd->SendCommand(kFinishAndStop); // single mode changes twice
    settle();
    mpd->StopPlayback();
    settle();
    daemon->command(told[2].on);
    ASSERT_TRUE(waitFor(3));
    daemon->command("crossfade 1"); // an option that breaks nothing
    daemon->command("consume 0");
    mpd->StopPlayback(); // a command whose answer tells the console that consume is off
    settle();
    daemon->command(told[3].on);
    ASSERT_TRUE(waitFor(4));

    ASSERT_EQ(notices.size(), std::size(told)) << notices.join('\n').toStdString();
    for (size_t i = 0; i < std::size(told); ++i)
        EXPECT_TRUE(notices[qsizetype(i)].contains(told[i].words)) << notices[qsizetype(i)].toStdString();
    const auto now = status();
    EXPECT_EQ(now.value("consume"), "1");
    EXPECT_EQ(now.value("random"), "1");
    EXPECT_EQ(now.value("repeat"), "1");
}

// Single mode is borrowed for finish-and-stop and given back as it was, except a oneshot
// (another finish's): given back, it would stop a later song after it had played.
TEST_F(MpdServerTest, finishAndStopGivesSingleModeBackAndLeavesNoOneshotForALaterSong)
{
    struct Case {
        const char *before; // set by another client
        int presses;
        const char *after;
    };
    const Case cases[] = {
        {"0", 1, "0"}, {"0", 2, "0"}, {"1", 2, "1"}, {"oneshot", 1, "0"}, {"oneshot", 2, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("single %1, %2 presses").arg(c.before).arg(c.presses).toStdString());
        open();
        daemon->command(QStringLiteral("single %1").arg(c.before));
        write({shortA, shortB, shortC, shortA});
        playRow(0); // reads the daemon's status, single with it
        for (int i = 0; i < c.presses; ++i)
            mpd->SendCommand(kFinishAndStop);
        ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->PlayState() == 0; }, kWaitMs));
        settle();
        const auto stopped = status();
        EXPECT_EQ(stopped.value("state"), "stop");
        EXPECT_EQ(stopped.value("single"), c.after);

        if (QLatin1String(c.after) == "0") { // the next song plays on into the one after it
            mpd->StartPlayback();
            EXPECT_TRUE(QTest::qWaitFor([&] { return mpd->PlaylistPosition() == 2; }, kWaitMs));
            EXPECT_EQ(mpd->PlayState(), 1);
        }
        mpd.reset();
        daemon.reset();
    }
}

// A wrong password, or a daemon that lets this client do nothing, is told in the daemon's words,
// not only as a player that is not running.
TEST_F(MpdServerTest, aRefusedPasswordOrPermissionIsToldInTheDaemonsWords)
{
    struct Case {
        const char *config;
        const char *hostPrefix;
        const char *daemonText; // nullptr: let in
    };
    const Case cases[] = {
        {"password \"secret@read,add,control,admin\"", "wrong@", "incorrect password"},
        {"password \"secret@read,add,control,admin\"", "secret@", nullptr},
        {"default_permissions \"\"", "", "you don't have permission"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.config + std::string(" as ") + c.hostPrefix);
        daemon = std::make_unique<MpdDaemon>(c.config);
        connectPlayer(c.hostPrefix);
        if (!c.daemonText) {
            EXPECT_EQ(mpd->IsRunning(), 1);
        } else {
            QSignalSpy failures(mpd.get(), &MpdPlayer::Failure);
            EXPECT_EQ(mpd->IsRunning(), 0);
            ASSERT_TRUE(failures.count() > 0 || failures.wait(kWaitMs));
            const QString message = failures.at(0).at(0).toString();
            EXPECT_TRUE(message.contains(c.daemonText)) << message.toStdString();
        }
        mpd.reset();
        daemon.reset();
    }
}

// The file is looked at away from the window's thread; what is wrong with it comes back as a
// failure of the Play, and the song on air plays on.
TEST_F(MpdServerTest, aPlayOfAFileGoneFromTheShareIsReportedAndTheSongOnAirPlaysOn)
{
    open();
    QTemporaryDir share;
    const QString gone = share.filePath("gone.ogg");
    ASSERT_TRUE(QFile::copy(shortB, gone));
    const QList<EntryId> ids = write({longX, gone});
    playRow(0);
    ASSERT_TRUE(QFile::remove(gone));
    QSignalSpy failures(mpd.get(), &MpdPlayer::Failure);

    mpd->setPlaylistPosition(1);
    mpd->StartPlayback();
    ASSERT_TRUE(failures.wait(kWaitMs));
    EXPECT_TRUE(failures.at(0).at(0).toString().contains(gone)) << failures.at(0).at(0).toString().toStdString();
    settle();
    EXPECT_EQ(mpd->OnAirEntry(), ids[0]);
    EXPECT_EQ(mpd->PlaylistPosition(), 0);
    const auto now = status();
    EXPECT_EQ(now.value("state"), "play");
    EXPECT_EQ(now.value("song"), "0");
}

// Exit with a call in flight to a daemon that hangs: the player goes, the daemon plays on.
TEST_F(MpdServerTest, thePlayerCanBeDestroyedWhileTheDaemonHangs)
{
    open();
    write({longX, longX});
    playRow(0);
    daemon->freeze();
    mpd->NextTrack();
    mpd.reset();
    daemon->thaw();
    EXPECT_EQ(status().value("state"), "play");
}

} // namespace
