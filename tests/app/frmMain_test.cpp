/*
 * Tests the main window by running it over a recording player that logs each call as text,
 * scripted dialogs that answer input boxes and record message boxes, and a recording media
 * platform. Each test builds a Window fixture and usually runs start-up through load(), which
 * empties the call log so that later expectations see only the calls under test. Expectations
 * compare the player's logged writes, the playlist control's rows (read back through GetData into
 * its g-fields), status panel texts, and notices that the form keeps in place of message boxes.
 * Tests that need timers or deferred work to fire run the event loop with QTest::qWaitFor or
 * QSignalSpy::wait, each bounded by kPatienceMs.
 */
#include "RecordingMciPlatform.h"
#include "ScriptedDialogs.h"
#include "ToneFiles.h"
#include "UndecodableName.h"
#include "app/frmMain.h"
#include "player/RecordingPlayer.h"

#include "DropFiles.h"
#include "TestFolder.h"
#include "app/dlgSettings.h"
#include "ui/DataObject.h"
#include "ui/Twips.h"
#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using player::RecordingPlayer;

namespace {

// Upper bound, in milliseconds, for each wait on a timer or on deferred work; a wait that runs out
// fails its check instead of hanging the test.
constexpr int kPatienceMs = 10000;

// The main window over the recording player, with scripted message boxes.
struct Window {
    // Logs each call as a string: a read shows its answer as "Name -> value", while a write has no
    // arrow, which writes() relies on.
    RecordingPlayer player;
    // messages collects the message boxes shown, answers feeds input boxes in order, inputs
    // records their prompts, and whileOpen runs while a box is open.
    ScriptedDialogs dialogs;
    RecordingMciPlatform media;
    // Declared after the three members it is given, so they are already constructed when the form
    // is built; members are initialized in declaration order.
    app::frmMain form{player, media, dialogs};
    // Counts calls to endProgram, which the constructor replaces so that a test never ends the
    // test process.
    int ends = 0;

    // Passing false makes Form_Load take its not-running path, as
    // PlayerNotRunningEndsThroughShutdown shows.
    explicit Window(bool running = true)
    {
        player.setRunning(running);
        form.endProgram = [this] { ++ends; };
    }
    // Runs start-up and then clears the log, so the settings writes and the clear and stop from
    // start-up never show up in a test's expected calls.
    void load()
    {
        form.Form_Load();
        player.clearCalls();
    }
    // Returns the texts of the message boxes the form opened, in the order they were shown.
    QStringList messages() const
    {
        QStringList out;
        for (const auto &m : dialogs.messages)
            out << m.text;
        return out;
    }
    // Returns the texts of the form's notices, in the order the notice list holds them.
    QStringList notices() const
    {
        QStringList out;
        for (const auto &n : form.notices().all())
            out << n.text;
        return out;
    }
    // The calls that change the player, without the reads.
    QStringList writes() const { return player.calls().filter(QRegularExpression("^(?!.* -> )")); }
    // Hands the names to the playlist control as a drop would; dropFiles returning anything other
    // than 0 fails the test.
    void drop(const QStringList &files) { EXPECT_EQ(dropFiles(form.pls, files), 0); }
};

} // namespace

// With a running player that reports play state 0, start-up writes the five settings in this
// order, reads the state, then clears and stops.
TEST(frmMain, StartUpWritesTheSettingsInOrderClearsAndStops)
{
    Window w;
    w.form.Form_Load();
    EXPECT_EQ(w.player.calls(),
              QStringList({"setStartupOption 0", "setFlagB 0", "setFlagA 0", "setFlagC 0", "setFlagD 0",
                           "IsRunning -> 1", "PlayState -> 0", "ClearPlaylist", "StopPlayback"}));
    EXPECT_TRUE(w.form.Loaded());
    EXPECT_TRUE(w.messages().isEmpty());
    EXPECT_EQ(w.form.statusPanels[0]->text(), "tarvika: Ready");
    EXPECT_EQ(w.form.statusPanels[1]->text(), "Done downloading data");
    EXPECT_EQ(w.form.statusPanels[2]->text(), "Not queued.");
    EXPECT_EQ(w.form.pls.PlayedBorderColor(), 33023u);
    EXPECT_EQ(w.form.pbrCurrent.FillColor(), 16711680u);
    EXPECT_EQ(w.form.pbrCurrent.CaptionStyle(), 2);
    // Neither the channels frame nor the Insert Audio button is enabled after start-up.
    EXPECT_FALSE(w.form.FrameChannels->isEnabled() || w.form.cmdInsertAudio->isEnabled());
}

// After start-up, every timer has its interval and only the progress timer is running.
TEST(frmMain, TimersStartWithTheirIntervalsAndOnlyTheProgressRuns)
{
    Window w;
    const struct {
        const char *name;
        QTimer *timer;
        int interval;
        bool active;
    } cases[] = {
        {"tmrProgressCurrent", &w.form.tmrProgressCurrent, 500, true},
        {"tmrSongNames", &w.form.tmrSongNames, 500, false},
        {"tmrNearEnd", &w.form.tmrNearEnd, 200, false},
        {"tmrFade", &w.form.tmrFade, 100, false},
        {"tmrCloseOld", &w.form.tmrCloseOld, 500, false},
    };
    // load() runs Form_Load, which sets up the timers, so the table is checked only after it.
    w.load();
    for (const auto &c : cases) {
        EXPECT_EQ(c.timer->interval(), c.interval) << c.name;
        EXPECT_EQ(c.timer->isActive(), c.active) << c.name;
    }
}

