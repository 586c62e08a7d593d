#include "player/mpd/MpdPlayer.h"

#include "AirCheck.h"
#include "AirSignal.h"
#include "HttpdStream.h"
#include "MpdDaemon.h"
#include "RefusedFiles.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using player::EntryId;
using player::LeftBecause;
using player::MpdPlayer;

namespace {

constexpr int kWaitMs = 20000; // generous: the machine is shared

// What the daemon cannot play, in a list on air: its song stream tells what aired.
class MpdRefusalsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        files = new AirSignalFiles;
        before = files->make("before.wav", 2, 400);
        after = files->make("after.wav", 2, 700);
    }
    static void TearDownTestSuite() { delete files; }

    void open()
    {
        daemon = std::make_unique<MpdDaemon>(stream.config());
        qputenv("MPD_HOST", daemon->socketPath().toUtf8());
        mpd = std::make_unique<MpdPlayer>();
        ASSERT_EQ(mpd->IsRunning(), 1);
    }

    void TearDown() override
    {
        mpd.reset();
        daemon.reset();
    }

    QList<EntryId> write(const QStringList &paths)
    {
        QList<EntryId> ids;
        mpd->ClearPlaylist();
        for (const QString &path : paths) {
            ids << ui::newEntryId();
            mpd->AppendEntry(ids.back(), path);
        }
        return ids;
    }

    // The entries' began and left, in order, with the row of each.
    void logAir(const QList<EntryId> &ids)
    {
        QObject::connect(mpd.get(), &MpdPlayer::EntryBegan,
                         [this, ids](EntryId id) { air << QStringLiteral("began %1").arg(ids.indexOf(id)); });
        QObject::connect(mpd.get(), &MpdPlayer::EntryLeft, [this, ids](EntryId id, LeftBecause why) {
            static const char *const names[] = {"Finished", "Skipped", "Stopped", "Unplayable", "PlayerLost"};
            air << QStringLiteral("left %1 %2").arg(ids.indexOf(id)).arg(names[int(why)]);
        });
    }
    bool heard(const QString &event) const { return air.contains(event); }
    std::string airText() const { return air.join("; ").toStdString(); }

    static inline AirSignalFiles *files = nullptr;
    static inline SignalSong before, after;
    HttpdStream stream;
    std::unique_ptr<MpdDaemon> daemon;
    std::unique_ptr<MpdPlayer> mpd;
    QStringList air;
};

} // namespace

// Each kind of file the daemon refuses or passes over, between two songs on air: it leaves once, as
// Unplayable, never Finished, and its entry says why in the daemon's words when it told them; the
// song after it airs from its start, and plays again when asked.
TEST_F(MpdRefusalsTest, aFileTheDaemonPassesOverLeavesAsUnplayableAndSaysWhy)
{
    const RefusedFiles refused;
    open();
    for (const RefusedFiles::Kind &kind : refused.kinds()) {
        SCOPED_TRACE(kind.what.toStdString());
        air.clear();
        const QList<EntryId> ids = write({before.path, kind.path, after.path});
        logAir(ids);
        mpd->setPlaylistPosition(0);
        mpd->StartPlayback();
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard("began 0"); }, kWaitMs)) << airText();
        const auto recorder = stream.record();
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard("began 2"); }, kWaitMs)) << airText();

        EXPECT_EQ(air.filter(QRegularExpression("^left 1 ")), QStringList{"left 1 Unplayable"}) << airText();
        EXPECT_TRUE(heard("left 0 Finished")) << airText();
        const QString problem = mpd->entryInfo(ids[1]).problem;
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_EQ(mpd->entryInfo(ids[2]).problem, "");

        // The song that aired in its place plays again from its start.
        ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->Position() >= 1000; }, kWaitMs));
        mpd->setPlaylistPosition(2);
        mpd->StartPlayback();
        ASSERT_TRUE(QTest::qWaitFor([&] { return air.count("began 2") == 2; }, kWaitMs)) << airText();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->PlayState() == 0 && mpd->caughtUp(); }, kWaitMs));
        const AirCheck check(recorder->stop(), {before, after});
        const std::vector<AirCheck::Piece> played = check.aired(1);
        ASSERT_EQ(played.size(), 2u) << check.describe().toStdString();
        EXPECT_EQ(played[0].first, 0) << check.describe().toStdString();
        EXPECT_EQ(played[1].first, 0) << check.describe().toStdString();
        EXPECT_TRUE(check.faults(AirCheck::Kind::Cut).empty()) << check.describe().toStdString();
        mpd->disconnect();
    }

    // Stopped at the end of the list, the daemon keeps its reason: the entry says it in the
    // daemon's words, and it is cleared, so that the same failure met again is told again.
    const QString unreachable = refused.kinds().back().path;
    ASSERT_TRUE(unreachable.startsWith("http"));
    air.clear();
    const QList<EntryId> ids = write({before.path, unreachable});
    logAir(ids);
    mpd->setPlaylistPosition(0);
    mpd->StartPlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard("left 1 Unplayable"); }, kWaitMs)) << airText();
    EXPECT_TRUE(mpd->entryInfo(ids[1]).problem.contains(unreachable)) << mpd->entryInfo(ids[1]).problem.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !daemon->fields("status").contains("error"); }, kWaitMs));
    mpd->setPlaylistPosition(1);
    mpd->StartPlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return air.count("left 1 Unplayable") == 2; }, kWaitMs)) << airText();
    EXPECT_TRUE(mpd->entryInfo(ids[1]).problem.contains(unreachable)) << mpd->entryInfo(ids[1]).problem.toStdString();
}

// While the daemon does not answer, every command is told, each one, not only the first; found
// again, the daemon plays as asked.
TEST_F(MpdRefusalsTest, everyCommandGivenWhileTheDaemonIsLostIsTold)
{
    qputenv("MPD_TIMEOUT", "1");
    open();
    qunsetenv("MPD_TIMEOUT");
    const QList<EntryId> ids = write({before.path, after.path});
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->caughtUp(); }, kWaitMs));
    QSignalSpy failures(mpd.get(), &MpdPlayer::Failure);

    daemon->freeze();
    mpd->StartPlayback(); // Start Queue: waits on the daemon until it is taken for lost
    mpd->NextTrack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->IsRunning() == 0 && failures.size() >= 2; }, kWaitMs));
    mpd->setPlaylistPosition(1); // a row played while the daemon is known to be lost
    mpd->StartPlayback();
    mpd->NextTrack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.size() >= 4; }, kWaitMs));
    daemon->thaw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpd->IsRunning() == 1 && mpd->caughtUp(); }, kWaitMs));
    QTest::qWait(200); // nothing more is told of them
    EXPECT_EQ(failures.size(), 4);
    for (const QList<QVariant> &failure : failures)
        EXPECT_TRUE(failure.at(0).toString().contains("carried out")) << failure.at(0).toString().toStdString();

    mpd->StopPlayback();
    mpd->setPlaylistPosition(1);
    mpd->StartPlayback();
    EXPECT_TRUE(QTest::qWaitFor([&] { return mpd->OnAirEntry() == ids[1]; }, kWaitMs));
}
