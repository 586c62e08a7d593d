#include "app/frmMain.h"

#include "app/AppInfo.h"
#include "app/ErrorPolicy.h"
#include "app/TwipsLayout.h"
#include "app/dlgSettings.h"
#include "app/frmAbout.h"
#include "app/frmMessage.h"
#include "broadcast/BroadcastClock.h"
#include "player/PlayableFile.h"
#include "playlist/PlaylistFile.h"
#include "ui/Colour.h"
#include "ui/PropertyBag.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace app {

using ui::Integer;
using ui::Long;

namespace {

const QString LoadingTitle = QStringLiteral("*LOADING*");
const QString UnknownTime = QStringLiteral("?:??");
const QString PlayerSource = QStringLiteral("player");
constexpr qsizetype RowsPerTurn = 500;

const ui::Font SansSerif{QStringLiteral("MS Sans Serif"), 8.25f};

// The progress bar's design values, loaded as saved settings.
ui::PropertyBag progressDesign()
{
    ui::PropertyBag bag;
    bag.write("Appearance", 1);
    bag.write("ForeColor", qlonglong(ui::SystemButtonText));
    bag.write("BackColor", qlonglong(ui::SystemButtonFace));
    bag.write("FillColor", qlonglong(16711680));
    bag.write("Font", QVariant::fromValue(SansSerif));
    bag.write("CaptionStyle", 2);
    bag.write("Caption", QString());
    bag.write("CaptionFont", QVariant::fromValue(SansSerif));
    return bag;
}

// The playlist's one design setting: an orange frame around the playing row.
ui::PropertyBag playlistDesign()
{
    ui::PropertyBag bag;
    bag.write("PlayedBorderColor", 33023);
    return bag;
}

const char *const WelcomeText =
    "Thank you for trying tarvika.\n\n"
    "Drop media files on the playlist or use Add File, then press Start Queue. "
    "Double-click a row to play it; drag rows to reorder them; Delete removes the selected rows. "
    "\"Finish song & stop\" lets the song on air end and stops; Play continues with the next one.\n\n"
    "Planned: a media database, a queue with crossfade, and channel and volume control.";

QPushButton *button(QWidget *parent, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmMain::frmMain(player::Player &player, MciPlatform &media, Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      plsWidget(new StdSSWidget), pbrWidget(new controls::ctlProgressWidget(progressDesign())),
      pls(plsWidget->control()), pbrCurrent(pbrWidget->control()), Winamp(player), m_dialogs(dialogs),
      m_notices([this] { return clock(); }), m_mci(media), m_twips(ui::TwipsPerPixel::ofScreen()), m_broadcast(player),
      m_asRun(player), m_watch(player, m_broadcast)
{
    setWindowTitle(AppTitle);
    setFont(SansSerif.toQFont()); // the window's own font, inherited by its controls
    setWindowIcon(QIcon(QStringLiteral(":/tarvika.svg")));
    pls.ReadProperties(playlistDesign());
    pbrCurrent.container.showAbout = [this] { mnuHelpAbout_Click(); };
    buildMenus();
    buildLayout();
    buildChannels();
    buildQueue();

    tmrProgressCurrent.setInterval(500);
    tmrSongNames.setInterval(500);
    tmrNearEnd.setInterval(200);
    tmrFade.setInterval(100);
    tmrCloseOld.setInterval(500);
    wire();
    buildKeys();
    watchAir();
    tmrProgressCurrent.start(); // ticks from the start, even while the start-up message is open
    // After an edit of the list, once the handler is done: one look at the player per turn, not per rewrite.
    m_markRefresh.setSingleShot(true);
    m_markRefresh.setInterval(0);
    connect(&m_markRefresh, &QTimer::timeout, this, [this] {
        skipOnError([this] { markRowOnAir(); });
        pls.fitTimeColumn(); // a deleted row may have been the longest
    });
    m_learnedRefresh.setSingleShot(true);
    m_learnedRefresh.setInterval(0);
    connect(&m_learnedRefresh, &QTimer::timeout, this, [this] { skipOnError([this] { showLearned(); }); });
}

frmMain::~frmMain() = default;

void frmMain::buildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFileOpenPlaylist = mnuFile->addAction(QStringLiteral("Open &Playlist\u2026"));
    mnuFileOpenPlaylist->setShortcut(QKeySequence::Open);
    mnuFileSavePlaylist = mnuFile->addAction(QStringLiteral("Save Playlist &As\u2026"));
    mnuFileSavePlaylist->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuFile->addSeparator();
    mnuFileOpen = mnuFile->addAction(QStringLiteral("&Open Media Database"));
    mnuFile->addSeparator();
    mnuFileSettings = mnuFile->addAction(QStringLiteral("&Settings\u2026"));
    mnuFileSettings->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    mnuFileSettings->setMenuRole(QAction::PreferencesRole);
    mnuFile->addSeparator();
    mnuFileExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuPls = menuBar()->addMenu(QStringLiteral("&Playlist"));
    mnuPlsPlay = mnuPls->addAction(QStringLiteral("&Play"));
    mnuPlsPause = mnuPls->addAction(QStringLiteral("P&ause"));
    mnuPlsStop = mnuPls->addAction(QStringLiteral("&Stop"));
    mnuPlsClear = mnuPls->addAction(QStringLiteral("&Clear"));
    mnuPlsReplayGain = mnuPls->addAction(QStringLiteral("Write &ReplayGain Tags\u2026"));
    mnuPlsReplayGainAll = mnuPls->addAction(QStringLiteral("Write ReplayGain Tags to &Every Row\u2026"));
    mnuPlsReplayGain->setEnabled(false);
    mnuPlsReplayGainAll->setEnabled(false);
    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpAbout = mnuHelp->addAction(QStringLiteral("&About"));
}

void frmMain::at(QWidget *widget, float left, float top, float width, float height)
{
    place(widget, left, top, width, height, m_twips);
}

void frmMain::buildLayout()
{
    // The notice strip above the window's own surface, its height kept while empty: nothing moves.
    auto *outer = new QWidget(this);
    auto *column = new QVBoxLayout(outer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    noticeStrip = new NoticeStrip(m_notices, outer);
    noticeStrip->setFixedHeight(fontMetrics().height() + 8);
    column->addWidget(noticeStrip);
    auto *client = new QWidget(outer);
    column->addWidget(client);
    setCentralWidget(outer);
    const ui::PixelRect size = ui::twipsToPixels(0, 0, 9600, 7710, m_twips);
    client->setFixedSize(size.width, size.height);

    Toolbar = new QToolBar(client);
    Toolbar->setMovable(false);
    Toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolAddFile = Toolbar->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Add File"));
    toolAddFile->setToolTip(QStringLiteral("Add a new file."));
    toolDelFile = Toolbar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Del File"));
    toolDelFile->setToolTip(QStringLiteral("Delete a file."));
    at(Toolbar, 0, 0, 9600, 630);

    lblQueue = new QLabel(QStringLiteral("Currently queued media for playing:"), client);
    at(lblQueue, 0, 720, 3135, 255);
    // The queue tree lies under the playlist, which covers it.
    trvQueue = new QTreeWidget(client);
    trvQueue->setHeaderHidden(true);
    at(trvQueue, 0, 960, 1335, 495);
    plsWidget->setParent(client);
    at(plsWidget, 0, 960, 4335, 4575);
    pbrWidget->setParent(client);
    at(pbrWidget, 0, 5520, 4335, 255);
    pbrWidget->control(); // hands the control its size now: a tick may draw before the window shows

    cmdStartQueue = button(client, QStringLiteral("Start Queue"));
    at(cmdStartQueue, 0, 5880, 975, 375);
    cmdStopAll = button(client, QStringLiteral("Stop All"));
    at(cmdStopAll, 1080, 5880, 975, 375);
    cmdSkipBack = button(client, QStringLiteral("<< Prev"));
    at(cmdSkipBack, 2760, 5880, 735, 375);
    cmdSkipNext = button(client, QStringLiteral("Next >>"));
    at(cmdSkipNext, 3600, 5880, 735, 375);
    cmdStopAndPause = button(client, QStringLiteral("Finish song && stop"));
    at(cmdStopAndPause, 120, 6360, 1575, 375);
    cmdPlay = button(client, QStringLiteral("Play"));
    at(cmdPlay, 1920, 6360, 1575, 375);
    cmdHide = button(client, QStringLiteral("Hide/Show Winamp (toggle)"));
    at(cmdHide, 2520, 6960, 2535, 255);

    Frame1 = new QGroupBox(QStringLiteral("Hello and welcome!"), client);
    at(Frame1, 5040, 840, 4455, 3495);
    Label1 = new QLabel(QString::fromUtf8(WelcomeText), Frame1);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    at(Label1, 120, 240, 4215, 3135);

    ui::Font strong = SansSerif;
    strong.bold = true;
    strong.underline = true;
    Command2 = button(client, QStringLiteral("WinampToPlaylist"));
    at(Command2, 5400, 4080, 1695, 375);
    Command1 = button(client, QStringLiteral("PlayListToWinamp"));
    at(Command1, 7200, 4080, 1695, 375);
    Command3 = button(client, QStringLiteral("UpdatePlaylistFromWinamp"));
    at(Command3, 5880, 4560, 2535, 375);
    for (QPushButton *b : {Command1, Command2, Command3})
        b->setFont(strong.toQFont());

    FrameChannels = new QGroupBox(QStringLiteral("Channels Control"), client);
    at(FrameChannels, 6360, 4800, 3135, 2565);
    FrameChannels->setEnabled(false);
    cmdInsertAudio = button(client, QStringLiteral("Insert Audio"));
    at(cmdInsertAudio, 5040, 5760, 1215, 495);
    cmdMoveUp = button(client, QStringLiteral("Move Up"));
    at(cmdMoveUp, 5280, 6480, 1095, 375);
    cmdMoveDown = button(client, QStringLiteral("Move Down"));
    at(cmdMoveDown, 5280, 6960, 1095, 375);
    for (QPushButton *b : {cmdInsertAudio, cmdMoveUp, cmdMoveDown})
        b->setEnabled(false);

    StatusBar = new QStatusBar(client);
    StatusBar->setSizeGripEnabled(false);
    const char *const panels[] = {"tarvika: Ready", "Done downloading data", "Not queued.", "list 0:00"};
    for (int i = 0; i < 4; ++i) {
        statusPanels[i] = new QLabel(QString::fromUtf8(panels[i]), StatusBar);
        StatusBar->addWidget(statusPanels[i], i == 2 ? 1 : 0);
    }
    at(StatusBar, 0, 7440, 9600, 270);

    adjustSize();
    setFixedSize(sizeHint());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmMain::buildChannels()
{
    opnLeft = new QRadioButton(QStringLiteral("Left"), FrameChannels);
    at(opnLeft, 90, 240, 585, 225);
    opnRight = new QRadioButton(QStringLiteral("Right"), FrameChannels);
    at(opnRight, 690, 240, 765, 225);
    opnAll = new QRadioButton(QStringLiteral("All On"), FrameChannels);
    at(opnAll, 1380, 240, 735, 225);
    opnAll->setChecked(true);
    opnOff = new QRadioButton(QStringLiteral("All Off"), FrameChannels);
    at(opnOff, 2100, 240, 765, 225);

    const ui::Font scaleFont{QStringLiteral("Tahoma"), 6.75f};
    const std::pair<const char *, float> frames[] = {{"Left Vol", 150}, {"Right Vol", 1170}, {"Both Vol", 2160}};
    QSlider **sliders[] = {&sldLeftVol, &sldRightVol, &sldMasterVol};
    for (int i = 0; i < 3; ++i) {
        auto *frame = new QGroupBox(QString::fromLatin1(frames[i].first), FrameChannels);
        at(frame, frames[i].second, 570, 855, 1935);
        auto *slider = new QSlider(Qt::Vertical, frame);
        slider->setRange(0, 100);
        slider->setInvertedAppearance(true); // position 0 at the top
        slider->setInvertedControls(true);   // and the up key moves it up
        at(slider, 60, 240, 285, 1665);
        *sliders[i] = slider;
        const std::pair<const char *, std::pair<float, float>> scale[] = {
            {"100%", {330, 330}}, {"50%", {390, 990}}, {"0%", {420, 1650}}};
        for (const auto &[text, pos] : scale) {
            auto *l = new QLabel(QString::fromLatin1(text), frame);
            l->setFont(scaleFont.toQFont());
            l->adjustSize();
            const ui::PixelRect p = ui::twipsToPixels(pos.first, pos.second, 0, 0, m_twips);
            l->move(p.left, p.top);
        }
    }
}

// Every handler enters through the guard.
template <typename Handler> auto frmMain::entry(Handler handler)
{
    return [this, handler](auto &&...args) {
        guard([&] {
            if constexpr (std::is_invocable_v<const Handler &, decltype(args)...>)
                handler(args...);
            else
                handler(); // a signal's private tag
        });
    };
}

void frmMain::wire()
{
    connect(mnuFileExit, &QAction::triggered, this, entry([this](bool) { mnuFileExit_Click(); }));
    connect(mnuHelpAbout, &QAction::triggered, this, entry([this](bool) { mnuHelpAbout_Click(); }));
    connect(mnuFileOpen, &QAction::triggered, this, entry([this](bool) { mnuFileOpen_Click(); }));
    connect(mnuFileSettings, &QAction::triggered, this, entry([this](bool) { mnuFileSettings_Click(); }));
    connect(mnuFileOpenPlaylist, &QAction::triggered, this, entry([this](bool) { mnuFileOpenPlaylist_Click(); }));
    connect(mnuFileSavePlaylist, &QAction::triggered, this, entry([this](bool) { mnuFileSavePlaylist_Click(); }));
    connect(mnuPlsPlay, &QAction::triggered, this, entry([this](bool) { mnuPlsPlay_Click(); }));
    connect(mnuPlsPause, &QAction::triggered, this, entry([this](bool) { mnuPlsPause_Click(); }));
    connect(mnuPlsStop, &QAction::triggered, this, entry([this](bool) { mnuPlsStop_Click(); }));
    connect(mnuPlsClear, &QAction::triggered, this, entry([this](bool) { mnuPlsClear_Click(); }));
    connect(mnuPlsReplayGain, &QAction::triggered, this, entry([this](bool) { mnuPlsReplayGain_Click(); }));
    connect(mnuPlsReplayGainAll, &QAction::triggered, this, entry([this](bool) { mnuPlsReplayGainAll_Click(); }));
    connect(toolAddFile, &QAction::triggered, this, entry([this](bool) { Toolbar_ButtonClick(1); }));
    connect(toolDelFile, &QAction::triggered, this, entry([this](bool) { Toolbar_ButtonClick(2); }));

    // Buttons and option buttons, the timers and the sliders: each to its handler.
    const std::pair<QAbstractButton *, void (frmMain::*)()> buttons[] = {
        {cmdStartQueue, &frmMain::cmdStartQueue_Click},
        {cmdStopAll, &frmMain::cmdStopAll_Click},
        {cmdStopAndPause, &frmMain::cmdStopAndPause_Click},
        {cmdPlay, &frmMain::cmdPlay_Click},
        {cmdSkipBack, &frmMain::cmdSkipBack_Click},
        {cmdSkipNext, &frmMain::cmdSkipNext_Click},
        {cmdHide, &frmMain::cmdHide_Click},
        {Command1, &frmMain::Command1_Click},
        {Command2, &frmMain::Command2_Click},
        {Command3, &frmMain::Command3_Click},
        {cmdInsertAudio, &frmMain::cmdInsertAudio_Click},
        {cmdMoveUp, &frmMain::cmdMoveUp_Click},
        {cmdMoveDown, &frmMain::cmdMoveDown_Click},
        {opnAll, &frmMain::opnAll_Click},
        {opnLeft, &frmMain::opnLeft_Click},
        {opnRight, &frmMain::opnRight_Click},
        {opnOff, &frmMain::opnOff_Click}};
    for (const auto &[b, handler] : buttons)
        connect(b, &QAbstractButton::clicked, this, entry([this, handler = handler](bool) { (this->*handler)(); }));
    const std::pair<QTimer *, void (frmMain::*)()> timers[] = {
        {&tmrProgressCurrent, &frmMain::tmrProgressCurrent_Timer},
        {&tmrSongNames, &frmMain::tmrSongNames_Timer},
        {&tmrNearEnd, &frmMain::tmrNearEnd_Timer},
        {&tmrFade, &frmMain::tmrFade_Timer},
        {&tmrCloseOld, &frmMain::tmrCloseOld_Timer}};
    for (size_t i = 0; i < std::size(timers); ++i)
        connect(timers[i].first, &QTimer::timeout, this,
                [this, handler = timers[i].second, failing = &m_timerFailing[i]] {
                    guard([&] { (this->*handler)(); }, failing);
                });
    // Setting a slider from the program sends nothing: RefreshVolumeSliders blocks the signal.
    const std::pair<QSlider *, void (frmMain::*)()> sliders[] = {{sldLeftVol, &frmMain::sldLeftVol_Scroll},
                                                                 {sldRightVol, &frmMain::sldRightVol_Scroll},
                                                                 {sldMasterVol, &frmMain::sldMasterVol_Scroll}};
    for (const auto &[s, handler] : sliders)
        connect(s, &QSlider::valueChanged, this, entry([this, handler = handler](int) { (this->*handler)(); }));

    pls.events.Play = entry([this](const QString &f) { pls_Play(f); });
    pls.events.OLEDragDrop = entry([this](ui::DataObject &data, Long &effect, Integer &, Integer &, float &, float &) {
        pls_OLEDragDrop(data, effect);
    });
    pls.events.RePlay = entry([this] { pls_RePlay(); });
    pls.events.ShowMenu = entry([this] { pls_ShowMenu(); });
    pls.events.DurationChange = [](Long) {};
    pls.events.ListChange = entry([this] { pls_ListChange(); });
    connect(&Winamp, &player::Player::SongChange, this, entry([this] { Winamp_SongChange(); }));
    connect(&m_broadcast, &broadcast::Broadcast::began, this, [this] { skipOnError([this] { markRowOnAir(); }); });
    connect(&m_broadcast, &broadcast::Broadcast::changed, this,
            [this] { pls.setAirRunning(m_broadcast.onAirRow() > 0); });
    connect(&m_broadcast, &broadcast::Broadcast::skipped, this, [this](player::EntryId id, const QString &notice) {
        report(notice, Notices::Severity::Warning);
        showSkipped(id);
    });
    connect(&m_broadcast, &broadcast::Broadcast::skipCleared, this, &frmMain::showSkipped);
    connect(&m_broadcast, &broadcast::Broadcast::refused, this, &frmMain::showSkipped);
    connect(&m_broadcast, &broadcast::Broadcast::learned, this,
            entry([this](const QList<player::EntryId> &ids) { learned(ids); }));
    connect(&Winamp, &player::Player::PlaylistChanged, this, entry([this] { followPlayerList(); }));
    connect(&Winamp, &player::Player::Notice, this, [this](const QString &text) { showNotice(text); });
    // The call that met it has long returned. Any later word of the player's own tells that it
    // answers again.
    connect(&Winamp, &player::Player::Failure, this,
            [this](const QString &message) { report(message, Notices::Severity::Error, PlayerSource); });
    const auto answers = [this] { m_notices.resolve(PlayerSource); };
    connect(&Winamp, &player::Player::SongChange, this, answers);
    connect(&Winamp, &player::Player::EntryBegan, this, answers);
    connect(&Winamp, &player::Player::EntryLeft, this, answers);
    connect(&Winamp, &player::Player::PlaylistInfoChange, this, answers);
    connect(&Winamp, &player::Player::PlaylistChanged, this, answers);

    // The queue tree; its drops come through the event filter.
    connect(trvQueue, &QTreeWidget::itemClicked, this, entry([this] { trvQueue_Click(); }));
    connect(trvQueue, &QTreeWidget::itemDoubleClicked, this, entry([this] { trvQueue_DblClick(); }));
    trvQueue->viewport()->installEventFilter(this);
}

void frmMain::guard(const std::function<void()> &handler, bool *failing)
{
    try {
        handler();
        if (failing)
            *failing = false;
    } catch (const std::exception &e) {
        // A timer that keeps failing is said once, until it has worked again.
        if (failing && std::exchange(*failing, true))
            return;
        report(QString::fromUtf8(e.what()), Notices::Severity::Error);
    }
}

// A failure beyond the dialogue of the console is a notice: it never holds the controls.
void frmMain::report(const QString &text, Notices::Severity severity, const QString &source)
{
    if (!m_ended)
        m_notices.add(text, severity, source);
}

// Start-up, shutdown and exit.

void frmMain::Form_Load()
{
    m_Loaded = false;
    m_AllowTitleRefresh = true;
    try {
        Winamp.setStartupOption(0);
        Winamp.setFlagB(0);
        Winamp.setFlagA(0);
        Winamp.setFlagC(0);
        Winamp.setFlagD(0);
        if (Winamp.IsRunning() == 0) {
            m_exitStatus = 1;
            m_dialogs.message(QStringLiteral("Winamp is not running!"));
            Form_Unload();
            return;
        }
        // A shared playout server may be on air: a console that starts must not stop the broadcast.
        if (Winamp.PlayState() == player::Playing) {
            m_tookOver = true;
            takeOverBroadcast();
        } else {
            Winamp.ClearPlaylist();
            Winamp.StopPlayback();
        }
    } catch (const std::exception &e) {
        // The program cannot work with a player that refuses its start: say why and end as without one.
        m_exitStatus = 1;
        m_dialogs.message(QString::fromUtf8(e.what()), Dialogs::Icon::Critical);
        Form_Unload();
        return;
    }
    m_Loaded = true;
}

void frmMain::Form_Unload()
{
    if (m_ending)
        return;
    m_ending = true;
    m_watch.programEnds();
    m_asRun.programEnds();
    if (m_keeper)
        m_keeper->programEnds();
    // The program ends whatever the player answers.
    skipOnError([this] { Winamp.SendCommand(player::CloseCommand); });
    if (m_message)
        m_message->unload();
    end();
}

void frmMain::end()
{
    if (m_ended)
        return;
    m_ended = true;
    for (QTimer *t : {&tmrProgressCurrent, &tmrSongNames, &tmrNearEnd, &tmrFade, &tmrCloseOld})
        t->stop();
    disconnect(&Winamp, nullptr, this, nullptr);
    if (endProgram)
        endProgram();
    else
        QCoreApplication::exit(m_exitStatus);
}

void frmMain::mnuFileExit_Click()
{
    // The player is closed once "Shutting down..." can be read; its own timer ends a program
    // whose display never paints it.
    m_message = std::make_unique<frmMessage>([this] {
        Form_Unload();
        end();
    });
    m_message->painted = [this] { Form_Unload(); };
    m_message->show();
    hide();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    event->accept();
    Form_Unload();
}

void frmMain::mnuHelpAbout_Click()
{
    frmAbout about(m_dialogs, this);
    about.exec();
}

// The playlist and the player's playlist.

QString frmMain::AddFile(const QString &path)
{
    // A name that lost bytes on its way here names another file: it never becomes a row.
    if (QString why = player::PlayableFile::nameProblem(path); !why.isEmpty())
        return why;
    pls.AddItem(path, QString(), LoadingTitle, UnknownTime, 1);
    PlayListToWinamp();
    return {};
}

// Every file that can be added is; what could not be is said once, after the handler: a box
// inside a drop would hold the file manager the files came from.
void frmMain::addFiles(const QStringList &names, bool rewriteAgain)
{
    QStringList why;
    qsizetype notAdded = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Integer before = pls.ListCount;
        try {
            if (const QString refused = AddFile(names[i]); !refused.isEmpty()) {
                why << refused;
                ++notAdded;
            } else if (rewriteAgain) {
                PlayListToWinamp();
            }
        } catch (const std::exception &e) {
            // The list is full, or the player refused: the rest waits for the operator.
            notAdded += names.size() - i - (pls.ListCount > before ? 1 : 0);
            why << QString::fromUtf8(e.what());
            break;
        }
    }
    reportNotAdded(why, notAdded, names.size());
}

void frmMain::reportNotAdded(const QStringList &why, qsizetype notAdded, qsizetype total)
{
    if (why.isEmpty())
        return;
    QString text = why.join('\n');
    if (notAdded > 0)
        text = (total == 1 ? QStringLiteral("The file was not added:")
                           : QStringLiteral("%1 of %2 files were not added:").arg(notAdded).arg(total)) +
               '\n' + text;
    QTimer::singleShot(0, this, [this, text] { report(text, Notices::Severity::Warning); });
}

// A playlist file stands for its entries, which come with the titles and lengths it gives; a
// list that cannot be read adds nothing and says why.
void frmMain::addListed(const QStringList &names)
{
    std::vector<playlist::PlaylistItem> items;
    QStringList why;
    for (const QString &name : names) {
        if (!playlist::PlaylistFile::isPlaylist(name)) {
            items.push_back({name, {}, -1});
            continue;
        }
        try {
            const std::vector<playlist::PlaylistItem> listed = playlist::PlaylistFile::read(name);
            items.insert(items.end(), listed.begin(), listed.end());
        } catch (const std::exception &e) {
            why << QString::fromUtf8(e.what());
        }
    }
    qsizetype notAdded = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const playlist::PlaylistItem &item = items[i];
        if (QString refused = player::PlayableFile::nameProblem(item.path); !refused.isEmpty()) {
            why << refused;
            ++notAdded;
            continue;
        }
        try {
            const bool timed = item.seconds > 0;
            pls.AddItem(item.path, QString(), item.title.isEmpty() ? LoadingTitle : item.title,
                        timed ? broadcast::BroadcastClock::duration(Long(item.seconds)) : UnknownTime,
                        timed ? Long(item.seconds) : 1);
        } catch (const std::exception &e) {
            // The list is full: the rest waits for the operator.
            notAdded += qsizetype(items.size() - i);
            why << QString::fromUtf8(e.what());
            break;
        }
    }
    PlayListToWinamp();
    reportNotAdded(why, notAdded, qsizetype(items.size()));
}

std::vector<broadcast::Broadcast::Row> frmMain::rowsShown()
{
    std::vector<broadcast::Broadcast::Row> rows;
    rows.reserve(size_t(pls.ListCount));
    for (int i = 1; i <= pls.ListCount; ++i) {
        pls.GetData(Integer(i));
        // "?:??" with 0 seconds is a file known to hold no audio.
        rows.push_back({pls.ItemId(Integer(i)), pls.gFileName, pls.gTimeInSeconds,
                        pls.gTime != UnknownTime || pls.gTimeInSeconds == 0, pls.gTitle});
    }
    return rows;
}

void frmMain::PlayListToWinamp()
{
    m_broadcast.setRows(rowsShown());
    if (!m_markRefresh.isActive())
        m_markRefresh.start();
}

// The playing mark goes to the row of the entry on air, without playing it. A stop leaves
// it; a song on air whose row was removed leaves none (the removal took the mark).
void frmMain::markRowOnAir()
{
    const int row = m_broadcast.onAirRow();
    if (row == 0 || pls.Playing == row)
        return;
    pls.NePredvajaj = true;
    const auto done = qScopeGuard([this] { pls.NePredvajaj = false; });
    pls.Play(Integer(row));
}

void frmMain::showSkipped(player::EntryId id)
{
    const int row = m_broadcast.rowOf(id);
    if (row > 0 && row <= pls.ListCount && pls.ItemId(Integer(row)) == id)
        pls.setSkipped(Integer(row), m_broadcast.isSkipped(id));
}

void frmMain::WinampToPlaylist()
{
    // Every position is walked, as the player automation does it (the player is left at the last
    // row); the rows are the player's entries as the core knows them, titles and lengths kept.
    const Long n = Winamp.PlaylistLength();
    for (Long p = 0; p < n; ++p)
        Winamp.setPlaylistPosition(p);
    showRows(m_broadcast.followPlayer());
}

// The core's rows, shown as they are: the player's list already.
void frmMain::showRows(const std::vector<broadcast::Broadcast::Row> &rows)
{
    pls.Clear();
    for (const broadcast::Broadcast::Row &row : rows) {
        const QString time =
            row.known && row.seconds > 0 ? broadcast::BroadcastClock::duration(row.seconds) : UnknownTime;
        pls.AddItem(row.path, row.path, row.title, time, row.seconds, row.id);
        if (m_broadcast.isSkipped(row.id))
            pls.setSkipped(pls.ListCount, true);
    }
    pls.fitTimeColumn();
    markRowOnAir();
}

// The rows become the player's list as it plays on; the player's position stays where it is.
void frmMain::takeOverBroadcast()
{
    showRows(m_broadcast.takeOver());
    if (const int row = m_broadcast.onAirRow())
        pls.SelectIndex(Integer(row));
}

// Another console or client of a shared player changed its list: the rows become its entries,
// the selection and the playing frame stay with theirs.
void frmMain::followPlayerList()
{
    const player::EntryId selected = pls.Selected > 0 ? pls.ItemId(pls.Selected) : 0;
    showRows(m_broadcast.followPlayer());
    if (const int row = m_broadcast.rowOf(selected))
        pls.SelectIndex(Integer(row));
    showNotice(QStringLiteral("The list was changed by another console or client of the player: it shows the "
                              "player's list."));
}

void frmMain::showNotice(const QString &text)
{
    statusPanels[0]->setText(clock().toString(QStringLiteral("HH:mm:ss ")) + text);
}

void frmMain::UpdatePlaylistFromWinamp()
{
    if (!m_AllowTitleRefresh)
        return;
    const Long n = Winamp.PlaylistLength();
    // Entries beyond the playlist's rows (another client of a shared player added them) end the
    // refresh quietly: failing here would keep Start Queue from starting.
    const Long rows = std::min<Long>(n, pls.ListCount);
    for (Long p = 0; p < rows; ++p) {
        const Integer row = Integer(p + 1);
        if (Winamp.PlaylistEntry(p) != pls.ItemId(row))
            continue; // another song's title must never land on this row
        pls.GetData(row);
        if (Winamp.PlaylistTitle(p) != pls.gTitle)
            pls.RefreshTitle(Winamp.PlaylistTitle(p), row);
    }
}

void frmMain::learned(const QList<player::EntryId> &ids)
{
    m_learnedWaiting << ids;
    showLearned();
}

// A stretch of learned rows per turn of the event loop: a long list learned at once must
// not hold the window. A toolbar action keeps them waiting until it is over.
void frmMain::showLearned()
{
    if (!m_AllowTitleRefresh || m_learnedWaiting.isEmpty())
        return;
    const qsizetype now = std::min<qsizetype>(m_learnedWaiting.size(), RowsPerTurn);
    for (qsizetype i = 0; i < now; ++i)
        if (const int row = m_broadcast.rowOf(m_learnedWaiting[i]))
            refreshRow(row);
    m_learnedWaiting.remove(0, now);
    pls.fitTimeColumn();
    if (!m_learnedWaiting.isEmpty() && !m_learnedRefresh.isActive())
        m_learnedRefresh.start();
}

void frmMain::refreshRow(int row)
{
    const broadcast::Broadcast::Row &r = m_broadcast.rows()[size_t(row - 1)];
    const Integer index = Integer(row);
    pls.GetData(index);
    if (r.title != pls.gTitle && !r.title.isEmpty())
        pls.RefreshTitle(r.title, index);
    // A file without audio keeps its "?:??" and counts nothing.
    if (!r.known)
        return;
    const QString time = r.seconds > 0 ? broadcast::BroadcastClock::duration(r.seconds) : UnknownTime;
    if (r.seconds == pls.gTimeInSeconds && time == pls.gTime)
        return;
    if (r.seconds == pls.gTimeInSeconds) // the control takes a new text only with a new length
        pls.RefreshTime(r.seconds == 0 ? 1 : 0, time, index);
    pls.RefreshTime(r.seconds, time, index);
}

void frmMain::playSelectedRow()
{
    if (!m_broadcast.playRow(pls.Selected))
        m_dialogs.message(QStringLiteral("Select a file first!"));
}

void frmMain::pls_Play(const QString &) { playSelectedRow(); }

// A double-click on the row on air asks for it again: it airs, as any other row would.
void frmMain::pls_RePlay() { playSelectedRow(); }

void frmMain::pls_ShowMenu() { mnuPls->popup(QCursor::pos()); }

void frmMain::pls_ListChange() { PlayListToWinamp(); }

void frmMain::pls_OLEDragDrop(ui::DataObject &Data, Long &Effect)
{
    QStringList names;
    for (const QString &name : Data.Files)
        if (name.size() > 1)
            names << name;
    if (std::any_of(names.begin(), names.end(), &playlist::PlaylistFile::isPlaylist))
        addListed(names);
    else
        addFiles(names, true);
    Effect = 0;
}

void frmMain::Winamp_SongChange()
{
    if (!m_Loaded)
        return;
    // Errors ignored: a failing condition still lets the marking run.
    bool playing = true;
    skipOnError([&] { playing = Winamp.PlaylistLength() > 0 && Winamp.PlayState() == player::Playing; });
    if (playing)
        skipOnError([&] { pls.SelectIndex(ui::checkedCast<Integer>((long long)Winamp.PlaylistPosition() + 1)); });
}

void frmMain::tmrProgressCurrent_Timer()
{
    m_asRun.tick();
    const Long length = Winamp.SongLength();
    Long position = -1;
    if (length > 0) {
        position = Winamp.Position();
        pbrCurrent.setValue(double(position) / (double(length) * 10)); // any length the engine reports
    }
    // The clock is extra: a player that fails it must not raise a box every tick.
    skipOnError([&] { showClock(length, position); });
    skipOnError([&] { alertBeforeEnd(length, position); });
    skipOnError([&] { showQueueStatus(); }); // a player lost since Start Queue
    skipOnError([this] { m_watch.tick(); });
}

// Each alarm is a notice until it ends; the strip announces it to a screen reader.
void frmMain::watchAir()
{
    // Off until the settings arm it (main): a window built bare, in tests and tools, raises nothing.
    m_watch.options = watch::AirWatch::Options::off();
    m_watch.clock = [this] { return clock(); };
    const auto source = [](const watch::DeadAirAlarm &alarm) {
        return QStringLiteral("dead air: ") + watch::deadAirWord(alarm.kind);
    };
    connect(&m_watch, &watch::AirWatch::alarmBegan, this, [this, source](const watch::DeadAirAlarm &alarm) {
        const bool warning = alarm.kind == watch::DeadAirKind::RunsDry || alarm.kind == watch::DeadAirKind::Fallback;
        report(alarm.text, warning ? Notices::Severity::Warning : Notices::Severity::Error, source(alarm));
    });
    connect(&m_watch, &watch::AirWatch::alarmEnded, this,
            [this, source](const watch::DeadAirAlarm &alarm) { m_notices.resolve(source(alarm)); });
    connect(&m_watch, &watch::AirWatch::fellBack, this,
            [this](const watch::DeadAirAlarm &, const QString &text) { report(text, Notices::Severity::Warning); });
    fallBackWhenDry();
}

// The fallback's songs are rows of the list like any other, shown and written to the player.
void frmMain::fallBackWhenDry()
{
    watch::FallbackAir::Hands &hands = m_watch.fallbackHands();
    hands.append = [this](const playlist::PlaylistItem &item) -> player::EntryId {
        if (!player::PlayableFile::nameProblem(item.path).isEmpty())
            return 0;
        try {
            const bool timed = item.seconds > 0;
            pls.AddItem(item.path, QString(), item.title.isEmpty() ? LoadingTitle : item.title,
                        timed ? broadcast::BroadcastClock::duration(Long(item.seconds)) : UnknownTime,
                        timed ? Long(item.seconds) : 1);
        } catch (const std::exception &) {
            return 0; // the list is full
        }
        PlayListToWinamp();
        return pls.ItemId(pls.ListCount);
    };
    hands.remove = [this](player::EntryId id) {
        if (const int row = m_broadcast.rowOf(id); row > 0 && row <= pls.ListCount && pls.ItemId(Integer(row)) == id) {
            pls.Remove(Integer(row));
            PlayListToWinamp();
        }
    };
    hands.play = [this](player::EntryId id) { m_broadcast.playRow(m_broadcast.rowOf(id)); };
}

void frmMain::showClock(Long songLength, Long positionMs)
{
    if (positionMs < 0 && Winamp.PlayState() != player::Stopped)
        positionMs = Winamp.Position();
    statusPanels[3]->setText(broadcast::BroadcastClock::text(m_broadcast.clockState(clock(), songLength, positionMs)));
}

void frmMain::tmrSongNames_Timer()
{
    skipOnError([this] { UpdatePlaylistFromWinamp(); });
}

// Transport and list commands.

void frmMain::Command1_Click() { PlayListToWinamp(); }
void frmMain::Command2_Click() { WinampToPlaylist(); }
void frmMain::Command3_Click() { UpdatePlaylistFromWinamp(); }

void frmMain::cmdStartQueue_Click()
{
    UpdatePlaylistFromWinamp();
    m_broadcast.startQueue();
    showQueueStatus();
}

void frmMain::cmdStopAll_Click()
{
    m_broadcast.stop();
    showQueueStatus();
}

void frmMain::showQueueStatus()
{
    if (const QString text = m_broadcast.queueStatus(); statusPanels[2]->text() != text)
        statusPanels[2]->setText(text);
}

void frmMain::cmdStopAndPause_Click()
{
    if (const int row = m_broadcast.finishAndStop(); row > 0)
        pls.SelectIndex(Integer(row));
}

void frmMain::cmdPlay_Click()
{
    if (m_broadcast.play() == broadcast::Broadcast::PlayResult::NoNextSong)
        m_dialogs.message(QStringLiteral("There is no next song: the playlist ends with the song that finished."));
}

ui::Integer frmMain::ResumePosition() const
{
    const int row = m_broadcast.resumeRow();
    return Integer(row > 0 ? row - 2 : 0);
}

void frmMain::cmdSkipBack_Click()
{
    skipOnError([this] { Winamp.PreviousTrack(); });
}

void frmMain::cmdSkipNext_Click()
{
    skipOnError([this] { Winamp.NextTrack(); });
}

void frmMain::cmdHide_Click()
{
    Winamp.setFlagA(~Winamp.FlagA());
    Winamp.setFlagD(~Winamp.FlagD());
}

void frmMain::mnuPlsPlay_Click() { playSelectedRow(); }
void frmMain::mnuPlsPause_Click() { Winamp.PausePlayback(); }
void frmMain::mnuPlsStop_Click() { m_broadcast.stop(); }

void frmMain::mnuPlsClear_Click()
{
    pls.Clear();
    PlayListToWinamp();
}

void frmMain::mnuFileOpen_Click()
{
    for (const char *path :
         {"C:\\dorvel\\recordings\\sth.mp3", "C:\\dorvel\\recordings\\Shake Ya Ass.mp3",
          "C:\\dorvel\\recordings\\chikadi-kau-wau.mp3", "C:\\dorvel\\recordings\\i won't survive.mp3"})
        AddFile(QString::fromLatin1(path)); // plain names: never refused
}

// Beside the broadcast, which goes on while it is open.
void frmMain::mnuFileSettings_Click()
{
    auto *dialog = new dlgSettings(settingsFile, QProcessEnvironment::systemEnvironment(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void frmMain::Toolbar_ButtonClick(int index)
{
    m_AllowTitleRefresh = false;
    try {
        if (index == 1) {
            const QString answer =
                m_dialogs.input(QStringLiteral("Path to file:"), QStringLiteral("C:\\vb\\Mou_Lipis.mp3"));
            if (answer.size() > 1)
                addFiles({answer}, true);
        } else if (index == 2) {
            if (pls.Selected > 0) {
                pls.Remove(pls.Selected);
                PlayListToWinamp();
            } else {
                m_dialogs.message(QStringLiteral("Select a file first!"));
            }
        } else {
            m_dialogs.message(QStringLiteral("Error: Functionality not implemented yet!"), Dialogs::Icon::Critical);
        }
    } catch (const std::exception &e) {
        // The action ends here, as ever; the operator learns why.
        m_AllowTitleRefresh = true;
        report(QString::fromUtf8(e.what()), Notices::Severity::Warning);
    }
    m_AllowTitleRefresh = true;
    showLearned();
}

} // namespace app
