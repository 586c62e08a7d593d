/*
 * Drives the main window by keyboard over a recording player and recording media devices. It
 * checks that each operator shortcut sits in a menu and reaches the player, that row moves by key
 * match drags, and what a screen reader is told. Each test builds a Window, which loads and shows
 * the form, drops three files of known lengths and waits until the list's total is known. It then
 * forgets the player calls so far. Keys go to whichever widget has the focus; writes() reduces the
 * player's call log to its changes, said() reads the announcer, and a fixed clock makes every
 * spoken time predictable.
 */
#include "AccessibleEvents.h"
#include "DropFiles.h"
#include "RecordingMciPlatform.h"
#include "RowGestures.h"
#include "ScriptedDialogs.h"
#include "UiPrinters.h"
#include "app/Announcer.h"
#include "app/frmMain.h"
#include "player/RecordingPlayer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using player::RecordingPlayer;

namespace {

// Upper bound for each wait on the event loop; a wait ends as soon as its condition holds, so the
// bound only costs time when a test fails.
constexpr int kPatienceMs = 10000;

// The main window over the recording player, shown and active as an operator has it, with
// three rows of known lengths: 3:45, 0:07 and 4:00.
struct Window {
    RecordingPlayer player;
    ScriptedDialogs dialogs;
    RecordingMciPlatform media;
    // Declared after the player, dialogs and media it takes, because members are built in
    // declaration order and the form must receive objects that already exist.
    app::frmMain form{player, media, dialogs};

    Window()
    {
        // A function that does nothing, so that the form calling it leaves the test process
        // running.
        form.endProgram = [] {};
        // Spoken clock times are measured from 14:51:50; for example, Ctrl+3 off air says 8
        // minutes 10 seconds to 15:00.
        form.clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(14, 51, 50)); };
        // Loads the form before it is shown, as the program does.
        form.Form_Load();
        form.show();
        form.activateWindow();
        // Keys are delivered to the focus widget, which only takes keys while the window is
        // active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        player.setLength("/m/a.ogg", 225);
        player.setLength("/m/b.ogg", 7);
        player.setLength("/m/c.ogg", 240);
        // dropFiles returns 0 when the drop succeeded.
        EXPECT_EQ(dropFiles(form.pls, {"/m/a.ogg", "/m/b.ogg", "/m/c.ogg"}), 0);
        // Lets the player report the lengths set above; the list totals them only afterwards,
        // hence the wait for 225 + 7 + 240 = 472 seconds.
        player.learnInfo();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.pls.SkupenČasSekund == 225 + 7 + 240; }, kPatienceMs));
        // Forgets the calls made while loading, so writes() in each test holds only what its own
        // keys caused.
        player.clearCalls();
    }
    // A key as the keyboard delivers it: to the widget with the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // With nothing focused the key goes to the form, so the click is never sent to a null
        // widget.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &form, Qt::Key(key), modifiers);
    }
    // The calls that change the player, with the entries' numbers left out.
    QStringList writes() const
    {
        // Calls containing " -> " carry a result and are queries; they are dropped. A number
        // between two spaces is removed, but one at the end, as in "setPlaylistPosition 2", stays.
        return player.calls()
            .filter(QRegularExpression("^(?!.* -> )"))
            .replaceInStrings(QRegularExpression(" \\d+ "), " ");
    }
    // The announcer's current text, which is what a screen reader is given to read.
    QString said() const { return form.announcer->text(); }
};

} // namespace

