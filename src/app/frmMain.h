#pragma once

#include "app/Dialogs.h"
#include "app/NoticeStrip.h"
#include "app/Notices.h"
#include "broadcast/AsRunTracker.h"
#include "broadcast/Broadcast.h"
#include "broadcast/BroadcastClock.h"
#include "broadcast/ListKeeper.h"
#include "controls/progress/ctlProgressWidget.h"
#include "controls/stdss/StdSSWidget.h"
#include "mci/ModuleMultimedia.h"
#include "nowplaying/NowPlaying.h"
#include "player/Player.h"
#include "settings/Settings.h"
#include "ui/Numeric.h"
#include "ui/Twips.h"
#include "watch/AirWatch.h"

#include <QDateTime>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace app {

class Announcer;
class LoudnessKeeper;
class frmMessage;

// The main window: the link to the player, the playlist and its mirror in the
// player, the transport and list commands, start-up and shutdown, and the media
// queue that plays through the media devices (its commands start disabled).
class frmMain : public QMainWindow {
    Q_OBJECT

public:
    frmMain(player::Player &player, MciPlatform &media, Dialogs &dialogs, QWidget *parent = nullptr);
    ~frmMain() override;

    // Start-up. Afterwards the window is running, or has ended (the player is not running).
    void Form_Load();
    // Exit from the File menu: "Shutting down...", then shutdown.
    void mnuFileExit_Click();

    // Logs what goes on air from now on, and what an earlier run left on air.
    void keepAsRunLog(asrun::AsRunLog &log);
    // Brings back the list an earlier run left (unless the player was found on air and taken over),
    // and keeps the list from now on. resumeOnAir: a song that was on air when that run crashed or
    // was killed goes on air again.
    void keepList(broadcast::ListKeeper &keeper, bool resumeOnAir);
    // Says what the now-playing outputs failed at, once each until it works again.
    void keepNowPlaying(nowplaying::NowPlaying &nowPlaying);
    // Each row's tooltip tells its measured loudness; a file found silent throughout is said; the
    // Playlist menu's ReplayGain actions write tags into files through the keeper.
    void keepLoudness(LoudnessKeeper &keeper);
    // Adds the entries of playlist files at the end of the list; what cannot be read or added is said.
    void openPlaylists(const QStringList &paths);

    // Called once, when the program is to end; the default quits the application.
    std::function<void()> endProgram;
    bool hasEnded() const { return m_ended; }
    // Non-zero when the program ended because its player was not running or failed at start-up.
    int exitStatus() const { return m_exitStatus; }

    // The elements, as the handlers and the tests reach them.
    StdSSWidget *plsWidget;
    controls::ctlProgressWidget *pbrWidget;
    stdSS &pls;
    controls::ctlProgress &pbrCurrent;
    QToolBar *Toolbar;
    QAction *toolAddFile, *toolDelFile;
    QLabel *lblQueue;
    QTreeWidget *trvQueue;
    QPushButton *cmdStartQueue, *cmdStopAll, *cmdSkipBack, *cmdSkipNext, *cmdStopAndPause, *cmdPlay, *cmdHide;
    QGroupBox *Frame1;
    QLabel *Label1;
    QPushButton *Command1, *Command2, *Command3;
    QGroupBox *FrameChannels;
    QRadioButton *opnLeft, *opnRight, *opnAll, *opnOff;
    QSlider *sldLeftVol, *sldRightVol, *sldMasterVol;
    QPushButton *cmdInsertAudio, *cmdMoveUp, *cmdMoveDown;
    // Shows a queue entry's title and file on a click. Hidden, like the queue tree that the playlist covers.
    QLabel *lblQueueInfo;
    // The crossfade's settings, read on every tick as whole numbers. Hidden: nothing on the window sets them.
    QLineEdit *txtNearEndThreshold, *txtFadeStartThreshold, *txtFadeStep;
    QStatusBar *StatusBar;
    // Failures beyond the console's own dialogue, above its surface.
    NoticeStrip *noticeStrip;
    const Notices &notices() const { return m_notices; }
    Notices &notices() { return m_notices; }
    // The three status texts, then the broadcast clock.
    QLabel *statusPanels[4];
    // The settings file the Settings dialog edits.
    QString settingsFile = settings::Settings::defaultPath();
    // The time of day the clock counts from; tests set it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    QMenu *mnuFile, *mnuPls, *mnuHelp;
    QAction *mnuFileOpenPlaylist, *mnuFileSavePlaylist;
    QAction *mnuFileOpen, *mnuFileSettings, *mnuFileExit, *mnuPlsPlay, *mnuPlsPause, *mnuPlsStop, *mnuPlsClear,
        *mnuHelpAbout;
    // ReplayGain tags from the measured loudness, into the selected row's file or every row's; off until kept.
    QAction *mnuPlsReplayGain, *mnuPlsReplayGainAll;
    QTimer tmrProgressCurrent, tmrSongNames, tmrNearEnd, tmrFade, tmrCloseOld;

