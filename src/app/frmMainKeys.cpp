// The keyboard's way to every operator action, the names and descriptions a screen reader
// reads, and what it is told to say: the times asked for, the alert before a song ends and the
// dead-air alarms.
#include "app/Announcer.h"
#include "app/ErrorPolicy.h"
#include "app/SpokenTime.h"
#include "app/frmMain.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

namespace app {

using ui::Integer;
using ui::Long;

namespace {

// Gives the spoken text for an alarm that has ended; Silence, and any kind the switch does not
// name, falls through to the silence text.
QString alarmOver(watch::DeadAirKind kind)
{
    switch (kind) {
    case watch::DeadAirKind::RunsDry:
        return QStringLiteral("The list no longer runs dry.");
    case watch::DeadAirKind::Stall:
        return QStringLiteral("Dead air over: the stall has ended.");
    case watch::DeadAirKind::Silence:
        break;
    }
    return QStringLiteral("Dead air over: the silence has ended.");
}

} // namespace

// Function keys for the transport, as on a broadcast desk; Ctrl, Alt and arrows for the rest.
// None is a screen reader's own: Orca takes Insert and Caps Lock combinations and the keypad.
void frmMain::buildKeys()
{
    // Sets the action's key and runs its handler through guard, so that a failing handler is shown
    // and the program goes on; it returns the action so the caller can keep it in its member.
    const auto wire = [this](QAction *action, const QKeySequence &key, std::function<void()> handler) {
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, handler = std::move(handler)](bool) { guard(handler); });
        return action;
    };
    // Makes a new entry in the given menu and wires it; every Broadcast entry and each Move or Go
    // to the List entry is made this way.
    const auto add = [&](QMenu *menu, const QString &text, const QKeySequence &key, std::function<void()> handler) {
        return wire(menu->addAction(text), key, std::move(handler));
    };

    mnuAir = new QMenu(QStringLiteral("&Broadcast"), this);
    // Placed before the Help menu, so Broadcast sits between the Playlist menu and Help.
    menuBar()->insertMenu(mnuHelp->menuAction(), mnuAir);
    mnuAirStartQueue = add(mnuAir, QStringLiteral("&Start Queue"), Qt::Key_F5, [this] { cmdStartQueue_Click(); });
    mnuAirPlay = add(mnuAir, QStringLiteral("&Play"), Qt::Key_F6, [this] { cmdPlay_Click(); });
    mnuAirFinish = add(mnuAir, QStringLiteral("&Finish Song && Stop"), Qt::Key_F9, [this] { cmdStopAndPause_Click(); });
    mnuAirStop = add(mnuAir, QStringLiteral("S&top All"), Qt::Key_F8, [this] { cmdStopAll_Click(); });
    mnuAirPrev = add(mnuAir, QStringLiteral("P&revious"), Qt::ALT | Qt::Key_Left, [this] { cmdSkipBack_Click(); });
    mnuAirNext = add(mnuAir, QStringLiteral("&Next"), Qt::ALT | Qt::Key_Right, [this] { cmdSkipNext_Click(); });
    mnuAir->addSeparator();
    // The song and list times come from clockNow, which asks the player for length and position at
    // the moment the key is pressed; the full hour needs only the time of day.
    mnuAirSongLeft = add(mnuAir, QStringLiteral("Say Time &Left in Song"), Qt::CTRL | Qt::Key_1,
                         [this] { announcer->say(SpokenTime::songLeft(clockNow())); });
    mnuAirListLeft = add(mnuAir, QStringLiteral("Say Time to List &End"), Qt::CTRL | Qt::Key_2,
                         [this] { announcer->say(SpokenTime::listLeft(clockNow())); });
    mnuAirFullHour = add(mnuAir, QStringLiteral("Say Time to Full &Hour"), Qt::CTRL | Qt::Key_3,
                         [this] { announcer->say(SpokenTime::toFullHour(clock())); });

    // The list's own keys stay its own: Up and Down choose, Enter plays, Delete removes.
    mnuPlsPlay->setShortcut(Qt::CTRL | Qt::Key_Return);
    // Pause has no function key of its own in the Broadcast menu, so F7 is set here on the
    // Playlist menu's entry.
    mnuPlsPause->setShortcut(Qt::Key_F7);
    mnuPls->addSeparator();
    // The toolbar's own actions are added, not copied, so the toolbar button and the menu entry
    // share one shortcut and one handler.
    mnuPls->addAction(toolAddFile);
    toolAddFile->setShortcut(Qt::CTRL | Qt::Key_N);
    mnuPls->addAction(toolDelFile);
    toolDelFile->setShortcut(QKeySequence::Delete);
    mnuPlsMoveUp = add(mnuPls, QStringLiteral("Move &Up"), Qt::ALT | Qt::Key_Up, [this] { moveSelectedRow(-1); });
    mnuPlsMoveDown = add(mnuPls, QStringLiteral("Move &Down"), Qt::ALT | Qt::Key_Down, [this] { moveSelectedRow(1); });
    mnuPls->addSeparator();
    mnuPlsGoToList = add(mnuPls, QStringLiteral("&Go to the List"), Qt::CTRL | Qt::Key_L,
                         [this] { plsWidget->setFocus(Qt::ShortcutFocusReason); });

    // The announcer lives in the status bar. describeControls comes after mnuAir is built because
    // its menu table names it, and sayAlarms connects handlers that speak through the announcer.
    announcer = new Announcer(StatusBar);
    StatusBar->addWidget(announcer);
    describeControls();
    sayAlarms();
}