TEST(frmMain, MenusAndToolbarButtonsCarryTheirCaptions)
{
    Window w;
    app::frmMain &f = w.form;
    const struct {
        QMenu *menu;
        const char *title;
        // The captions compare menu texts with their & accelerators; a separator has no caption of
        // its own and stands as "-".
        std::vector<std::pair<QAction *, QString>> items; // a null action: the separator
    } menus[] = {
        {f.mnuFile,
         "&File",
         {{f.mnuFileOpenPlaylist, "Open &Playlist\u2026"},
          {f.mnuFileSavePlaylist, "Save Playlist &As\u2026"},
          {nullptr, "-"},
          {f.mnuFileOpen, "&Open Media Database"},
          {nullptr, "-"},
          {f.mnuFileSettings, "&Settings\u2026"},
          {nullptr, "-"},
          {f.mnuFileExit, "E&xit"}}},
        {f.mnuPls,
         "&Playlist",
         {{f.mnuPlsPlay, "&Play"},
          {f.mnuPlsPause, "P&ause"},
          {f.mnuPlsStop, "&Stop"},
          {f.mnuPlsClear, "&Clear"},
          {f.mnuPlsReplayGain, "Write &ReplayGain Tags\u2026"},
          {f.mnuPlsReplayGainAll, "Write ReplayGain Tags to &Every Row\u2026"},
          {nullptr, "-"},
          {f.toolAddFile, "Add File"},
          {f.toolDelFile, "Del File"},
          {f.mnuPlsMoveUp, "Move &Up"},
          {f.mnuPlsMoveDown, "Move &Down"},
          {nullptr, "-"},
          {f.mnuPlsGoToList, "&Go to the List"}}},
        {f.mnuAir,
         "&Broadcast",
         {{f.mnuAirStartQueue, "&Start Queue"},
          {f.mnuAirPlay, "&Play"},
          {f.mnuAirFinish, "&Finish Song && Stop"},
          {f.mnuAirStop, "S&top All"},
          {f.mnuAirPrev, "P&revious"},
          {f.mnuAirNext, "&Next"},
          {nullptr, "-"},
          {f.mnuAirSongLeft, "Say Time &Left in Song"},
          {f.mnuAirListLeft, "Say Time to List &End"},
          {f.mnuAirFullHour, "Say Time to Full &Hour"}}},
        {f.mnuHelp, "&Help", {{f.mnuHelpAbout, "&About"}}},
    };
    // Collects each menu's own action while the menus are checked, giving the expected menu bar
    // order for the check at the end.
    QList<QAction *> bar;
    for (const auto &m : menus) {
        bar << m.menu->menuAction();
        EXPECT_EQ(m.menu->title(), m.title);
        const QList<QAction *> actions = m.menu->actions();
        // ASSERT rather than EXPECT, so that a short menu stops here before actions[i] is read out
        // of range.
        ASSERT_EQ(actions.size(), qsizetype(m.items.size())) << m.title;
        for (std::size_t i = 0; i < m.items.size(); ++i) {
            const auto &[action, caption] = m.items[i];
            const QAction *shown = actions[qsizetype(i)];
            // A separator has no text, so it is compared as "-" to match the table's marker.
            EXPECT_EQ(shown->isSeparator() ? QString("-") : shown->text(), caption) << m.title << " " << i;
            // Only actions named in the table are compared by identity; separators have no member
            // to compare with.
            if (action) {
                EXPECT_EQ(shown, action) << caption.toStdString();
            }
        }
    }
    EXPECT_EQ(f.menuBar()->actions(), bar) << "in this order";
    // Settings opens its dialog on the file given, the desktop's shortcut too.
    EXPECT_EQ(f.mnuFileSettings->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    // The settings file lives in a temporary folder, so the dialog opens on a path that belongs
    // only to this test.
    const QTemporaryDir settings = testFolder(QStringLiteral("frmMain-settings"));
    f.settingsFile = settings.filePath(QStringLiteral("tarvika.conf"));
    f.mnuFileSettings->trigger();
    // The dialog is looked up as a child of the form, so the form must parent it for this check to
    // find it.
    const auto *dialog = f.findChild<app::dlgSettings *>();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Settings");

    const struct {
        QAction *button;
        const char *caption, *tooltip;
    } buttons[] = {
        {f.toolAddFile, "Add File", "Add a new file."},
        {f.toolDelFile, "Del File", "Delete a file."},
    };
    QList<QAction *> order;
    // The toolbar must hold exactly these buttons in table order, each with its caption and
    // tooltip.
    for (const auto &b : buttons) {
        order << b.button;
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_EQ(b.button->toolTip(), b.tooltip) << b.caption;
    }
    EXPECT_EQ(f.Toolbar->actions(), order);
}

// Start-up runs twice: with a paused player it clears and stops as usual, while with a playing
// player it takes over the list as it stands.
TEST(frmMain, StartUpOnAPlayerOnAirTakesOverItsListAndPlaysOn)
{
    Window w;
    w.player.setPlaylist({"/m/a.ogg", "/m/b.ogg", "/m/c.ogg"});
    w.player.setTitle("/m/b.ogg", "Band - Beta");
    w.player.setLength("/m/a.ogg", 200);
    w.player.setLength("/m/b.ogg", 75);
    w.player.setPlaylistPosition(1);
    w.player.setState(player::Paused);
    w.player.clearCalls();
    w.form.Form_Load();
    EXPECT_TRUE(w.writes().contains("ClearPlaylist") && w.writes().endsWith("StopPlayback")); // paused: as ever

    // The ClearPlaylist from the first start-up emptied the recorded list, so the list and
    // position are set again.
    w.player.setPlaylist({"/m/a.ogg", "/m/b.ogg", "/m/c.ogg"});
    w.player.setPlaylistPosition(1);
    w.player.setState(player::Playing);
    w.player.clearCalls();
    w.form.Form_Load();
    EXPECT_TRUE(w.form.Loaded());
    EXPECT_TRUE(w.messages().isEmpty());
    // Only the settings are written: nothing cleared, stopped, restarted or moved.
    EXPECT_EQ(w.writes(), QStringList({"setStartupOption 0", "setFlagB 0", "setFlagA 0", "setFlagC 0", "setFlagD 0"}));
    ASSERT_EQ(w.form.pls.ListCount, 3);
    // Rows are numbered from 1 while player positions start at 0, so position 1 is row 2, which is
    // why Playing and Selected are 2.
    const auto row = [&](int i) {
        w.form.pls.GetData(ui::Integer(i));
        return std::tuple(w.form.pls.gFileName, w.form.pls.gTitle, w.form.pls.gTime, w.form.pls.gTimeInSeconds);
    };
    // A file with no title shows its name without folder or extension ("/m/a.ogg" gives "a"), and
    // 200 seconds show as "3:20".
    EXPECT_EQ(row(1), std::tuple(QString("/m/a.ogg"), QString("a"), QString("3:20"), 200));
    // A known title is used as given; 75 seconds show as "1:15".
    EXPECT_EQ(row(2), std::tuple(QString("/m/b.ogg"), QString("Band - Beta"), QString("1:15"), 75));
    EXPECT_EQ(std::get<2>(row(3)), "?:??"); // not known yet
    EXPECT_EQ(w.form.pls.Playing, 2);
    EXPECT_EQ(w.form.pls.Selected, 2);

    w.player.clearCalls();
    w.form.cmdStopAndPause_Click();
    w.form.cmdPlay_Click();
    // After the song at position 1 is finished, Play continues at position 2, the next entry.
    EXPECT_EQ(w.writes(), QStringList({"SendCommand 40157", "setPlaylistPosition 2", "SendCommand 40045"}));
}

TEST(frmMain, PlayerNotRunningEndsThroughShutdown)
{
    // The player reports not running, so start-up shows its message, sends the closing command and
    // ends.
    Window w(false);
    w.form.Form_Load();
    EXPECT_EQ(w.messages(), QStringList{"Winamp is not running!"});
    EXPECT_EQ(w.player.calls().last(), "SendCommand 40001");
    EXPECT_FALSE(w.player.calls().contains("StopPlayback"));
    EXPECT_EQ(w.ends, 1);
    // Exit status 1 on this path, against 0 after a normal Exit.
    EXPECT_EQ(w.form.exitStatus(), 1); // a service manager sees it
    EXPECT_FALSE(w.form.Loaded());
    EXPECT_FALSE(w.form.isVisible());

    // A player that refuses the first settings write ends start-up the same way, with status 1.
    Window refusing;
    refusing.player.failOn("setStartupOption");
    refusing.form.Form_Load();
    EXPECT_EQ(refusing.ends, 1);
    EXPECT_EQ(refusing.form.exitStatus(), 1);
}

TEST(frmMain, ProgressTicksWhileTheStartUpMessageIsOpen)
{
    Window w(false);
    w.player.setSongLength(200);
    w.player.setPositionMs(50000);
    // Counts each timeout of the progress timer, so the test can wait on real ticks.
    QSignalSpy ticks(&w.form.tmrProgressCurrent, &QTimer::timeout);
    bool shown = false;
    // The box's own loop runs the timer, as an open message box does.
    w.dialogs.whileOpen = [&] {
        ASSERT_TRUE(ticks.wait(kPatienceMs));
        EXPECT_EQ(w.form.pbrCurrent.value(), 0); // a player that is not running answers 0
        // From here the player answers, so the next ticks fill the bar.
        w.player.setRunning(true);
        // 50000 ms is 50 s of a 200 s song, 50 / 200 = 25 %, so the bar value becomes 25.
        shown = QTest::qWaitFor([&] { return w.form.pbrCurrent.value() == 25; }, kPatienceMs);
        // A length of 0 is then reported, and the test waits for one more tick to see the bar keep
        // its value.
        w.player.setSongLength(0);
        const qsizetype before = ticks.size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() > before; }, kPatienceMs));
        EXPECT_EQ(w.form.pbrCurrent.value(), 25); // no song: unchanged
    };
    w.form.Form_Load();
    EXPECT_TRUE(shown) << "50000 ms of a 200-second song";
}

