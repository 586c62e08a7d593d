// The kept list: after a kill at any moment, the list on disk is one the console had, whole.
#include "TestFolder.h"
#include "TiedProcess.h"
#include "broadcast/KeptListWriter.h"
#include "broadcast/ListKeeper.h"
#include "player/RecordingPlayer.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr int Patience = 30000;

// The rows all come from one edit of the child, in order, as many as that edit made.
void expectOneWholeEdit(const broadcast::KeptList &kept, int rows)
{
    ASSERT_FALSE(kept.rows.empty());
    static const QRegularExpression name("^/music/(\\d+)/(\\d+)\\.ogg$");
    const int edit = name.match(kept.rows[0].path).captured(1).toInt();
    ASSERT_EQ(int(kept.rows.size()), rows + edit % 7) << "edit " << edit;
    for (size_t i = 0; i < kept.rows.size(); ++i) {
        const broadcast::Broadcast::Row &row = kept.rows[i];
        ASSERT_EQ(row.path, QStringLiteral("/music/%1/%2.ogg").arg(edit).arg(i));
        ASSERT_EQ(row.title, QStringLiteral("Song %1, take %2").arg(i).arg(edit));
        ASSERT_EQ(row.seconds, int(i));
    }
    // From the second edit on "Finish song && stop" holds, and its entry is a row of the list.
    EXPECT_EQ(kept.memory.finishing, edit >= 1);
}

} // namespace

// Killed while it edits a list of thousands of rows, at random moments: the list read back is
// always one whole edit, never a torn one, and nothing is left half written beside it.
TEST(ListKeeper, AKillAtAnyMomentLeavesAWholeListOfOneEdit)
{
    constexpr int Rows = 3000;
    QTemporaryDir folder = testFolder("kept-list");
    for (int kill = 0; kill < 12; ++kill) {
        QProcess child;
        tieToThisThread(child);
        child.start(LIST_KEEPER_CHILD, {folder.path(), QString::number(Rows)});
        ASSERT_TRUE(child.waitForStarted(Patience));
        ASSERT_TRUE(QTest::qWaitFor([&] { return child.canReadLine(); }, Patience))
            << child.readAllStandardError().toStdString();
        ASSERT_EQ(child.readLine().trimmed(), "kept");
        QTest::qWait(QRandomGenerator::global()->bounded(20, 400));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(Patience));

        broadcast::ListKeeper after(folder.path());
        EXPECT_TRUE(after.problem().isEmpty()) << after.problem().toStdString();
        ASSERT_TRUE(after.found().has_value());
        expectOneWholeEdit(*after.found(), Rows);
    }
}

// A list whose file lost its end (a disk that lost a write) is not taken for the list: the console
// starts empty and says why. An on-air file that lost its end takes nothing from the list.
TEST(KeptList, OnlyASongPlayingWhenTheProgramWasCutOffGoesOnAirAgain)
{
    struct Case {
        const char *what;
        broadcast::KeptList::Air air;
        int row;
    };
    const player::EntryId a = ui::newEntryId(), b = ui::newEntryId();
    const Case cases[] = {
        {"playing when cut off", {b, 1000, true, false}, 2},
        {"paused when cut off", {b, 1000, false, false}, 0},
        {"ended by Exit", {b, 1000, true, true}, 0},
        {"nothing on air", {0, 0, false, false}, 0},
        {"its row gone", {ui::newEntryId(), 1000, true, false}, 0},
    };
    for (const Case &c : cases) {
        broadcast::KeptList kept;
        kept.rows = {{a, "/music/a.ogg", 60, true, "A"}, {b, "/music/b.ogg", 60, true, "B"}};
        kept.air = c.air;
        EXPECT_EQ(kept.rowCutOff(), c.row) << c.what;
    }
}

TEST(ListKeeper, ADamagedFileIsNotTakenForTheList)
{
    QTemporaryDir folder = testFolder("kept-list");
    player::RecordingPlayer player;
    {
        broadcast::Broadcast core(player);
        broadcast::ListKeeper keeper(folder.path());
        keeper.keep(core, player);
        core.setRows(
            {{ui::newEntryId(), "/music/a.ogg", 60, true, "A"}, {ui::newEntryId(), "/music/b.ogg", 0, false, ""}});
        player.setPlaylistPosition(1);
        player.setState(player::Playing);
        player.setPositionMs(12345);
        keeper.settle();
        QTest::qWait(1000); // an air tick
        keeper.settle();
    }
    {
        broadcast::ListKeeper keeper(folder.path());
        ASSERT_TRUE(keeper.found().has_value());
        EXPECT_EQ(keeper.found()->rows.size(), 2u);
        EXPECT_EQ(keeper.found()->airRow(), 2);
        EXPECT_EQ(keeper.found()->air.positionMs, 12345);
        EXPECT_TRUE(keeper.found()->air.playing);
    }
    const auto cut = [](const QString &path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() - 3));
    };
    cut(broadcast::KeptListWriter::airPath(folder.path()));
    {
        broadcast::ListKeeper keeper(folder.path());
        ASSERT_TRUE(keeper.found().has_value());
        EXPECT_EQ(keeper.found()->airRow(), 0);
    }
    cut(broadcast::KeptListWriter::listPath(folder.path()));
    broadcast::ListKeeper keeper(folder.path());
    EXPECT_FALSE(keeper.found().has_value());
    EXPECT_TRUE(keeper.problem().contains(folder.path())) << keeper.problem().toStdString();
}