// Names where the caption reads badly aloud, and for every control what it does and its key.
void frmMain::describeControls()
{
    plsWidget->setAccessibleName(QStringLiteral("Playlist"));
    plsWidget->setAccessibleDescription(
        QStringLiteral("Up and Down choose a row, Enter plays it, Alt+Up and Alt+Down move it, Delete removes it."));
    pbrWidget->setAccessibleName(QStringLiteral("Song progress"));
    pbrWidget->setAccessibleDescription(QStringLiteral("How much of the song on air has played."));
    // One row per control. An empty name keeps the caption the control already reads aloud, and
    // the description always replaces the old one.
    const struct {
        QWidget *widget;
        const char *name; // empty: the caption
        const char *description;
    } controls[] = {
        {cmdStartQueue, "", "Starts the list from its first row (F5)."},
        {cmdStopAll, "", "Stops the air (F8)."},
        {cmdSkipBack, "Previous", "Plays the row before the song on air (Alt+Left)."},
        {cmdSkipNext, "Next", "Plays the row after the song on air (Alt+Right)."},
        {cmdStopAndPause, "Finish song and stop", "Lets the song on air end, then stops (F9)."},
        {cmdPlay, "", "Goes on with the row after the song that finished (F6)."},
        {cmdHide, "Hide or show the player", "Hides or shows the player's own window."},
        {Command1, "", "Writes the playlist to the player."},
        {Command2, "", "Makes the playlist the player's list."},
        {Command3, "", "Reads the titles from the player."},
        {cmdInsertAudio, "", "Adds a file to the media queue."},
        {cmdMoveUp, "Move queue entry up", "Moves the selected media queue entry up."},
        {cmdMoveDown, "Move queue entry down", "Moves the selected media queue entry down."},
        {trvQueue, "Media queue", "The media files queued for playing."},
        {Frame1, "", "How to use tarvika."},
        {FrameChannels, "", "The channels and volumes of the media queue."},
        {opnLeft, "Left channel only", "Plays the media queue on the left channel only."},
        {opnRight, "Right channel only", "Plays the media queue on the right channel only."},
        {opnAll, "Both channels", "Plays the media queue on both channels."},
        {opnOff, "No channel", "Mutes the media queue."},
        {sldLeftVol, "Left volume", "The left channel's volume."},
        {sldRightVol, "Right volume", "The right channel's volume."},
        {sldMasterVol, "Both volumes", "The volume of both channels."},
        {Toolbar, "Toolbar", "Add File (Ctrl+N) and Del File (Delete)."},
        {StatusBar, "Status bar", "The program's status, the player's, the queue's and the broadcast clock."},
        {statusPanels[0], "", "Status: what happened last."},
        {statusPanels[1], "", "The player's status."},
        {statusPanels[2], "", "The queue's status."},
        {statusPanels[3], "",
         "Broadcast clock: the time left in the song, in the list, and when the list ends (Ctrl+1, Ctrl+2)."},
    };
    for (const auto &c : controls) {
        // Tests only the first character, so "" leaves the caption as the name.
        if (*c.name)
            c.widget->setAccessibleName(QString::fromUtf8(c.name));
        c.widget->setAccessibleDescription(QString::fromUtf8(c.description));
    }
    const std::pair<QMenu *, const char *> menus[] = {
        {mnuFile, "Playlist files, settings and exit."},
        {mnuPls, "The playlist's rows: play, add, delete and move them."},
        {mnuAir, "Start, stop and step the air; say the times."},
        {mnuHelp, "About tarvika."},
    };
    for (const auto &[menu, description] : menus) {
        // A copy of the title without its mnemonic marks, so "&Broadcast" is read as "Broadcast";
        // the menu's own title keeps them.
        menu->setAccessibleName(QString(menu->title()).remove(QLatin1Char('&')));
        menu->setAccessibleDescription(QString::fromUtf8(description));
    }
}