TEST(frmMain, DroppedFilesAreAddedAndTheListRewrittenTwicePerFile)
{
    Window w;
    w.load();
    // Of the five names, "x" and the empty name add no row, so three rows remain; the name with a
    // space and the one with a non-ASCII letter are kept.
    w.drop({"/m/a.ogg", "x", "/m/b c.ogg", "", "/m/ä.ogg"});
    EXPECT_EQ(w.form.pls.ListCount, 3);
    w.form.pls.GetData(2);
    EXPECT_EQ(std::tuple(w.form.pls.gFileName, w.form.pls.gFileName2, w.form.pls.gTitle, w.form.pls.gTime,
                         w.form.pls.gTimeInSeconds),
              std::tuple(QString("/m/b c.ogg"), QString(), QString("*LOADING*"), QString("?:??"), 1));
    const QStringList writes = w.writes();
    // Three added files, each rewriting the player's list twice, give six ClearPlaylist calls.
    EXPECT_EQ(writes.count("ClearPlaylist"), 6);
    // The last rewrite appends all three files in row order.
    EXPECT_EQ(writes.mid(writes.size() - 4),
              QStringList({"ClearPlaylist", "AppendFile /m/a.ogg", "AppendFile /m/b c.ogg", "AppendFile /m/ä.ogg"}));
    EXPECT_EQ(w.player.playlist(), QStringList({"/m/a.ogg", "/m/b c.ogg", "/m/ä.ogg"}));
}

// A drop, an Add File or a Del File that cannot do all it was asked says how many files were
// not added and why, once the handler is over; the files that fit are added.
TEST(frmMain, AListEditThatCannotAddEveryFileSaysHowManyAndWhy)
{
    Window w;
    w.load();
    // Waits for a notice, checks that it is the only one, that it has this text and that no
    // message box opened, then dismisses all so the next check starts empty.
    const auto said = [&](const QString &text) {
        const bool ok = QTest::qWaitFor([&] { return !w.notices().isEmpty(); }, kPatienceMs) &&
                        w.notices() == QStringList{text} && w.messages().isEmpty();
        w.form.notices().dismissAll();
        return ok;
    };

    // Every AppendFile now fails, so neither dropped file reaches the player.
    w.player.failOn("AppendFile");
    w.drop({"/m/a.ogg", "/m/b.ogg"});
    EXPECT_EQ(w.form.pls.ListCount, 1); // its row stays; the player missed it
    EXPECT_TRUE(said("1 of 2 files were not added:\nThe player refused AppendFile."));
    w.player.clearFailures();

    // The answer holds a byte that is not valid UTF-8, so Add File refuses it and its notice
    // begins as checked below.
    w.dialogs.answers = {"/m/caf\xE9.ogg"};
    w.form.toolAddFile->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.notices().isEmpty(); }, kPatienceMs));
    EXPECT_TRUE(w.notices()[0].startsWith("The file was not added:\n")) << w.notices()[0].toStdString();
    w.form.notices().dismissAll();

    // Del File then fails on its first rewrite of the player's list.
    w.player.failOn("ClearPlaylist");
    w.form.pls.SelectIndex(1);
    w.form.toolDelFile->trigger();
    EXPECT_TRUE(said("The player refused ClearPlaylist."));
    // Title refresh is allowed again after the failed Del File, so the failure does not leave
    // refreshes blocked.
    EXPECT_TRUE(w.form.AllowTitleRefresh());
    w.player.clearFailures();

    // A full list takes the files that fit.
    while (w.form.pls.ListCount < 32766)
        w.form.pls.AddItem("/m/x.ogg", {}, "x", "?:??", 1);
    w.drop({"/m/fits.ogg", "/m/one too many.ogg", "/m/two too many.ogg"});
    EXPECT_EQ(w.form.pls.ListCount, 32767);
    // The last row, 32767, is the first dropped file; the two after it are counted in the notice.
    w.form.pls.GetData(32767);
    EXPECT_EQ(w.form.pls.gFileName, "/m/fits.ogg");
    EXPECT_TRUE(said("2 of 3 files were not added:\nThe playlist is full: it holds at most 32767 rows"));
    EXPECT_EQ(w.player.playlist().size(), 32767);
}