    // The keyboard's way to every operator action (each shortcut shown in the menus), and what
    // a screen reader hears.
    QMenu *mnuAir;
    QAction *mnuAirStartQueue, *mnuAirPlay, *mnuAirFinish, *mnuAirStop, *mnuAirPrev, *mnuAirNext;
    QAction *mnuAirSongLeft, *mnuAirListLeft, *mnuAirFullHour;
    QAction *mnuPlsMoveUp, *mnuPlsMoveDown, *mnuPlsGoToList;
    Announcer *announcer;
    // Said this many seconds before the song on air ends; 0: never.
    int endAlertSeconds = 0;

    bool Loaded() const { return m_Loaded; }
    bool AllowTitleRefresh() const { return m_AllowTitleRefresh; }
    // Play starts at this position + 1.
    ui::Integer ResumePosition() const;
    const broadcast::Broadcast &core() const { return m_broadcast; }
    // The watch on the air: its alarms show as notices until they end. Off until its options are set.
    watch::AirWatch &airWatch() { return m_watch; }
    const QString &CurrentAlias() const { return m_CurrentAlias; }
    ui::Integer CurrentIndex() const { return m_CurrentIndex; }
    bool Fading() const { return m_Fading; }

    // Adds an entry at the bottom of the queue: key is the media file's path (and its device alias), text the
    // title shown. Keys are unique: false, and nothing added, when the queue holds the key already.
    bool addQueueEntry(const QString &key, const QString &text);

    // Handlers, reached through the wiring of the constructor.
    void cmdStartQueue_Click();
    void cmdStopAll_Click();
    void cmdStopAndPause_Click();
    void cmdPlay_Click();
    void cmdSkipBack_Click();
    void cmdSkipNext_Click();
    void cmdHide_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void mnuFileOpen_Click();
    void mnuFileSettings_Click();
    void mnuFileOpenPlaylist_Click();
    void mnuFileSavePlaylist_Click();
    void mnuPlsPlay_Click();
    void mnuPlsPause_Click();
    void mnuPlsStop_Click();
    void mnuPlsClear_Click();
    void mnuPlsReplayGain_Click();
    void mnuPlsReplayGainAll_Click();
    void mnuHelpAbout_Click();
    void Toolbar_ButtonClick(int index); // 1-based, in the toolbar's order
    void pls_Play(const QString &FileName);
    void pls_RePlay();
    void pls_ShowMenu();
    void pls_ListChange();
    void pls_OLEDragDrop(ui::DataObject &Data, ui::Long &Effect);
    void Winamp_SongChange();
    void tmrProgressCurrent_Timer();
    void tmrSongNames_Timer();