// Every action has its key in a menu, no key twice, none of a screen reader's own.
TEST(frmMainKeys, EveryOperatorActionHasAShortcutShownInTheMenus)
{
    Window w;
    app::frmMain &f = w.form;
    // Each operator action with the one shortcut it must have.
    const std::pair<QAction *, QKeySequence> keys[] = {
        {f.mnuAirStartQueue, Qt::Key_F5},
        {f.mnuAirPlay, Qt::Key_F6},
        {f.mnuPlsPause, Qt::Key_F7},
        {f.mnuAirStop, Qt::Key_F8},
        {f.mnuAirFinish, Qt::Key_F9},
        {f.mnuAirPrev, Qt::ALT | Qt::Key_Left},
        {f.mnuAirNext, Qt::ALT | Qt::Key_Right},
        {f.mnuPlsPlay, Qt::CTRL | Qt::Key_Return},
        {f.toolAddFile, Qt::CTRL | Qt::Key_N},
        {f.toolDelFile, Qt::Key_Delete},
        {f.mnuPlsMoveUp, Qt::ALT | Qt::Key_Up},
        {f.mnuPlsMoveDown, Qt::ALT | Qt::Key_Down},
        {f.mnuPlsGoToList, Qt::CTRL | Qt::Key_L},
        {f.mnuAirSongLeft, Qt::CTRL | Qt::Key_1},
        {f.mnuAirListLeft, Qt::CTRL | Qt::Key_2},
        {f.mnuAirFullHour, Qt::CTRL | Qt::Key_3},
    };
    // Collects every action of each top-level menu; an action reachable only by its shortcut fails
    // the contains check below.
    QList<QAction *> inMenus;
    for (QAction *menu : f.menuBar()->actions())
        inMenus << menu->menu()->actions();
    for (const auto &[action, key] : keys) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_EQ(action->shortcut(), key);
        EXPECT_TRUE(inMenus.contains(action));
    }
    QList<QKeySequence> taken;
    for (const QAction *action : inMenus) {
        const QKeySequence key = action->shortcut();
        // Menu items without a shortcut take part in neither the duplicate check nor the key
        // checks.
        if (key.isEmpty())
            continue;
        // Each shortcut is remembered as it is seen, so a second action with the same key fails
        // here.
        EXPECT_FALSE(taken.contains(key)) << key.toString().toStdString();
        taken << key;
        // Only the first key combination of a sequence is checked; every shortcut in the table is
        // a single combination.
        const QKeyCombination combination = key[0];
        EXPECT_FALSE(combination.keyboardModifiers() & Qt::KeypadModifier);
        EXPECT_NE(combination.key(), Qt::Key_Insert);
        EXPECT_NE(combination.key(), Qt::Key_CapsLock);
    }
}

TEST(frmMainKeys, EachKeyDrivesThePlayer)
{
    const struct {
        const char *what;
        bool onAir;  // Start Queue first
        bool inList; // the list has the focus, else a button
        int key;
        Qt::KeyboardModifiers modifiers;
        QStringList writes;
    } cases[] = {
        {"start", false, false, Qt::Key_F5, {}, {"setPlaylistPosition 0", "StartPlayback"}},
        {"play on", false, true, Qt::Key_F6, {}, {"setPlaylistPosition 1", "SendCommand 40045"}},
        {"pause", true, true, Qt::Key_F7, {}, {"PausePlayback"}},
        {"stop", true, false, Qt::Key_F8, {}, {"StopPlayback"}},
        {"finish", true, true, Qt::Key_F9, {}, {"SendCommand 40157"}},
        {"previous", true, true, Qt::Key_Left, Qt::AltModifier, {"PreviousTrack"}},
        {"next", true, false, Qt::Key_Right, Qt::AltModifier, {"NextTrack"}},
        {"play the row", true, true, Qt::Key_Return, Qt::ControlModifier, {"setPlaylistPosition 2", "StartPlayback"}},
        {"play the row, list", true, true, Qt::Key_Return, {}, {"setPlaylistPosition 2", "StartPlayback"}},
        {"play the row, elsewhere",
         true,
         false,
         Qt::Key_Return,
         Qt::ControlModifier,
         {"setPlaylistPosition 2", "StartPlayback"}},
    };
    // Each case gets a fresh window, so the player calls of one key cannot leak into the next
    // case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        // For the on-air cases F5 starts the air first and its calls are forgotten, so the
        // expected writes are the key's alone.
        if (c.onAir) {
            w.press(Qt::Key_F5);
            w.player.clearCalls();
        }
        // Row 3 is c.ogg, which the player knows as position 2: rows count from 1, player
        // positions from 0. F5 still sets position 0 with row 3 selected.
        w.form.pls.SelectIndex(3);
        // The same key must work whether the list or a button has the focus; plain Return plays
        // the row only in the list case.
        if (c.inList)
            w.form.plsWidget->setFocus();
        else
            w.form.cmdStartQueue->setFocus();
        w.press(c.key, c.modifiers);
        EXPECT_EQ(w.writes(), c.writes);
    }
}