// A drop and Add File judge a name alike: any valid UTF-8, noncharacters included, is a name; one
// that is not valid UTF-8 is refused, its bytes shown as \xHH, whichever way it came.
TEST(frmMain, ADropAndAddFileJudgeANameByOneRule)
{
    // Makes real tone files in a folder of its own, so both names point at files that exist.
    ToneFiles tones;
    // A name made of valid UTF-8 that encodes noncharacters, which must still be accepted as a
    // name.
    const QString noncharacters = tones.make(QString::fromUtf8("jingle \xEF\xBF\xBE\xEF\xBF\xBF.ogg"), 1);
    // A file whose name on disk is not valid UTF-8; url carries its raw bytes and decoded is the
    // text typed into Add File.
    const UndecodableName undecodable(tones.make("x.ogg", 1), "caf\xE9.ogg");
    const auto dragOf = [](const QString &file) { // as a file manager's drag carries the name's bytes
        return QUrl::fromEncoded("file://" + QFile::encodeName(file).toPercentEncoding("/"));
    };
    // Each way gets a fresh Window, so rows and notices from one way never reach the other.
    for (const char *way : {"dropped", "typed into Add File"}) {
        SCOPED_TRACE(way);
        Window w;
        w.load();
        const auto add = [&](const QUrl &dragged, const QString &typed) {
            // The first letter of the way tells "dropped" from "typed into Add File".
            if (way[0] == 'd') {
                QMimeData drag;
                drag.setUrls({dragged});
                // localFiles turns the drag's URLs into names, as a real drop would.
                w.drop(ui::localFiles(&drag));
            } else {
                w.dialogs.answers = {typed};
                w.form.toolAddFile->trigger();
            }
        };
        add(dragOf(noncharacters), noncharacters);
        EXPECT_EQ(w.player.playlist(), QStringList{noncharacters});
        add(undecodable.url, undecodable.decoded);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.notices().isEmpty(); }, kPatienceMs));
        EXPECT_EQ(w.notices(), QStringList{"The file was not added:\n" + tones.folder() +
                                           "/caf\\xE9.ogg: the file's name is not valid UTF-8, so the player would "
                                           "be given another name. Rename the file to play it."});
        // Only the noncharacter file became a row; the undecodable one was refused.
        EXPECT_EQ(w.form.pls.ListCount, 1);
    }
}

// Failures are notices: none opens a box, none is lost while one of the console's own boxes is
// open, the same one is renewed, not piled; the player's goes once the player speaks again.
TEST(frmMain, FailuresAreNoticesThatHoldNoControlAndTheConsolesOwnBoxesStay)
{
    Window w;
    w.load();
    w.drop({"/m/a.ogg", "/m/b.ogg"});
    w.player.failOn("StartPlayback");
    w.player.failOn("SendCommand");
    // While the box from the second Del File is open, a Play click, a failure signal from the
    // player and a Start Queue click all happen; each must become a notice rather than a box.
    w.dialogs.whileOpen = [&] {
        w.form.cmdPlay->click();
        emit w.player.Failure("The daemon did not answer in time.");
        w.form.cmdStartQueue->click();
    };
    w.form.pls.SelectIndex(1);
    w.form.toolDelFile->trigger();
    w.form.toolDelFile->trigger(); // no row selected now: the console's own box
    // A second StartPlayback refusal renews the existing notice, so its count becomes 2 and the
    // list does not grow.
    w.form.cmdStartQueue->click(); // the same failure again
    EXPECT_EQ(w.messages(), QStringList{"Select a file first!"});
    EXPECT_EQ(w.notices(), QStringList({"The player refused SendCommand.", "The daemon did not answer in time.",
                                        "The player refused StartPlayback."}));
    EXPECT_EQ(w.form.notices().all().last().times, 2);

    // The strip shows the latest notice, and its more button counts all three.
    app::NoticeStrip &strip = *w.form.noticeStrip;
    EXPECT_TRUE(strip.text->text().contains("The player refused StartPlayback.")) << strip.text->text().toStdString();
    EXPECT_EQ(strip.text->accessibleName(), "The player refused StartPlayback."); // what a screen reader reads
    EXPECT_TRUE(strip.more->isVisibleTo(&strip));
    EXPECT_EQ(strip.more->text(), "3 notices");
    // None of the strip's parts takes keyboard focus, so a notice never pulls focus from the
    // console's controls.
    for (QWidget *part : std::initializer_list<QWidget *>{&strip, strip.text, strip.more, strip.dismiss})
        EXPECT_EQ(part->focusPolicy(), Qt::NoFocus) << part->metaObject()->className();

    // A song change removes the notice the player raised through its Failure signal, while the two
    // refusals stay.
    emit w.player.SongChange(); // the player speaks again
    EXPECT_EQ(w.notices(), QStringList({"The player refused SendCommand.", "The player refused StartPlayback."}));
    // Dismiss removes the notice on show, the latest, leaving one, so the more button hides.
    strip.dismiss->click();
    EXPECT_EQ(w.notices(), QStringList{"The player refused SendCommand."});
    EXPECT_FALSE(strip.more->isVisibleTo(&strip));
    strip.dismiss->click();
    // The second dismiss empties the strip and hides the dismiss button, and nothing ends the
    // program.
    EXPECT_TRUE(strip.text->text().isEmpty());
    EXPECT_FALSE(strip.dismiss->isVisibleTo(&strip));
    EXPECT_EQ(w.ends, 0);
}

