// What goes on air, sample by sample, while the operator runs a broadcast from the main window:
// the embedded engine recorded from a private PulseAudio sink, the daemon from its httpd stream.
#include "AirCheck.h"
#include "AirPath.h"
#include "CarriedOut.h"
#include "ScriptedDialogs.h"
#include "app/frmMain.h"
#include "mci/device/MciInterpreter.h"
#include "DropFiles.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int Patience = 30000; // ms: generous, the machine may be busy

class OnAir : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        path = std::make_unique<AirPath>(QString::fromStdString(GetParam()));
        form = std::make_unique<app::frmMain>(path->player(), media, dialogs);
        form->endProgram = [] {};
        form->Form_Load();
        ASSERT_TRUE(form->Loaded());
    }
    void TearDown() override
    {
        form.reset();
        path.reset();
    }

    SignalSong song(const QString &name, double seconds, int frequency)
    {
        songs.push_back(files.make(name, seconds, frequency));
        return songs.back();
    }
    void drop(const QStringList &files) { dropFiles(form->pls, files); }
    void doubleClick(int row)
    {
        form->pls.SelectIndex(ui::Integer(row));
        form->pls.Play(ui::Integer(row));
    }
    player::Player &player() { return path->player(); }
    bool onAir(const SignalSong &s)
    {
        return carriedOut(player()) && player().PlayState() == player::Playing && player().CurrentFileName() == s.path;
    }
    void waitOnAir(const SignalSong &s, int thenMs = 0)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return onAir(s); }, Patience)) << s.path.toStdString();
        QTest::qWait(thenMs);
    }
    int index(const SignalSong &s) const
    {
        for (size_t i = 0; i < songs.size(); ++i)
            if (songs[i].path == s.path)
                return int(i);
        return -1;
    }

    AirSignalFiles files;
    std::vector<SignalSong> songs;
    std::unique_ptr<AirPath> path;
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    std::unique_ptr<app::frmMain> form;
};

} // namespace

TEST_P(OnAir, FinishSongAndStopAirsTheLastSampleAndNothingAfter)
{
    const SignalSong a = song("a.wav", 2.5, 311), b = song("b.wav", 2, 523);
    drop({a.path, b.path});
    form->cmdStartQueue_Click();
    waitOnAir(a);
    const auto recorder = path->record();
    form->cmdStopAndPause_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().PlayState() == player::Stopped; }, Patience));
    const AirCheck air(recorder->stop(300), songs);

    const auto aired = air.aired(index(a));
    ASSERT_FALSE(aired.empty()) << air.describe().toStdString();
    EXPECT_EQ(aired.back().last, a.frames - 1) << air.describe().toStdString();
    EXPECT_TRUE(air.aired(index(b)).empty()) << air.describe().toStdString();
    for (AirCheck::Kind kind :
         {AirCheck::Kind::Cut, AirCheck::Kind::Skip, AirCheck::Kind::Restart, AirCheck::Kind::Unrecognised})
        EXPECT_TRUE(air.faults(kind).empty()) << air.describe().toStdString();
}

// Next, Prev and a double-click each start their song at its first sample. How long the silence
// between is depends on the machine's load: bench/ measures it.
TEST_P(OnAir, ASwitchOnCommandAirsTheNewSongFromItsFirstSample)
{
    const SignalSong one = song("one.wav", 6, 311), two = song("two.wav", 6, 523), three = song("three.wav", 6, 733);
    drop({one.path, two.path, three.path});
    form->cmdStartQueue_Click();
    waitOnAir(one);
    const auto recorder = path->record();
    QTest::qWait(500);
    form->cmdSkipNext_Click();
    waitOnAir(two, 700);
    form->cmdSkipBack_Click();
    waitOnAir(one, 700);
    doubleClick(3);
    waitOnAir(three, 700);
    const AirCheck air(recorder->stop(), songs);

    std::vector<int> order;
    for (const AirCheck::Piece &p : air.pieces())
        if (p.song >= 0 && (order.empty() || order.back() != p.song))
            order.push_back(p.song);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 0, 2})) << air.describe().toStdString();
    for (AirCheck::Kind kind :
         {AirCheck::Kind::LostStart, AirCheck::Kind::Skip, AirCheck::Kind::Restart, AirCheck::Kind::Unrecognised})
        EXPECT_TRUE(air.faults(kind).empty()) << air.describe().toStdString();
}

// Rewrites of the list, a missing file among them, and a double-click on that file: the song
// on air plays on without a break, and the one message names the file, from the double-click.
TEST_P(OnAir, TheSongOnAirPlaysOnThroughRewritesAndAMissingFile)
{
    const SignalSong air1 = song("on-air.wav", 8, 311), other = song("other.wav", 2, 523);
    const QString missing = QStringLiteral("C:\\vb\\Mou_Lipis.mp3"); // the input box's own offer
    drop({air1.path});
    form->cmdStartQueue_Click();
    waitOnAir(air1);
    const auto recorder = path->record();

    dialogs.answers.push_back(missing);
    form->Toolbar_ButtonClick(1); // Add File
    drop({other.path});
    form->pls.SelectIndex(3);
    form->Toolbar_ButtonClick(2); // Del File
    drop({other.path});
    QTest::qWait(1500); // timer ticks: none of them speaks for the rewrites
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();

    doubleClick(2);
    const auto said = dialogs.messages;
    QTest::qWait(700);
    EXPECT_EQ(said.size(), 1u); // at once
    EXPECT_TRUE(!said.empty() && said[0].text.contains(missing)) << (said.empty() ? "" : qPrintable(said[0].text));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(onAir(air1));
    const AirCheck air(recorder->stop(), songs);

    EXPECT_EQ(air.aired(index(air1)).size(), 1u) << air.describe().toStdString();
    EXPECT_TRUE(air.faults().empty()) << air.describe().toStdString();
}

// A playout server that stops answering (SIGSTOP, shorter than MPD_TIMEOUT) while the operator
// works: the window goes on without waiting for it, and the row added and the Next given meanwhile
// take effect when it answers again: the next song from its first sample, nothing else lost.
TEST_P(OnAir, ADaemonThatStopsAnsweringHoldsUpNoClickAndTheirEffectFollowsItsReturn)
{
    if (!path->daemon())
        GTEST_SKIP() << "the embedded engine cannot be stopped apart from the window";
    const SignalSong one = song("one.wav", 8, 311), two = song("two.wav", 3, 523);
    drop({one.path});
    form->cmdStartQueue_Click();
    waitOnAir(one);
    const auto recorder = path->record();
    QTest::qWait(500);

    path->daemon()->freeze();
    drop({two.path});
    form->cmdSkipNext_Click();
    EXPECT_FALSE(carriedOut(player())); // every call returned before the daemon had it
    EXPECT_EQ(form->pls.ListCount, 2);
    QTest::qWait(1000); // the window's timers run on
    path->daemon()->thaw();

    waitOnAir(two, 500);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
    const AirCheck air(recorder->stop(), songs);
    std::vector<int> order;
    for (const AirCheck::Piece &p : air.pieces())
        if (p.song >= 0 && (order.empty() || order.back() != p.song))
            order.push_back(p.song);
    EXPECT_EQ(order, (std::vector<int>{0, 1})) << air.describe().toStdString();
    for (AirCheck::Kind kind :
         {AirCheck::Kind::LostStart, AirCheck::Kind::Skip, AirCheck::Kind::Restart, AirCheck::Kind::Unrecognised})
        EXPECT_TRUE(air.faults(kind).empty()) << air.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, OnAir, ::testing::Values("mpv", "mpd"), [](const auto &info) { return info.param; });