TEST(frmMainKeys, RowsAreAddedAndDeletedByKey)
{
    // Runs once with the list focused and once with a button focused.
    for (const bool inList : {true, false}) {
        SCOPED_TRACE(inList ? "the list has the focus" : "a button has it");
        Window w;
        // The file dialog opened by Ctrl+N answers with this path.
        w.dialogs.answers.push_back("/m/d.ogg");
        (inList ? static_cast<QWidget *>(w.form.plsWidget) : static_cast<QWidget *>(w.form.cmdPlay))->setFocus();
        w.press(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(w.player.playlist(), QStringList({"/m/a.ogg", "/m/b.ogg", "/m/c.ogg", "/m/d.ogg"}));
        // Row 2 is b.ogg, so Delete leaves a, c and d.
        w.form.pls.SelectIndex(2);
        w.press(Qt::Key_Delete);
        EXPECT_EQ(w.player.playlist(), QStringList({"/m/a.ogg", "/m/c.ogg", "/m/d.ogg"}));
    }
}

// Alt+Up and Alt+Down do what a drag of the row by one place does, to the list, the marks and
// the player, with the song on air playing on.
TEST(frmMainKeys, MovingARowByKeyIsADragOfIt)
{
    const struct {
        int row, key, to;
    } cases[] = {{2, Qt::Key_Down, 3}, {2, Qt::Key_Up, 1}, {3, Qt::Key_Up, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // Two identical windows: one is moved by a drag, the other by a key, and their results are
        // compared.
        Window dragged, keyed;
        for (Window *w : {&dragged, &keyed}) {
            w->form.pls.SelectIndex(2);
            // Row 2 is put on air in both windows, so each move must carry or pass the row on air.
            w->form.mnuPlsPlay->trigger(); // row 2 on air
            ASSERT_TRUE(QTest::qWaitFor([&] { return w->form.pls.Playing == 2; }, kPatienceMs));
            w->player.clearCalls();
        }
        dragRow(dragged.form.pls, c.row, c.to);
        keyed.form.pls.SelectIndex(ui::Integer(c.row));
        // With two windows open, the keyed one must be active again before its list can take the
        // key.
        keyed.form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&keyed.form));
        keyed.form.plsWidget->setFocus();
        keyed.press(c.key, Qt::AltModifier);
        EXPECT_EQ(keyed.writes(), dragged.writes());
        // A move may change the list but never the playback.
        EXPECT_FALSE(keyed.writes().filter(QRegularExpression("Playback|SendCommand|Track")).size());
        EXPECT_EQ(keyed.player.playlist(), dragged.player.playlist());
        EXPECT_EQ(keyed.form.pls.Selected, c.to);
        EXPECT_EQ(keyed.form.pls.Playing, dragged.form.pls.Playing);
        // The core's row on air must agree with the list's, not only the list with the drag.
        EXPECT_EQ(keyed.form.core().onAirRow(), dragged.form.pls.Playing);
    }

    Window w;
    w.form.pls.SelectIndex(1);
    // Row 1 cannot move up: nothing is written and the operator is told why.
    w.press(Qt::Key_Up, Qt::AltModifier);
    EXPECT_TRUE(w.writes().isEmpty());
    EXPECT_EQ(w.said(), "The row is the first.");
}