// A tick meets any length the engine reports; a tick that keeps failing is said once, and again
// only once it has worked in between.
TEST(frmMain, TheProgressTickTakesAnyLengthAndAFailingTickIsSaidOnce)
{
    Window w;
    w.load();
    w.drop({"/m/a.ogg"});
    w.player.setState(player::Playing);
    w.player.setSongLength(300000000);  // seconds: ten times that leaves the 32-bit range
    // 2100000000 ms is 2100000 s of 300000000 s, that is 0.7 %, which the bar shows as 1, not
    // truncated to 0.
    w.player.setPositionMs(2100000000); // 0.7 %
    QSignalSpy ticks(&w.form.tmrProgressCurrent, &QTimer::timeout);
    // Waits for n more ticks, counted from the spy's size when called.
    const auto waitTicks = [&](int n) {
        const qsizetype until = ticks.size() + n;
        return QTest::qWaitFor([&] { return ticks.size() >= until; }, kPatienceMs);
    };
    ASSERT_TRUE(waitTicks(3));
    EXPECT_TRUE(w.notices().isEmpty()) << w.notices().join('|').toStdString();
    EXPECT_EQ(w.form.pbrCurrent.value(), 1);

    w.player.failOn("SongLength");
    // Four failing ticks in a row leave one notice with a count of 1.
    ASSERT_TRUE(waitTicks(4));
    EXPECT_EQ(w.notices(), QStringList{"The player refused SongLength."});
    EXPECT_EQ(w.form.notices().all()[0].times, 1);
    w.player.clearFailures();
    // Two working ticks in between mean the next failure is said again.
    ASSERT_TRUE(waitTicks(2));
    w.player.failOn("SongLength");
    ASSERT_TRUE(waitTicks(3));
    // The repeat renews the same notice, so its count rises to 2, and no box opens.
    EXPECT_EQ(w.form.notices().all()[0].times, 2);
    EXPECT_TRUE(w.messages().isEmpty());
}

TEST(frmMain, FinishSongAndStopThenPlayContinuesWithTheNextSong)
{
    Window w;
    w.load();
    w.drop({"/m/1.ogg", "/m/2.ogg", "/m/3.ogg", "/m/4.ogg", "/m/5.ogg"});
    w.player.clearCalls();
    w.form.cmdPlay_Click(); // before any finish: the second entry
    EXPECT_EQ(w.writes(), QStringList({"setPlaylistPosition 1", "SendCommand 40045"}));

    // Position 3 counts from 0, so the fourth song, row 4, is on air.
    w.player.setPlaylistPosition(3);
    w.player.setState(player::Playing); // the fourth song is on air
    w.player.clearCalls();
    w.form.cmdStopAndPause_Click();
    EXPECT_EQ(w.writes(), QStringList{"SendCommand 40157"});
    // Finishing selects the playing song's row, 4, which Play then continues from.
    EXPECT_EQ(w.form.pls.Selected, 4);
    w.player.clearCalls();
    w.form.cmdPlay_Click();
    // Play goes to position 4, the entry after the finished song.
    EXPECT_EQ(w.writes(), QStringList({"setPlaylistPosition 4", "SendCommand 40045"}));

    // After the last song there is nothing to continue with: the finished song must not play again.
    w.player.setPlaylistPosition(4);
    w.player.setState(player::Playing);
    // Position 4 is the last of the five entries, so after this finish there is no next one.
    w.form.cmdStopAndPause_Click();
    w.player.clearCalls();
    w.form.cmdPlay_Click();
    EXPECT_TRUE(w.writes().isEmpty());
    EXPECT_EQ(w.messages(), QStringList{"There is no next song: the playlist ends with the song that finished."});
}

TEST(frmMain, FinishSongAndStopOnASongWithoutARowLeavesPlayNothingToGoOnWith)
{
    Window w;
    w.load();
    w.player.setPlaylist({"/m/a.ogg", "/m/b.ogg"}); // entries the window never wrote
    w.player.setPlaylistPosition(1);
    w.player.setState(player::Playing);
    w.player.clearCalls();
    w.form.cmdStopAndPause->click();
    EXPECT_EQ(w.writes(), QStringList{"SendCommand 40157"});
    // No row matches the playing entry, so Selected stays 0 and Play has nothing to continue with.
    EXPECT_EQ(w.form.pls.Selected, 0);
    w.player.clearCalls();
    w.form.cmdPlay->click();
    EXPECT_EQ(w.writes(), QStringList());
    EXPECT_EQ(w.messages(), QStringList{"There is no next song: the playlist ends with the song that finished."});
}

TEST(frmMain, HideShowTogglesBothFlags)
{
    Window w;
    w.load();
    w.form.cmdHide_Click();
    w.form.cmdHide_Click();
    // The first click sets both flags to -1 and the second sets them back to 0, flag A before flag
    // D each time.
    EXPECT_EQ(w.writes(), QStringList({"setFlagA -1", "setFlagD -1", "setFlagA 0", "setFlagD 0"}));
}

