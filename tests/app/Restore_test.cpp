// A console on the embedded engine killed with SIGKILL while a song airs, and started again: its
// rows come back and the same song goes on air again, judged by the audio at the output.
#include "AirCheck.h"
#include "PulseSink.h"
#include "RecordingMciPlatform.h"
#include "ScriptedDialogs.h"
#include "TestFolder.h"
#include "TiedProcess.h"
#include "app/frmMain.h"
#include "player/mpv/MpvPlayer.h"

#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr int Patience = 30000;

} // namespace

TEST(Restore, AKilledConsoleIsBackOnAirWithTheSameSongAndRows)
{
    PulseSink sink;
    sink.useAsDefault(); // the child plays to it too
    AirSignalFiles files;
    const std::vector<SignalSong> songs{files.make("first.wav", 3, 311), files.make("second.wav", 30, 523),
                                        files.make("third.wav", 3, 733)};
    QTemporaryDir state = testFolder("restore");
    const auto recorder = sink.record();

    QProcess child;
    tieToThisThread(child);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(RESTORE_CHILD, {state.path(), songs[0].path, songs[1].path, songs[2].path});
    ASSERT_TRUE(child.waitForStarted(Patience));
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.canReadLine(); }, Patience));
    ASSERT_EQ(child.readLine().trimmed(), "on air");
    QTest::qWait(QRandomGenerator::global()->bounded(0, 500)); // any moment of the song
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(Patience));
    const qint64 killed = recorder->frames();

    player::MpvPlayer player(nullptr, QStringLiteral("pulse"));
    ScriptedDialogs dialogs;
    RecordingMciPlatform media;
    broadcast::ListKeeper keeper(state.path());
    app::frmMain form(player, media, dialogs);
    form.endProgram = [] {};
    form.Form_Load();
    form.keepList(keeper, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return player.PlayState() == player::Playing && player.CurrentFileName() == songs[1].path; }, Patience));
    QTest::qWait(1500);
    const AirCheck air(recorder->stop(), songs);

    ASSERT_EQ(form.pls.ListCount, 3);
    for (int row = 1; row <= 3; ++row) {
        form.pls.GetData(ui::Integer(row));
        EXPECT_EQ(form.pls.gFileName, songs[size_t(row - 1)].path);
    }
    EXPECT_EQ(form.core().onAirRow(), 2);
    EXPECT_TRUE(form.statusPanels[0]->text().contains("recovered")) << form.statusPanels[0]->text().toStdString();

    // What aired: the second song until the kill, then, after the silence of the restart, the
    // second song again from where it was, and nothing else.
    std::vector<AirCheck::Piece> before, after;
    for (const AirCheck::Piece &p : air.pieces())
        if (p.song != -1)
            (p.at < killed ? before : after).push_back(p);
    ASSERT_FALSE(before.empty()) << air.describe().toStdString();
    ASSERT_FALSE(after.empty()) << air.describe().toStdString();
    EXPECT_EQ(before.back().song, 1) << air.describe().toStdString();
    for (const AirCheck::Piece &p : after)
        EXPECT_EQ(p.song, 1) << air.describe().toStdString();
    const double wasMs = songs[1].ms(before.back().last), againMs = songs[1].ms(after.front().first);
    EXPECT_NEAR(againMs, wasMs, 1000) << air.describe().toStdString();
}