TEST(frmMainKeys, KeysSayTheTimes)
{
    Window w;
    // Records the accessibility events raised while the keys are pressed.
    AccessibleEvents told;
    const struct {
        bool onAir;
        int key;
        const char *said;
    } cases[] = {
        {false, Qt::Key_1, "Nothing is on air."},
        {false, Qt::Key_2, "Nothing is on air; the list runs 7 minutes 52 seconds."},
        {false, Qt::Key_3, "8 minutes 10 seconds to 15:00."},
        {true, Qt::Key_1, "2 minutes 13 seconds left in the song."},
        {true, Qt::Key_2, "The list ends in 6 minutes 20 seconds, at 14:58."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        // The off-air cases come first; the air is started once, with the song 225 seconds long
        // and 92 seconds in, so 133 seconds (2:13) are left. Ctrl+2 then gives 133 + 7 + 240 = 380
        // seconds (6:20), and 14:51:50 plus 6:20 is 14:58:10, said as 14:58.
        if (c.onAir && w.player.PlayState() != player::Playing) {
            w.press(Qt::Key_F5);
            w.player.setSongLength(225);
            w.player.setPositionMs(92'000);
        }
        // Clears the events so only this key's announcement is counted.
        told.clear();
        w.press(c.key, Qt::ControlModifier);
        EXPECT_EQ(w.said(), c.said);
        // The text must be raised as an ObjectShow event, once, so a screen reader speaks it.
        EXPECT_EQ(told.names(QAccessible::ObjectShow), QStringList{c.said}) << "spoken as it shows";
    }
    // With "Finish song && stop" the air ends with the song.
    w.press(Qt::Key_F9);
    // After F9 the air ends with the current song: 2:13 from 14:51:50 is 14:54:03, said as 14:54.
    w.press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(w.said(), "The air stops in 2 minutes 13 seconds, at 14:54, after this song.");
}

TEST(frmMainKeys, TheSongEndingIsSaidOnceAtTheSetTime)
{
    // An alert time of 0 must say nothing; 10 must say the alert once.
    for (const int seconds : {0, 10}) {
        SCOPED_TRACE(seconds);
        Window w;
        w.form.endAlertSeconds = seconds;
        w.press(Qt::Key_F5);
        w.player.setSongLength(225);
        AccessibleEvents told;
        // With a 225-second song these leave 125, 11, 9.9, 9 and 1 seconds. The alert comes at the
        // first tick below 10 (215.1 s), and the later ticks under 10 must not repeat it.
        for (const int positionMs : {100'000, 214'000, 215'100, 216'000, 224'000}) {
            w.player.setPositionMs(positionMs);
            // The timer's handler is called directly, so each position is checked exactly once.
            w.form.tmrProgressCurrent_Timer();
        }
        const QStringList said = told.names(QAccessible::ObjectShow);
        EXPECT_EQ(said, seconds ? QStringList{"10 seconds left in the song."} : QStringList{});
    }
}

// Dead air is said as it is raised and as it ends, in the reader's voice, beside the notice.
TEST(frmMainKeys, DeadAirIsSaidAsItBeginsAndEnds)
{
    const struct {
        const char *kind;
        watch::AirWatch::Options watching;
        // Pressed with row 3 (c.ogg, 240 seconds) selected.
        QKeySequence play; // with row 3 selected
        int songSeconds, frozenMs;
        // What brings the air back after dead air has been raised.
        std::function<void(Window &)> revive;
        const char *began, *ended;
    } cases[] = {
        {"a stall",
         {0, 3, 0, -50, 0},
         Qt::Key_F5,
         225,
         1000,
         [](Window &w) { w.player.setPositionMs(2000); },
         "Dead air: the player says it plays, but the song has not moved for 3 s.",
         "Dead air over: the stall has ended."},
        {"the list running dry",
         {120, 0, 0, -50, 0},
         Qt::CTRL | Qt::Key_Return,
         240,
         200'000,
         [](Window &w) {
             // Adding a 300-second song gives the last song a follower, which ends the running
             // dry.
             w.player.setLength("/m/d.ogg", 300);
             EXPECT_EQ(dropFiles(w.form.pls, {"/m/d.ogg"}), 0);
             w.player.learnInfo();
             w.player.setPositionMs(201'000);
         },
         "The list runs dry at 14:52:30: nothing follows its last song. Add songs to the list.",
         "The list no longer runs dry."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        Window w;
        // A fake steady clock, advanced by hand, so the watch sees exactly the times the test
        // sets.
        qint64 now = 0;
        w.form.airWatch().options = c.watching;
        w.form.airWatch().steady = [&now] { return now; };
        w.form.pls.SelectIndex(3);
        // Splits the shortcut's first combination into the key and modifiers that press() takes.
        w.press(c.play[0].key(), c.play[0].keyboardModifiers());
        w.player.setSongLength(c.songSeconds);
        w.player.setPositionMs(c.frozenMs);
        AccessibleEvents told;
        // Two ticks 4 seconds apart with the position frozen. For the stall that is longer than
        // the 3 s its message names. For the dry list, c.ogg at 200 s of 240 has 40 s left, and
        // 14:51:50 plus 40 s gives the 14:52:30 in the message.
        for (const qint64 at : {0, 4000}) {
            now = at;
            w.form.tmrProgressCurrent_Timer();
        }
        c.revive(w);
        // Turns the event loop once so the list change made by revive reaches the core before the
        // next tick.
        QTest::qWait(0); // the list's change reaches the core
        now = 4500;
        w.form.tmrProgressCurrent_Timer();
        // Only the announcer's own events count: exactly one for the start and one for the end,
        // with no repeats.
        EXPECT_EQ(told.names(QAccessible::ObjectShow, w.form.announcer), QStringList({c.began, c.ended}));
    }
}

// The screen reader's view of the window as the air goes on: the row on air follows the player,
// the progress bar its position.
TEST(frmMainKeys, TheRowOnAirAndTheProgressFollowThePlayer)
{
    Window w;
    AccessibleEvents told;
    // The list as a screen reader queries it; child(i) is row i + 1.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w.form.plsWidget);
    w.press(Qt::Key_F5);
    // The first row's accessible state turns active when the player reports it on air.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->child(0)->state().active; }, kPatienceMs));
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "1 of 3, a, 3:45, on air");

    told.clear();
    // The player moves to the second row; the active state must move with it.
    w.player.endSong();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->child(1)->state().active; }, kPatienceMs));
    EXPECT_FALSE(list->child(0)->state().active);
    // Waits for at least two state changes, one of which must be row 2's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.names(QAccessible::StateChanged).size() >= 2; }, kPatienceMs));
    EXPECT_TRUE(told.names(QAccessible::StateChanged).contains("2 of 3, b, 0:07, on air"));

    w.player.setSongLength(200);
    w.player.setPositionMs(50'000);
    // 50 000 ms of a 200-second song is 25%.
    w.form.tmrProgressCurrent_Timer();
    QAccessibleInterface *progress = QAccessible::queryAccessibleInterface(w.form.pbrWidget);
    EXPECT_EQ(progress->text(QAccessible::Name), "Song progress");
    EXPECT_EQ(progress->valueInterface()->currentValue().toInt(), 25);
    EXPECT_EQ(progress->text(QAccessible::Value), "25%");
}

TEST(frmMainKeys, EveryControlHasANameAndADescription)
{
    Window w;
    QList<QWidget *> controls;
    // Only buttons visible within the form are checked; hidden ones are never reached by the
    // operator.
    for (QAbstractButton *b : w.form.findChildren<QAbstractButton *>())
        if (b->isVisibleTo(&w.form))
            controls << b;
    for (QSlider *s : w.form.findChildren<QSlider *>())
        controls << s;
    for (QAction *menu : w.form.menuBar()->actions())
        controls << menu->menu();
    for (QLabel *panel : w.form.statusPanels)
        controls << panel;
    controls << w.form.plsWidget << w.form.pbrWidget << w.form.StatusBar;
    for (QWidget *c : controls) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(c);
        ASSERT_NE(iface, nullptr);
        const QString name = iface->text(QAccessible::Name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.isEmpty()) << c->metaObject()->className();
        EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty());
        // A screen reader would read these characters aloud literally.
        EXPECT_FALSE(name.contains(QRegularExpression("<<|>>|&&"))) << "read aloud as it is";
    }
}