TEST(frmMain, SongChangeSelectsThePlayingRowOnceLoaded)
{
    Window w;
    w.player.setPlaylist({"/m/1", "/m/2", "/m/3"});
    // Rows are added directly, so no rewrite of the player's list is recorded.
    w.form.pls.AddItem("/m/1", {}, "1", "", 1);
    w.form.pls.AddItem("/m/2", {}, "2", "", 1);
    w.form.pls.AddItem("/m/3", {}, "3", "", 1);
    w.player.setState(player::Playing);
    w.player.setPlaylistPosition(2);
    w.form.Winamp_SongChange(); // before start-up ends: nothing
    EXPECT_EQ(w.form.pls.Selected, 0);

    // Start-up clears the recorded list, so the list, state and position are set again afterwards.
    w.form.Form_Load();
    w.player.setPlaylist({"/m/1", "/m/2", "/m/3"});
    w.player.setState(player::Playing);
    w.player.setPlaylistPosition(2);
    w.form.Winamp_SongChange();
    // Position 2 counts from 0, so row 3 is selected.
    EXPECT_EQ(w.form.pls.Selected, 3);

    w.player.setState(player::Stopped);
    w.player.setPlaylistPosition(0);
    w.form.Winamp_SongChange(); // stopped: the selection stays
    EXPECT_EQ(w.form.pls.Selected, 3);

    w.player.failOn("PlayState"); // errors ignored: the marking still runs
    w.form.Winamp_SongChange();
    // Even with PlayState failing, the row for position 0, row 1, is selected, and no box opens.
    EXPECT_EQ(w.form.pls.Selected, 1);
    EXPECT_TRUE(w.messages().isEmpty());
}

TEST(frmMain, DelFileWithoutASelectionAsksForOne)
{
    Window w;
    w.load();
    // Toolbar button 2 is Del File; with no row selected it only asks, writing nothing.
    w.form.Toolbar_ButtonClick(2);
    EXPECT_EQ(w.messages(), QStringList{"Select a file first!"});
    EXPECT_TRUE(w.writes().isEmpty());

    w.drop({"/m/a", "/m/b"});
    w.form.pls.SelectIndex(1);
    w.player.clearCalls();
    w.form.toolDelFile->trigger();
    // Deleting row 1 rewrites the player's list with the one row that remains.
    EXPECT_EQ(w.writes(), QStringList({"ClearPlaylist", "AppendFile /m/b"}));
    EXPECT_EQ(w.form.pls.ListCount, 1);
}

TEST(frmMain, AddFileAsksForAPathAndATitleRefreshWaitsMeanwhile)
{
    Window w;
    w.load();
    w.drop({"/m/a"});
    w.player.setTitle("/m/a", "Alpha");
    // Starts true, so a false afterwards shows the value really was read inside the box.
    bool refreshAllowedInside = true;
    w.dialogs.whileOpen = [&] {
        refreshAllowedInside = w.form.AllowTitleRefresh();
        w.form.Command3_Click(); // a title refresh while the box is open does nothing
    };
    w.dialogs.answers = {"/m/new.ogg"};
    w.player.clearCalls();
    // Toolbar button 1 is Add File, which opens the input box.
    w.form.Toolbar_ButtonClick(1);
    EXPECT_FALSE(refreshAllowedInside);
    EXPECT_TRUE(w.form.AllowTitleRefresh());
    EXPECT_EQ(w.dialogs.inputs.front().prompt, "Path to file:");
    EXPECT_EQ(w.dialogs.inputs.front().defaultAnswer, "C:\\vb\\Mou_Lipis.mp3");
    // One added file rewrites the player's list twice.
    EXPECT_EQ(w.writes().count("ClearPlaylist"), 2);
    // No title was read: the refresh inside the box did nothing.
    EXPECT_FALSE(w.player.calls().join('\n').contains("PlaylistTitle"));
    w.form.pls.GetData(1);
    EXPECT_EQ(w.form.pls.gTitle, "*LOADING*");

    w.dialogs.whileOpen = nullptr;
    w.dialogs.answers = {"x"}; // one character: nothing added
    w.form.Toolbar_ButtonClick(1);
    // The one-character answer left the list at two rows.
    EXPECT_EQ(w.form.pls.ListCount, 2);

    w.form.Command3_Click(); // now the titles come back
    w.form.pls.GetData(1);
    // With no box open, the refresh reads the player's title for row 1.
    EXPECT_EQ(w.form.pls.gTitle, "Alpha");
}

TEST(frmMain, LearnedTitlesAndLengthsReachTheRowsAfterAnyToolbarAction)
{
    Window w;
    w.load();
    w.drop({"/m/a", "/m/b", "/m/c", "/m/d"});
    w.player.setTitle("/m/a", "Alpha");
    w.player.setLength("/m/a", 200);
    w.player.setLength("/m/b", 3725);
    w.player.setLength("/m/c", 0); // no audio in it

    // Learned while the input box is open: the rows take it once the action is over.
    const auto row = [&](int i) {
        w.form.pls.GetData(ui::Integer(i));
        return std::tuple(w.form.pls.gTitle, w.form.pls.gTime, w.form.pls.gTimeInSeconds);
    };
    w.dialogs.whileOpen = [&] {
        w.player.learnInfo();
        // Lets deferred work run while the box is open, so the check below shows it still has not
        // reached the rows.
        QTest::qWait(20);
        EXPECT_EQ(row(1), std::tuple(QString("*LOADING*"), QString("?:??"), 1)); // not while the box is open
    };
    w.form.Toolbar_ButtonClick(1);
    // Uses QTest::qWaitFor's default timeout, since no patience is given here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::get<2>(row(1)) == 200; }));
    EXPECT_EQ(row(1), std::tuple(QString("Alpha"), QString("3:20"), 200));
    // 3725 seconds is 1 h 2 min 5 s, shown with hours as "1:02:05".
    EXPECT_EQ(row(2), std::tuple(QString("b"), QString("1:02:05"), 3725));
    EXPECT_EQ(row(3), std::tuple(QString("c"), QString("?:??"), 0));
    EXPECT_EQ(row(4), std::tuple(QString("d"), QString("?:??"), 1)); // not known yet
    // The total sums the seconds column, including the 1-second placeholder of the unknown row.
    EXPECT_EQ(w.form.pls.SkupenČasSekund, 200 + 3725 + 0 + 1);

    // A length equal to the placeholder still replaces its text.
    w.player.setLength("/m/d", 1);
    w.dialogs.whileOpen = nullptr;
    w.player.learnInfo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::get<1>(row(4)) == "0:01"; }));
    EXPECT_EQ(row(4), std::tuple(QString("d"), QString("0:01"), 1));
    // The learned 1 replaced a placeholder 1, so the total is unchanged.
    EXPECT_EQ(w.form.pls.SkupenČasSekund, 200 + 3725 + 0 + 1);
    w.form.tmrProgressCurrent_Timer();
    // 200 + 3725 + 0 + 1 = 3926 s, which is 1 h 5 min 26 s, hence "list 1:05:26".
    EXPECT_EQ(w.form.statusPanels[3]->text(), "list 1:05:26"); // the file without audio counts 0, known
}