    void trvQueue_Click();
    void trvQueue_DblClick();
    void trvQueue_OLEDragDrop(ui::DataObject &Data, ui::Long &Effect);
    void cmdMoveUp_Click();
    void cmdMoveDown_Click();
    void cmdInsertAudio_Click();
    void tmrNearEnd_Timer();
    void tmrFade_Timer();
    void tmrCloseOld_Timer();
    void opnAll_Click();
    void opnLeft_Click();
    void opnRight_Click();
    void opnOff_Click();
    void sldLeftVol_Scroll();
    void sldRightVol_Scroll();
    void sldMasterVol_Scroll();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString AddFile(const QString &path); // why the file is refused; "" once it is a row
    void addFiles(const QStringList &names, bool rewriteAgain);
    // Files and the entries of playlist files among them, in their order, rewritten once.
    void addListed(const QStringList &names);
    void reportNotAdded(const QStringList &why, qsizetype notAdded, qsizetype total);
    void restoreList(const broadcast::KeptList &kept, bool resumeOnAir);
    std::vector<broadcast::Broadcast::Row> rowsShown();
    void PlayListToWinamp();
    void WinampToPlaylist();
    void takeOverBroadcast();
    void followPlayerList();
    void showRows(const std::vector<broadcast::Broadcast::Row> &rows);
    void showNotice(const QString &text);
    void UpdatePlaylistFromWinamp();
    void playSelectedRow();
    void markRowOnAir();
    void showSkipped(player::EntryId id); // the row's skipped mark, as the core holds it
    void learned(const QList<player::EntryId> &ids);
    void showLearned();
    void refreshRow(int row); // its title and length from the core
    void showClock(ui::Long songLength, ui::Long positionMs);
    void showQueueStatus();
    void buildKeys();
    void describeControls();
    void moveSelectedRow(int offset); // as a drag of the row would
    void writeReplayGain(const QStringList &files);
    broadcast::BroadcastClock::State clockNow();
    void alertBeforeEnd(ui::Long songLength, ui::Long positionMs);
    void sayAlarms();
    void watchAir();
    void fallBackWhenDry();

    void OpenQueueItem();
    void PlayQueueItem();
    void RefreshVolumeSliders();
    QTreeWidgetItem *selectedQueueEntry() const;
    QString queueKey(int index) const; // of entry 1..n; throws when there is none
    void moveQueueEntry(int offset);
    void setChannels(const QString &left, const QString &right);
    bool queueDropEvent(QEvent *event);

    void at(QWidget *widget, float left, float top, float width, float height); // in twips
    void buildLayout();
    void buildMenus();
    void buildChannels();
    void buildQueue();
    void wire();
    void Form_Unload();
    void end();
    // The guard at the window's event entry: a handler's failure is shown, the program goes on.
    // failing: a timer's own mark, so that a failure it meets on every tick is said once.
    void guard(const std::function<void()> &handler, bool *failing = nullptr);
    // source: what can tell that the failure ended ("" when nothing can).
    void report(const QString &text, Notices::Severity severity, const QString &source = {});
    template <typename Handler> auto entry(Handler handler);

    player::Player &Winamp;
    Dialogs &m_dialogs;
    Notices m_notices;
    ModuleMultimedia m_mci;
    ui::TwipsPerPixel m_twips;
    std::unique_ptr<frmMessage> m_message;
    broadcast::Broadcast m_broadcast;
    broadcast::AsRunTracker m_asRun;
    watch::AirWatch m_watch;
    broadcast::ListKeeper *m_keeper = nullptr;
    std::function<QString(const QString &path)> m_writeReplayGain;
    bool m_tookOver = false; // the player was on air at start: its list is the list

    bool m_Loaded = false;
    bool m_AllowTitleRefresh = false;
    QTimer m_markRefresh;
    QTimer m_learnedRefresh;
    QList<player::EntryId> m_learnedWaiting; // learned, not shown yet
    QString m_CurrentAlias;
    ui::Integer m_CurrentIndex = 0;
    bool m_Fading = false;
    // A queue step waits for its device while the window's events go on; another step waits its turn.
    bool m_queueStepRunning = false;
    bool m_ending = false;
    bool m_ended = false;
    int m_exitStatus = 0;
    bool m_timerFailing[5] = {};  // one per timer, in the order of their wiring
    bool m_endAlertArmed = false; // the song on air has more left than the alert's time
};

} // namespace app