void frmMain::moveSelectedRow(int offset)
{
    // Rows count from 1, and 0 means no row is selected.
    const Integer from = pls.Selected;
    if (from == 0) {
        m_dialogs.message(QStringLiteral("Select a file first!"));
        return;
    }
    // For example, row 1 moved by -1 gives 0, and the operator hears that the row is first;
    // nothing moves.
    const int to = from + offset;
    if (to < 1 || to > pls.ListCount) {
        announcer->say(offset < 0 ? QStringLiteral("The row is the first.") : QStringLiteral("The row is the last."));
        return;
    }
    // The move goes through the list's own drag, so it raises the same change as a mouse drag
    // would.
    pls.dragRow(from, Integer(to)); // the list says it changed, and the player follows it
}

broadcast::BroadcastClock::State frmMain::clockNow()
{
    // Each call reads the time of day, the song length and the position afresh, so two calls can
    // differ.
    return m_broadcast.clockState(clock(), Winamp.SongLength(), Winamp.Position());
}

// Once per song, when it crosses the alert's time; a song shorter than that is not announced.
void frmMain::alertBeforeEnd(Long songLength, Long positionMs)
{
    // The alert stays silent when it is off, when the song is no longer than the alert's time,
    // when the position is unknown or when the player is not playing. The length is in seconds and
    // the position in milliseconds.
    if (endAlertSeconds <= 0 || songLength <= endAlertSeconds || positionMs < 0 ||
        Winamp.PlayState() != player::Playing)
        return;
    // The whole seconds left, rounded up: a 200 s song at 185500 ms gives (200000 - 185500 + 999)
    // / 1000 = 15, so 14.5 s counts as 15.
    const long long left = ((long long)songLength * 1000 - positionMs + 999) / 1000;
    // While more time is left than the alert's time, the alert is armed and nothing is said.
    if (left > endAlertSeconds) {
        m_endAlertArmed = true;
        return;
    }
    // exchange disarms it, so it is said only once per crossing. A song first seen already inside
    // the alert's time was never armed and is not announced, and nothing is said at its very end.
    if (!std::exchange(m_endAlertArmed, false) || left <= 0)
        return;
    announcer->say(SpokenTime::duration(left) + QStringLiteral(" left in the song."));
}

// The air watch's alarms as they begin and end: before Qt 6.8 the notice strip's alert is not
// spoken, and a presenter away from the screen must hear dead air at once.
void frmMain::sayAlarms()
{
    // The begin, end and fall-back signals are each spoken as they come, next to the notices that
    // show them.
    connect(&m_watch, &watch::AirWatch::alarmBegan, this,
            [this](const watch::DeadAirAlarm &alarm) { announcer->say(alarm.text); });
    connect(&m_watch, &watch::AirWatch::alarmEnded, this,
            [this](const watch::DeadAirAlarm &alarm) { announcer->say(alarmOver(alarm.kind)); });
    connect(&m_watch, &watch::AirWatch::fellBack, this,
            [this](const watch::DeadAirAlarm &, const QString &text) { announcer->say(text); });
}

} // namespace app