// A row of an hour or more shows its whole time, also in the playing row's bold; the column is
// only as wide as the longest time needs, and goes back to its width once that row is gone.
TEST(frmMain, ARowOfAnHourOrMoreShowsItsTimeWhole)
{
    Window w;
    w.load();
    w.drop({"/m/a", "/m/show", "/m/b"});
    w.player.setLength("/m/a", 200);
    w.player.setLength("/m/show", 3700);
    w.player.learnInfo();
    // 3700 seconds is 1 h 1 min 40 s, so row 2 reads "1:01:40" once the length is learned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form.pls.lblČas(2).caption == "1:01:40"; }, kPatienceMs));
    // Measures a row's time caption in bold, as the playing row shows it, against the label's
    // width.
    const auto fits = [&](int row) {
        const ui::Label l = w.form.pls.lblČas(ui::Integer(row));
        ui::Font bold = l.font;
        bold.bold = true;
        return QFontMetricsF(bold.toQFont()).horizontalAdvance(l.caption) <= l.geometry.width;
    };
    EXPECT_TRUE(fits(2)) << w.form.pls.lblČas(2).geometry.width;
    // ŠirinaČasa grows past 30 to hold the longer time.
    EXPECT_GT(w.form.pls.ŠirinaČasa, 30);
    EXPECT_EQ(w.form.pls.lblČas(1).geometry.width, w.form.pls.lblČas(2).geometry.width); // one column
    // Row 2 is played with NePredvajaj set, so fits is checked again on the playing row.
    w.form.pls.NePredvajaj = true;
    w.form.pls.Play(2);
    w.form.pls.NePredvajaj = false;
    EXPECT_TRUE(fits(2));

    w.form.pls.SelectIndex(2);
    w.form.toolDelFile->trigger();
    // With the hour-long row deleted, ŠirinaČasa returns to 30 and each label is 28 wide.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form.pls.ŠirinaČasa == 30; }, kPatienceMs));
    EXPECT_EQ(w.form.pls.lblČas(1).geometry.width, 28);
    EXPECT_TRUE(fits(1));
}

TEST(frmMain, TitleRefreshReplacesOnlyDifferingTitlesAndStopsAtTheLastRow)
{
    Window w;
    w.load();
    w.drop({"/m/a", "/m/b"});
    w.player.setTitle("/m/a", "Alpha");
    w.player.setTitle("/m/b", "*LOADING*");
    w.player.AppendFile("/m/extra"); // another client added an entry
    w.player.clearCalls();
    // Start Queue refreshes the titles before it starts, which is what this test checks.
    w.form.cmdStartQueue->click();
    EXPECT_TRUE(w.messages().isEmpty());
    // Row 1 holds "*LOADING*" while the player has "Alpha", so its title is read again; row 2's
    // title matches and is read once.
    EXPECT_EQ(w.player.calls().filter("PlaylistTitle 0").size(), 2); // differs: read again
    // The extra entry at position 2 has no row, so the refresh stops before it.
    EXPECT_EQ(w.player.calls().filter("PlaylistTitle 1").size(), 1);
    // The queue starts from position 0.
    EXPECT_EQ(w.writes(), QStringList({"setPlaylistPosition 0", "StartPlayback"}));
    EXPECT_EQ(w.form.statusPanels[2]->text(), "Playing queue.");
    w.form.pls.GetData(1);
    EXPECT_EQ(w.form.pls.gTitle, "Alpha");

    // The player's list is other entries now: a row never takes the title of another row's song.
    w.player.setPlaylist({"/m/b", "/m/a"});
    w.form.Command3->click();
    w.form.pls.GetData(1);
    // Row 1 keeps "Alpha" even though position 0 now holds another file.
    EXPECT_EQ(w.form.pls.gTitle, "Alpha");
}

TEST(frmMain, ListCommands)
{
    Window w;
    w.load();
    // Open Media Database fills four rows and rewrites the player's list four times.
    w.form.mnuFileOpen->trigger();
    EXPECT_EQ(w.form.pls.ListCount, 4);
    w.form.pls.GetData(4);
    EXPECT_EQ(w.form.pls.gFileName, "C:\\dorvel\\recordings\\i won't survive.mp3");
    EXPECT_EQ(w.writes().count("ClearPlaylist"), 4);

    // Row 3 is position 2, so Play sets that position and starts.
    w.form.pls.SelectIndex(3);
    w.player.clearCalls();
    w.form.mnuPlsPlay->trigger();
    EXPECT_EQ(w.writes(), QStringList({"setPlaylistPosition 2", "StartPlayback"}));

    w.form.Command2_Click(); // the player's list copied back
    EXPECT_EQ(w.form.pls.ListCount, 4);
    w.form.pls.GetData(2);
    // After the copy back, each row has the player's name in gFileName2 and an unknown time.
    EXPECT_EQ(w.form.pls.gFileName2, "C:\\dorvel\\recordings\\Shake Ya Ass.mp3");
    EXPECT_EQ(w.form.pls.gTime, "?:??");

    w.player.clearCalls();
    w.form.mnuPlsClear->trigger();
    EXPECT_EQ(w.form.pls.ListCount, 0);
    // Clear empties both the rows and the player's list with one ClearPlaylist.
    EXPECT_EQ(w.writes(), QStringList{"ClearPlaylist"});
    EXPECT_TRUE(w.player.playlist().isEmpty());

    w.player.clearCalls();
    w.form.cmdStopAll->click();
    w.form.mnuPlsPause->trigger();
    w.form.mnuPlsStop->trigger();
    // Stop All, Pause and Stop each send their command, in this order.
    EXPECT_EQ(w.writes(), QStringList({"StopPlayback", "PausePlayback", "StopPlayback"}));
    EXPECT_EQ(w.form.statusPanels[2]->text(), "Stopped queue.");
}

