#include "player/mpd/MpdAir.h"
#include "player/mpd/MpdConnection.h"
#include "player/mpd/MpdLink.h"
#include "player/mpd/MpdQueueSync.h"
#include "player/mpd/MpdStatus.h"
#include "player/mpd/MpdTransport.h"

#include "MpdDaemon.h"
#include "ToneFiles.h"
#include "UiPrinters.h"
#include "ui/EntryId.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using player::EntryId;
using player::MpdAir;
using player::MpdLink;
using player::MpdQueue;
using player::MpdQueueSync;
using player::MpdStatus;
using player::MpdTransport;

namespace {

constexpr int kWaitMs = 20000; // generous: the machine is shared

// The parts of the daemon session, each driven on its own against a private daemon, with
// the fixture's own connection as another client.
class MpdPartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tones = new ToneFiles;
        for (int i = 0; i < 3; ++i)
            songs << tones->make(QStringLiteral("song-%1.ogg").arg(i), 2, {}, {}, 440 + 110 * i);
        longSong = tones->make("long.ogg", 60, {}, {}, 330);
    }
    static void TearDownTestSuite() { delete tones; }

    void start(const QString &extraConfig = {}, const QString &hostPrefix = {})
    {
        daemon = std::make_unique<MpdDaemon>(extraConfig);
        qunsetenv("MPD_PORT");
        qputenv("MPD_HOST", (hostPrefix + daemon->socketPath()).toUtf8());
    }

    QStringList queueFiles() const { return daemon->values("playlistinfo", "file"); }
    QStringList songIds() const { return daemon->values("playlistinfo", "Id"); }
    std::string status(const QString &key) const { return daemon->fields("status").value(key).toStdString(); }

    static inline ToneFiles *tones = nullptr;
    static inline QStringList songs;
    static inline QString longSong;
    std::unique_ptr<MpdDaemon> daemon;
};

// The link alone: a daemon that was killed is found again once it is back, and a refusal of
// this client is told once in the daemon's words, not at every attempt to connect.
TEST_F(MpdPartsTest, theLinkFindsARestartedDaemonAndTellsARefusalOnce)
{
    start();
    MpdLink link(3000);
    int welcomed = 0;
    link.setWelcome([&] { ++welcomed; });
    QSignalSpy losing(&link, &MpdLink::losing);
    link.open();
    ASSERT_TRUE(link.connected());
    EXPECT_EQ(welcomed, 1);

    daemon->kill();
    EXPECT_THROW(MpdStatus::fetch(link.roundTrip()), player::MpdConnectionLost);
    link.lose();
    EXPECT_EQ(losing.size(), 1);
    EXPECT_FALSE(link.connected());
    daemon->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.connected(); }, kWaitMs));
    EXPECT_EQ(welcomed, 2);
    EXPECT_EQ(MpdStatus::fetch(link.command()).state, player::Stopped);
    link.close();

    start("password \"secret@read,add,control,admin\"", "wrong@");
    MpdLink refused(3000);
    QSignalSpy told(&refused, &MpdLink::refused);
    QSignalSpy attempts(&refused, &MpdLink::attempted);
    refused.open();
    EXPECT_FALSE(refused.connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return attempts.size() >= 2; }, kWaitMs)); // looked for again, refused again
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.at(0).at(0).toString().contains("incorrect password"))
        << told.at(0).at(0).toString().toStdString();
    refused.close();
}

// The queue sync alone: the console's list becomes the daemon's queue; its next list, an edit of
// the one it knew, keeps the daemon's song ids of the entries it keeps and another client's add.
TEST_F(MpdPartsTest, theQueueSyncTurnsAListEditIntoTheDaemonsQueueKeepingIds)
{
    start();
    MpdLink link(3000);
    MpdStatus heard;
    MpdQueueSync sync(link, heard, player::MpdMusicFolder(QString()), [&](const MpdStatus &s) { heard = s; });
    link.setWelcome([&] { sync.found(); });
    link.open();
    ASSERT_TRUE(link.connected());

    const EntryId a = ui::newEntryId(), b = ui::newEntryId(), c = ui::newEntryId();
    sync.write({}, {{a, songs[0]}, {b, songs[1]}, {c, songs[2]}});
    sync.flush();
    ASSERT_EQ(queueFiles(), songs);
    const QStringList ids = songIds();

    daemon->command("add \"" + longSong + "\""); // another client, before this console hears of it
    sync.refresh();
    sync.write({a, b, c}, {{c, songs[2]}, {a, songs[0]}});
    sync.flush();
    EXPECT_EQ(queueFiles(), (QStringList{songs[2], songs[0], longSong}));
    EXPECT_EQ(songIds().mid(0, 2), (QStringList{ids[2], ids[0]}));
    ASSERT_EQ(sync.queue().rowCount(), 3);
    EXPECT_EQ(sync.queue().at(0).key, c);
    EXPECT_EQ(sync.queue().at(1).key, a);
    EXPECT_FALSE(sync.pending());
}

// The transport alone, told the daemon's word as the session would tell it: a command whose entry
// no longer stands is dropped and told; "Finish song && stop" gives the single mode back exactly.
TEST_F(MpdPartsTest, theTransportDropsACommandWhoseEntryLeftAndRestoresSingle)
{
    start();
    MpdLink link(3000);
    QStringList notices;
    const auto tell = [&](const QString &m) { notices << m; };
    MpdAir air(tell);
    std::unique_ptr<MpdQueueSync> sync;
    std::unique_ptr<MpdTransport> transport;
    const auto heard = [&](const MpdStatus &s) {
        air.take(s);
        if (!transport)
            return;
        air.follow(sync->queue(), transport->finishingSong());
        transport->followFinishing();
    };
    sync = std::make_unique<MpdQueueSync>(link, air.status(), player::MpdMusicFolder(QString()), heard);
    transport = std::make_unique<MpdTransport>(link, sync->queue(), air, heard, tell);
    link.setWelcome([&] { sync->found(); });
    link.open();
    ASSERT_TRUE(link.connected());
    const EntryId first = ui::newEntryId(), gone = ui::newEntryId(), last = ui::newEntryId();
    sync->write({}, {{first, longSong}, {gone, songs[0]}, {last, songs[1]}});
    sync->flush();

    daemon->command("deleteid " + songIds().at(1));
    sync->refresh();
    transport->play(gone);
    EXPECT_EQ(status("state"), "stop");
    ASSERT_EQ(notices.size(), 1);

    transport->play(first);
    ASSERT_EQ(air.onAir(), first);
    daemon->command("single 1");
    daemon->command("playid " + songIds().at(1)); // another client moves on to the last song
    sync->refresh();
    ASSERT_EQ(air.onAir(), last);
    transport->step(1, first, true); // Next, given for the song before
    EXPECT_EQ(daemon->values("currentsong", "file"), QStringList{songs[1]});
    EXPECT_EQ(status("state"), "play");
    ASSERT_EQ(notices.size(), 2);

    transport->finish(last);
    EXPECT_EQ(status("single"), "oneshot");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            sync->refresh();
            return status("state") == "stop" && !transport->finishingSong();
        },
        kWaitMs));
    EXPECT_EQ(status("single"), "1");
}

} // namespace
