// A broadcast run from the main window against each real player: the embedded
// engine and a private Music Player Daemon. The contract is the same for both.
#include "MpdDaemon.h"
#include "ScriptedDialogs.h"
#include "ToneFiles.h"
#include "app/frmMain.h"
#include "mci/device/MciInterpreter.h"
#include "player/mpd/MpdPlayer.h"
#include "player/mpv/MpvPlayer.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int Patience = 30000; // ms: generous, the machine may be busy

struct Engine {
    std::unique_ptr<MpdDaemon> daemon;
    std::unique_ptr<player::Player> player;
};

Engine startEngine(const std::string &kind)
{
    Engine e;
    if (kind == "mpd") {
        e.daemon = std::make_unique<MpdDaemon>();
        qputenv("MPD_HOST", e.daemon->socketPath().toUtf8());
        e.player = std::make_unique<player::MpdPlayer>();
        qunsetenv("MPD_HOST");
    } else {
        e.player = std::make_unique<player::MpvPlayer>(nullptr, QStringLiteral("null"));
    }
    return e;
}

class Broadcast : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        a = tones.make("a.ogg", 3, "Alpha", "Band");
        b = tones.make("b ä.ogg", 3, "Beta");
        c = tones.make("c.ogg", 40, "Gamma", {}, 330);
        d = tones.make("d.flac", 3);
        engine = startEngine(GetParam());
        form = std::make_unique<app::frmMain>(*engine.player, media, dialogs);
        form->endProgram = [] {};
        form->Form_Load();
        ASSERT_TRUE(form->Loaded());
    }
    void TearDown() override
    {
        form.reset();
        engine.player.reset();
    }

    void drop(const QStringList &files)
    {
        ui::DataObject data{files};
        ui::Long effect = 1;
        ui::Integer button = 1, shift = 0;
        float x = 0, y = 0;
        form->pls.events.OLEDragDrop(data, effect, button, shift, x, y);
    }
    player::Player &player() { return *engine.player; }
    bool onAir(const QString &file) { return player().PlayState() == player::Playing && player().CurrentFileName() == file; }
    QString title(int row)
    {
        form->pls.GetData(ui::Integer(row));
        return form->pls.gTitle;
    }

    ToneFiles tones;
    QString a, b, c, d;
    Engine engine;
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    std::unique_ptr<app::frmMain> form;
};

} // namespace

TEST_P(Broadcast, RunsAListEndToEnd)
{
    drop({a, b, c});
    EXPECT_EQ(title(1), "*LOADING*");

    form->cmdStartQueue_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return onAir(a) && form->pls.Selected == 1; }, Patience));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pbrCurrent.value() > 0; }, Patience)); // progress grows
    ASSERT_TRUE(QTest::qWaitFor([&] { return onAir(b) && form->pls.Selected == 2; }, Patience)); // follows the advance

    // The tags replace "*LOADING*" at the next refresh (tags may still be on their way).
    ASSERT_TRUE(QTest::qWaitFor([&] {
        form->Command3_Click();
        return title(1) == "Band - Alpha" && title(2) == "Beta" && title(3) == "Gamma";
    }, Patience));

    // Finish song && stop on the second song, then Play goes on with the third.
    form->cmdStopAndPause_Click();
    EXPECT_EQ(form->ResumePosition(), 1);
    EXPECT_EQ(form->pls.Selected, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().PlayState() == player::Stopped; }, Patience));
    QTest::qWait(500);
    EXPECT_EQ(player().PlayState(), player::Stopped); // and stays stopped
    EXPECT_EQ(player().PlaylistLength(), 3);          // with the list kept
    form->cmdPlay_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return onAir(c) && form->pls.Selected == 3; }, Patience))
        << player().PlayState() << " " << player().CurrentFileName().toStdString() << " " << form->pls.Selected
        << " pos " << player().PlaylistPosition();

    // Edits of the list while the song plays never restart or interrupt it.
    ui::Long last = player().Position();
    const auto stillOnAir = [&] {
        QTest::qWait(300);
        const ui::Long now = player().Position();
        const bool ok = onAir(c) && now >= last;
        last = now;
        return ok;
    };
    drop({d});
    EXPECT_TRUE(stillOnAir());
    form->pls.SelectIndex(1);
    form->Toolbar_ButtonClick(2); // Del File
    EXPECT_TRUE(stillOnAir());
    form->pls.SelectIndex(3);
    form->Toolbar_ButtonClick(2);
    EXPECT_TRUE(stillOnAir());
    EXPECT_EQ(player().PlaylistLength(), 2);
    EXPECT_EQ(player().PlaylistTitle(0), "Beta");
    drop({a, a});
    EXPECT_TRUE(stillOnAir());
    EXPECT_EQ(player().PlaylistLength(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().Position() > last + 500; }, Patience)); // still growing

    // Once the list no longer holds it, the song may go.
    form->mnuPlsClear_Click();
    EXPECT_EQ(player().PlaylistLength(), 0);
    EXPECT_EQ(form->pls.ListCount, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Players, Broadcast, ::testing::Values("mpv", "mpd"),
                         [](const auto &info) { return info.param; });

TEST(BroadcastStartUp, WithoutADaemonTheProgramSaysSoAndEnds)
{
    qputenv("MPD_HOST", QDir::temp().filePath("tarvika-no-daemon.sock").toUtf8());
    player::MpdPlayer player;
    qunsetenv("MPD_HOST");
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    app::frmMain form(player, media, dialogs);
    int ends = 0;
    form.endProgram = [&] { ++ends; };
    form.Form_Load();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Winamp is not running!");
    EXPECT_EQ(ends, 1);
}