// The status bar never says the queue plays while the player is not running, whether it went
// after Start Queue or before it.
TEST(frmMain, TheStatusBarNeverSaysTheQueuePlaysWhileThePlayerIsLost)
{
    Window w;
    w.load();
    w.drop({"/m/a"});
    const QLabel &status = *w.form.statusPanels[2];
    w.form.cmdStartQueue->click();
    EXPECT_EQ(status.text(), "Playing queue.");
    // The player is lost after Start Queue; the next tick changes the status text.
    w.player.setRunning(false);
    w.form.tmrProgressCurrent_Timer();
    EXPECT_EQ(status.text(), "Player lost: the queue is not playing.");
    // Start Queue while the player is lost keeps the lost text.
    w.form.cmdStartQueue->click();
    EXPECT_EQ(status.text(), "Player lost: the queue is not playing.");
    w.player.setRunning(true);
    w.form.tmrProgressCurrent_Timer();
    // Once the player runs again, the next tick says the queue plays.
    EXPECT_EQ(status.text(), "Playing queue.");
    w.form.cmdStopAll->click();
    w.player.setRunning(false);
    w.form.tmrProgressCurrent_Timer();
    // After Stop All, a lost player leaves "Stopped queue.", since the queue was not playing.
    EXPECT_EQ(status.text(), "Stopped queue.");
}

TEST(frmMain, AFailingHandlerShowsItsErrorAndTheProgramGoesOn)
{
    Window w;
    w.load();
    w.player.failOn("StartPlayback");
    w.form.cmdStartQueue->click();
    EXPECT_EQ(w.notices(), QStringList{"The player refused StartPlayback."});
    // A refused player command becomes an Error notice, and the queue status stays "Not queued.".
    EXPECT_EQ(w.form.notices().all()[0].severity, app::Notices::Severity::Error);
    EXPECT_EQ(w.form.statusPanels[2]->text(), "Not queued.");

    // Skipping ignores the player's refusal.
    w.player.failOn("NextTrack");
    w.form.cmdSkipNext->click();
    // The skip's refusal adds no notice, opens no box and does not end the program.
    EXPECT_EQ(w.notices().size(), 1);
    EXPECT_TRUE(w.messages().isEmpty());
    EXPECT_EQ(w.ends, 0);
}

// "Shutting down..." is on the screen before the player is closed; the program then ends once,
// with status 0.
TEST(frmMain, ExitPaintsShuttingDownBeforeThePlayerClosesAndCloseShutsDownOnce)
{
    Window w;
    w.load();
    w.form.show();
    // Painting may come with the show itself: watched from before the exit.
    struct PaintSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject *watched, QEvent *e) override
        {
            seen = seen || (e->type() == QEvent::Paint && watched->inherits("app::frmMessage"));
            // Returns false so that each event still reaches its widget.
            return false;
        }
    } paint;
    qApp->installEventFilter(&paint);
    w.form.mnuFileExit->trigger();
    // The main window hides inside the Exit handler itself.
    EXPECT_FALSE(w.form.isVisible());
    // A display paints only once the event loop runs: not inside the handler that showed it.
    EXPECT_TRUE(w.player.calls().isEmpty()) << "closed before the message could be painted";
    bool paintedFirst = false;
    // Waits until the closing command is recorded, noting at that moment whether the message had
    // already painted.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!w.player.calls().contains("SendCommand 40001"))
                return false;
            paintedFirst = paint.seen;
            return true;
        },
        kPatienceMs))
        << "the player is closed";
    qApp->removeEventFilter(&paint);
    EXPECT_TRUE(paintedFirst);
    EXPECT_EQ(w.player.calls(), QStringList{"SendCommand 40001"});
    EXPECT_EQ(w.ends, 1);
    // Exit ends the program once, with status 0.
    EXPECT_EQ(w.form.exitStatus(), 0);
    // A later close does not shut down a second time: the log still holds one call.
    w.form.close();
    EXPECT_EQ(w.player.calls().size(), 1);

    Window closed;
    closed.load();
    closed.form.show();
    closed.form.close(); // the close box: the same shutdown, without "Shutting down..."
    EXPECT_EQ(closed.player.calls(), QStringList{"SendCommand 40001"});
    EXPECT_EQ(closed.ends, 1);
}

TEST(frmMain, LaysTheWindowOutInTwips)
{
    Window w;
    w.load();
    // Converts twips with the screen's own factor, so the expected rectangles match any display.
    const ui::TwipsPerPixel f = ui::TwipsPerPixel::ofScreen();
    const auto px = [&](float l, float t, float wd, float h) {
        const ui::PixelRect r = ui::twipsToPixels(l, t, wd, h, f);
        return QRect(r.left, r.top, r.width, r.height);
    };
    // Each control's geometry must equal its twips rectangle converted to pixels.
    EXPECT_EQ(w.form.plsWidget->geometry(), px(0, 960, 4335, 4575));
    EXPECT_EQ(w.form.pbrWidget->geometry(), px(0, 5520, 4335, 255));
    EXPECT_EQ(w.form.cmdStopAndPause->geometry(), px(120, 6360, 1575, 375));
    EXPECT_EQ(w.form.cmdStopAndPause->text(), "Finish song && stop");
    EXPECT_EQ(w.form.StatusBar->geometry(), px(0, 7440, 9600, 270));
    EXPECT_EQ(w.form.windowTitle(), "tarvika");

    w.drop({"/m/Opening jingle.ogg", "/m/Morning news.ogg", "/m/Weather.ogg"});
    w.player.setTitle("/m/Morning news.ogg", "Radio - Morning news");
    w.form.Command3_Click();
    w.form.pls.SelectIndex(3);
    // Row 3 is selected while row 2 plays, with NePredvajaj set only around the Play call.
    w.form.pls.NePredvajaj = true;
    w.form.pls.Play(2);
    w.form.pls.NePredvajaj = false;
    w.form.pbrCurrent.setValue(40);
    w.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
    // A screenshot is saved only when TARVIKA_SCREENSHOTS names a folder.
    if (!qEnvironmentVariableIsEmpty("TARVIKA_SCREENSHOTS"))
        w.form.grab().save(qEnvironmentVariable("TARVIKA_SCREENSHOTS") + "/frmMain.png");
}
