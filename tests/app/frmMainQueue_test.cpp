// The media queue, its crossfade and the channel and volume controls of the main window: the exact
// device commands against a recording platform, and one run on the real media devices.
#include "Eventually.h"
#include "RecordingMciPlatform.h"
#include "ScriptedDialogs.h"
#include "StalledMediaFile.h"
#include "ToneFiles.h"
#include "app/frmMain.h"
#include "mci/ModuleMultimedia.h"
#include "mci/device/MciInterpreter.h"
#include "player/RecordingPlayer.h"

#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using Answer = RecordingMciPlatform::Answer;

// Each key is both the file path and the device alias, as the expected commands show.
const QString A = QStringLiteral("/m/a.ogg"), B = QStringLiteral("/m/b.ogg"), C = QStringLiteral("/m/c.ogg");

// Expected commands sent with a fixed buffer length are built with this to compare with the sent
// text.
const auto padded = &RecordingMciPlatform::padded;

// The main window over recording devices and a recording player.
struct Queue {
    player::RecordingPlayer player;
    ScriptedDialogs dialogs;
    RecordingMciPlatform media;
    // Built after the player, dialogs and media it takes, for the same reason as in the key tests.
    app::frmMain form{player, media, dialogs};
    // Filled by rememberVolumes' responder as volumes are set, and read back by its status
    // answers.
    QMap<QString, QString> volumes; // device volume per alias, once set

    explicit Queue(const QStringList &keys = {})
    {
        form.endProgram = [] {};
        form.Form_Load();
        // Forgets the calls made while loading, so each test sees only its own.
        player.clearCalls();
        for (const QString &key : keys)
            form.addQueueEntry(key, "Title of " + key);
    }
    // Devices that answer a volume query with the volume last set (1000 before).
    void rememberVolumes()
    {
        // Replaces how the recording platform answers commands, so a later status query reflects
        // the last setaudio.
        media.respond = [this](const QString &command) -> std::optional<Answer> {
            static const QRegularExpression set("^setaudio (\\S*) Volume to (\\d+)$");
            static const QRegularExpression status("^status (\\S*) Volume$");
            // A setaudio is stored under its alias and answered with code 0.
            if (const auto m = set.match(command); m.hasMatch()) {
                volumes[m.captured(1)] = m.captured(2);
                return Answer{0, {}};
            }
            // A status query answers the stored volume, or 1000 for an alias never set, so a first
            // fade step starts from 1000.
            if (const auto m = status.match(command); m.hasMatch())
                return Answer{0, volumes.value(m.captured(1), "1000")};
            // Any other command is given no answer by this function.
            return std::nullopt;
        };
    }
    // Entries are numbered from 1, as the form's CurrentIndex counts them; the tree counts from 0.
    QTreeWidgetItem *entry(int index) const { return form.trvQueue->topLevelItem(index - 1); }
    QPoint pointOn(int index) const
    {
        // Scrolls first so the returned point lies inside the viewport and a click there reaches
        // the entry.
        form.trvQueue->scrollToItem(entry(index));
        return form.trvQueue->visualItemRect(entry(index)).center();
    }
    void select(int index) { form.trvQueue->setCurrentItem(entry(index)); }
    // Double-clicks entry index; the commands so far are forgotten.
    void play(int index)
    {
        select(index);
        form.trvQueue_DblClick();
        // Forgets the commands of opening and playing, so assertions see only what follows.
        media.sent.clear();
    }
    QStringList order() const
    {
        QStringList keys;
        for (int i = 1; i <= form.trvQueue->topLevelItemCount(); ++i)
            keys << entry(i)->data(0, Qt::UserRole).toString();
        return keys;
    }
    QStringList sentMatching(const QString &pattern) const
    {
        return media.commands().filter(QRegularExpression(pattern));
    }
};

// A double-click as the operator makes it: a click, then the second press that is the double-click.
void doubleClick(QTreeWidget *tree, QPoint at)
{
    // The first click selects the entry; the double-click event follows it, as a real mouse gives
    // them.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Longer than the key tests' patience, since one test here waits on real media devices.
constexpr int kPatienceMs = 20000;

} // namespace

TEST(frmMainQueue, StartsDisabledStoppedAndEmpty)
{
    Queue q;
    for (QWidget *w : std::initializer_list<QWidget *>{q.form.FrameChannels, q.form.cmdInsertAudio, q.form.cmdMoveUp,
                                                       q.form.cmdMoveDown})
        EXPECT_FALSE(w->isEnabled());
    for (QTimer *t : {&q.form.tmrNearEnd, &q.form.tmrFade, &q.form.tmrCloseOld})
        EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(q.form.opnAll->isChecked());
    EXPECT_EQ(q.form.trvQueue->topLevelItemCount(), 0);
    // No entry is current: the alias is empty and the index 0, the index before the first entry.
    EXPECT_EQ(q.form.CurrentAlias(), "");
    EXPECT_EQ(q.form.CurrentIndex(), 0);
    EXPECT_TRUE(q.form.addQueueEntry(A, "Alpha"));
    EXPECT_FALSE(q.form.addQueueEntry(A, "Alpha again")); // keys are unique
    EXPECT_EQ(q.form.trvQueue->topLevelItemCount(), 1);
}

TEST(frmMainQueue, ClickShowsTheEntryAndItsTitleIsNeverEdited)
{
    Queue q;
    q.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&q.form));
    QWidget *viewport = q.form.trvQueue->viewport();
    // A click on empty space must leave the info label empty.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, 5)); // an empty tree
    EXPECT_EQ(q.form.lblQueueInfo->text(), "");

    q.form.addQueueEntry(A, "Alpha");
    q.form.addQueueEntry(B, "Beta");
    QTest::mouseClick(viewport, Qt::LeftButton, {}, q.pointOn(2));
    // The label joins the title and path with a carriage return and line feed.
    EXPECT_EQ(q.form.lblQueueInfo->text(), "Title: Beta\r\nFile: " + B);

    // Neither F2 nor a double-click may open an editor on the title.
    QTest::keyClick(q.form.trvQueue, Qt::Key_F2);
    doubleClick(q.form.trvQueue, q.pointOn(1));
    EXPECT_TRUE(q.form.trvQueue->findChildren<QLineEdit *>().isEmpty()) << "no editor opened";
    EXPECT_EQ(q.entry(1)->text(0), "Alpha");
}

TEST(frmMainQueue, DoubleClickOpensAndPlaysTheEntryWithoutStartingTheQueue)
{
    Queue q;
    // With nothing selected a double-click sends no commands.
    q.form.trvQueue_DblClick(); // nothing selected
    EXPECT_TRUE(q.media.sent.empty());

    q.form.addQueueEntry(A, "Alpha");
    q.form.addQueueEntry(B, "Beta");
    q.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&q.form));
    // The length answer sets the end of the play command: from 0 to 2500.
    q.media.answers["status " + B + " length"] = {0, "2500"};
    doubleClick(q.form.trvQueue, q.pointOn(2));
    // Open, set the time format, query the length, then play: four commands.
    ASSERT_EQ(q.media.sent.size(), 4u);
    EXPECT_EQ(q.media.sent[0].command,
              padded("open " + B + " type mpegvideo Alias " + B + " parent 0 Style 1073741824", 255));
    EXPECT_EQ(q.media.commands().mid(1), QStringList({"set " + B + " time format frames", "status " + B + " length",
                                                      "play " + B + " from 0 to 2500"}));
    EXPECT_EQ(q.form.CurrentIndex(), 2);
    EXPECT_EQ(q.form.CurrentAlias(), B);
    // A double-click plays the one entry; only the near-end tick starts the queue.
    EXPECT_FALSE(q.form.tmrNearEnd.isActive());
}

TEST(frmMainQueue, DropsOnTheTreeGoToThePlaylistOneRewriteEach)
{
    Queue q({A});
    QMimeData mime;
    // Three URLs; "x" is not among the files the player ends up with.
    mime.setUrls({QUrl::fromLocalFile("/m/new 1.ogg"), QUrl::fromLocalFile("x"), QUrl::fromLocalFile("/m/new2.ogg")});
    QWidget *viewport = q.form.trvQueue->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    // The drop reports no action taken to the source.
    EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction); // effect 0
    EXPECT_EQ(q.form.pls.ListCount, 2);
    // Each file kept brings one ClearPlaylist, so two files give two rewrites.
    EXPECT_EQ(q.player.calls().count("ClearPlaylist"), 2);
    EXPECT_EQ(q.player.playlist(), QStringList({"/m/new 1.ogg", "/m/new2.ogg"}));
    // The drop goes to the playlist only: the queue's own entries and the devices stay untouched.
    EXPECT_EQ(q.order(), QStringList{A});
    EXPECT_TRUE(q.media.sent.empty());
}

TEST(frmMainQueue, MoveUpAndDownExchangeNeighbours)
{
    const struct {
        int selected;
        bool up;
        QStringList order;
        int selectedAfter;
    } cases[] = {
        {1, true, {A, B, C}, 1},  // the first has nothing above
        {3, false, {A, B, C}, 3}, // the last has nothing below
        {2, true, {B, A, C}, 1},  // key and title move together, the moved entry stays selected
        {2, false, {A, C, B}, 3}, //
        {0, true, {A, B, C}, 0},  // nothing selected
    };
    for (const auto &c : cases) {
        // Encodes the case as entry times ten plus one when moving up, for example 21.
        SCOPED_TRACE(c.selected * 10 + c.up);
        Queue q({A, B, C});
        q.form.show();
        q.form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&q.form));
        // Focus starts on another control, so the check at the end proves a move returns it to the
        // tree.
        q.form.cmdInsertAudio->setFocus();
        if (c.selected)
            q.select(c.selected);
        c.up ? q.form.cmdMoveUp_Click() : q.form.cmdMoveDown_Click();
        EXPECT_EQ(q.order(), c.order);
        if (c.selectedAfter) {
            EXPECT_TRUE(q.entry(c.selectedAfter)->isSelected());
            // The moved entry's title is the one belonging to its key.
            EXPECT_EQ(q.entry(c.selectedAfter)->text(0), "Title of " + c.order[c.selectedAfter - 1]);
        }
        EXPECT_TRUE(q.form.trvQueue->hasFocus());
    }
}

TEST(frmMainQueue, MovesPassOverOneCharacterKeysAndKeepTheCurrentItemCurrent)
{
    // "x" is a key of one character; A cannot move above it.
    Queue q({"x", A, B});
    q.select(2);
    q.form.cmdMoveUp_Click();
    EXPECT_EQ(q.order(), QStringList({"x", A, B}));

    // B plays, A is the previous item: moving A below B must not make B the one that fades.
    q.play(3);
    // Selects A (entry 2) while B (entry 3) plays.
    q.select(2);
    q.form.cmdMoveDown_Click();
    EXPECT_EQ(q.order(), QStringList({"x", B, A}));
    // CurrentIndex follows B from 3 to 2, so the current item stays current after the move.
    EXPECT_EQ(q.form.CurrentIndex(), 2);
    q.rememberVolumes();
    q.form.pbrCurrent.setValue(100);
    // The item before the current one is now "x"; its first fade step lowers 1000 to 900.
    q.form.tmrFade_Timer();
    EXPECT_TRUE(q.sentMatching(B).isEmpty());
    EXPECT_EQ(q.sentMatching("setaudio"), QStringList{"setaudio x Volume to 900"});
}

TEST(frmMainQueue, InsertAudioTwiceClosesTheFirstLogoFirst)
{
    Queue q;
    q.form.cmdInsertAudio_Click();
    q.form.cmdInsertAudio_Click();
    // The logo is closed first even when none is open, then opened and played; a second click
    // repeats the five commands.
    const QStringList once{"Close logo",
                           "open c:\\dorvel\\recordings\\sth.mp3 type mpegvideo Alias logo parent 0 Style 1073741824",
                           "set logo time format frames", "status logo length", "play logo from 0 to 0"};
    EXPECT_EQ(q.media.commands(), once + once);
    EXPECT_TRUE(q.dialogs.messages.empty());
}

TEST(frmMainQueue, FadeLowersThePreviousItemByTheStepUntilSilentThenClosesIt)
{
    const struct {
        const char *step;
        int ticks;
        QStringList volumes;
        bool closed;
    } cases[] = {
        {"10", 10, {"900", "800", "700", "600", "500", "400", "300", "200", "100", "0"}, true},
        {"30", 6, {"700", "400", "100"}, false}, // the next step would be below 0: refused
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        Queue q({A, B});
        q.rememberVolumes();
        q.form.txtFadeStep->setText(c.step);
        q.play(1);
        q.form.pbrCurrent.setValue(100);
        // The first entry has no previous item, so no fade commands are sent.
        q.form.tmrFade_Timer(); // the first entry has no previous one
        EXPECT_TRUE(q.media.sent.empty());

        q.play(2);
        q.form.pbrCurrent.setValue(95); // not past the threshold
        q.form.tmrFade_Timer();
        EXPECT_TRUE(q.media.sent.empty());
        q.form.pbrCurrent.setValue(96);
        q.form.tmrFade_Timer();
        // Once the fade has begun, later ticks go on even though the progress falls back.
        q.form.pbrCurrent.setValue(0); // once begun, the fade goes on
        // Together with the tick at 96, this makes c.ticks fade ticks in all.
        for (int i = 1; i < c.ticks; ++i)
            q.form.tmrFade_Timer();

        QStringList volumes;
        for (const QString &command : q.sentMatching("^setaudio"))
            volumes << command.section(' ', -1);
        EXPECT_EQ(volumes, c.volumes);
        // Every volume command goes to A, the item before the one playing.
        EXPECT_EQ(q.sentMatching("^setaudio " + A + " Volume to \\d+$").size(), volumes.size());
        // The close must be the last command sent.
        EXPECT_EQ(q.media.commands().last() == "Close " + A, c.closed);
        EXPECT_EQ(q.form.Fading(), !c.closed);
        EXPECT_TRUE(q.sentMatching(B).isEmpty());
    }
}

TEST(frmMainQueue, SettingsThatAreNoWholeNumbersStopTheTicks)
{
    Queue q({A, B});
    q.rememberVolumes();
    q.play(2);
    q.form.pbrCurrent.setValue(100);
    // "ten" is not a whole number, so the fade tick sends nothing.
    q.form.txtFadeStep->setText("ten");
    q.form.tmrFade_Timer();
    // A threshold with a space inside stops the near-end tick.
    q.form.txtNearEndThreshold->setText("9 5");
    q.form.tmrNearEnd_Timer();
    // " 40 " is accepted as 40 with its spaces; only the empty threshold stops this tick.
    q.form.txtFadeStep->setText(" 40 ");
    q.form.txtFadeStartThreshold->setText("");
    q.form.tmrFade_Timer();
    EXPECT_TRUE(q.media.sent.empty());
    EXPECT_EQ(q.form.CurrentIndex(), 2);
    EXPECT_FALSE(q.form.Fading());
    EXPECT_TRUE(q.dialogs.messages.empty());

    q.form.txtFadeStartThreshold->setText("99");
    q.form.tmrFade_Timer();
    // With the threshold 99 and progress 100 the fade begins: 1000 less ten times 40 gives 600.
    EXPECT_EQ(q.sentMatching("^setaudio"), QStringList{"setaudio " + A + " Volume to 600"});
}

TEST(frmMainQueue, NearEndAdvancesAndPastTheLastEntryRestartsIt)
{
    Queue q({A, B});
    // B's length, its left volume, a failed volume query and a failed play.
    q.media.answers["status " + B + " length"] = {0, "2000"};
    q.media.answers["status " + B + " left Volume"] = {0, "300"};
    q.media.answers["status " + B + " Volume"] = {263, ""};
    q.media.answers["play " + B + " from 0 to 2000"] = {263, ""};
    q.play(1);
    q.form.pbrCurrent.setValue(95);
    // Progress 95 leaves the near-end tick doing nothing.
    q.form.tmrNearEnd_Timer(); // not past the threshold
    EXPECT_TRUE(q.media.sent.empty());

    q.form.pbrCurrent.setValue(96);
    // Progress 96 advances: B is opened and played, then its volumes are read back into the
    // sliders.
    q.form.tmrNearEnd_Timer();
    EXPECT_EQ(
        q.media.commands(),
        QStringList({"open " + B + " type mpegvideo Alias " + B + " parent 0 Style 1073741824",
                     "set " + B + " time format frames", "status " + B + " length", "play " + B + " from 0 to 2000",
                     "status " + B + " left Volume", "status " + B + " right Volume", "status " + B + " Volume"}));
    EXPECT_EQ(q.form.statusPanels[2]->text(), "Queue item: " + B);
    // A slider shows 100 less a tenth of the device volume: 300 gives 70.
    EXPECT_EQ(q.form.sldLeftVol->value(), 70);
    EXPECT_EQ(q.form.sldRightVol->value(), 100); // the device answered 0
    EXPECT_EQ(q.form.sldMasterVol->value(), 0);  // the query failed
    EXPECT_FALSE(q.form.tmrNearEnd.isActive()) << "the play failed: the queue does not start";
    EXPECT_TRUE(q.sentMatching("setaudio").isEmpty()) << "showing a volume is no move of a slider";

    // Past the last entry nothing is opened and the last item starts again.
    q.media.answers.erase("play " + B + " from 0 to 2000");
    q.media.sent.clear();
    q.form.tmrNearEnd_Timer();
    // The index moves past the two entries to 3, while the alias stays B.
    EXPECT_EQ(q.form.CurrentIndex(), 3);
    EXPECT_EQ(q.form.CurrentAlias(), B);
    EXPECT_TRUE(q.sentMatching("^open").isEmpty());
    EXPECT_EQ(q.sentMatching("^play"), QStringList{"play " + B + " from 0 to 2000"});
    EXPECT_EQ(q.form.statusPanels[2]->text(), "Queue item: " + B);
    // A successful play starts all four timers.
    for (QTimer *t : {&q.form.tmrNearEnd, &q.form.tmrFade, &q.form.tmrCloseOld, &q.form.tmrProgressCurrent})
        EXPECT_TRUE(t->isActive());
    EXPECT_TRUE(q.dialogs.messages.empty());
}

// Past the threshold every near-end tick plays again; the timers that already run must keep their
// own beat and fire between those ticks.
TEST(frmMainQueue, AdvancingLeavesTheRunningTimersRunning)
{
    Queue q({A, B});
    q.play(1);
    // Progress stays at 96, so every near-end tick is past the threshold and advances.
    q.form.pbrCurrent.setValue(96); // the recording player has no song: the progress tick keeps it
    QSignalSpy nearEnd(&q.form.tmrNearEnd, &QTimer::timeout);
    QSignalSpy progress(&q.form.tmrProgressCurrent, &QTimer::timeout);
    QSignalSpy closeOld(&q.form.tmrCloseOld, &QTimer::timeout);
    // This tick starts the queue and its timers; from then on ticks come from the timers
    // themselves.
    q.form.tmrNearEnd_Timer(); // the queue starts
    ASSERT_TRUE(q.form.tmrNearEnd.isActive());
    // At least six near-end ticks, with two of each other timer firing in between, show the
    // advancing does not restart or block them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nearEnd.size() >= 6 && progress.size() >= 2 && closeOld.size() >= 2; },
                                kPatienceMs))
        << nearEnd.size() << " near-end ticks, " << progress.size() << " progress ticks, " << closeOld.size()
        << " close-old ticks";
    // Each near-end tick sends at least one play.
    EXPECT_GE(q.sentMatching("^play ").size(), 6) << "each near-end tick played";
}

TEST(frmMainQueue, CloseOldClosesTheTwoItemsBehindOnceThePreviousHasEnded)
{
    const struct {
        int current;
        QStringList closed;
        bool fadingAfter;
    } cases[] = {
        {3, {"Close " + B, "Close " + A}, false},
        {2, {"Close " + A}, true}, // no second item behind: the tick ends before the fade flag
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.current);
        Queue q({A, B, C});
        q.rememberVolumes();
        q.play(c.current);
        // order() counts from 0 and entries from 1, so current - 2 is the entry before the current
        // one.
        const QString previous = q.order()[c.current - 2];
        q.form.pbrCurrent.setValue(100);
        // Progress 100 passes the fade threshold and starts the fade.
        q.form.tmrFade_Timer();
        ASSERT_TRUE(q.form.Fading());
        // Position 1999 of 2000: the previous item has not ended, so the tick only queries it.
        q.media.answers["status " + previous + " length"] = {0, "2000"};
        q.media.answers["status " + previous + " position"] = {0, "1999"};
        q.media.sent.clear();
        q.form.tmrCloseOld_Timer();
        EXPECT_EQ(q.media.commands(),
                  QStringList({"set " + previous + " time format frames", "status " + previous + " length",
                               "status " + previous + " position"}));
        // Position 2000 reaches the length: the previous item has ended and the next tick closes.
        q.media.answers["status " + previous + " position"] = {0, "2000"};
        q.media.sent.clear();
        q.form.tmrCloseOld_Timer();
        EXPECT_EQ(q.sentMatching("^Close"), c.closed);
        EXPECT_EQ(q.form.Fading(), c.fadingAfter);
    }
}

TEST(frmMainQueue, ChannelOptionsSendLeftThenRight)
{
    const struct {
        // A pointer to one of the form's radio button members, so each case clicks a different
        // option.
        QRadioButton *app::frmMain::*option;
        const char *left, *right;
    } cases[] = {
        {&app::frmMain::opnLeft, "on", "off"},
        {&app::frmMain::opnRight, "off", "on"},
        {&app::frmMain::opnOff, "off", "off"},
        {&app::frmMain::opnAll, "on", "on"},
    };
    Queue q;
    // Enables the frame so the options take clicks.
    q.form.FrameChannels->setEnabled(true); // nothing in the program enables it
    for (const auto &c : cases) {
        q.media.sent.clear();
        (q.form.*c.option)->click();
        // No queue item yet: the commands name an empty alias.
        EXPECT_EQ(q.media.sent,
                  (std::vector<RecordingMciPlatform::Sent>{{padded(QString("set  audio left ") + c.left, 128), 0},
                                                           {padded(QString("set  audio right ") + c.right, 128), 0}}));
    }
    // No error dialog was shown for any option.
    EXPECT_TRUE(q.dialogs.messages.empty());
}

TEST(frmMainQueue, SlidersSetTheVolumeTheyStandForAndTheMasterShowsTheDevice)
{
    Queue q;
    // Left answers 250, while right and master fail.
    q.media.answers["status  left Volume"] = {0, "250"};
    q.media.answers["status  right Volume"] = {263, ""};
    q.media.answers["status  Volume"] = {263, ""};
    q.form.FrameChannels->setEnabled(true);
    // The right slider at 40 sets 600: ten times 100 less 40.
    q.form.sldRightVol->setValue(40);
    // The master at 100 sets 0, after which all three volumes are read back.
    q.form.sldMasterVol->setValue(100); // bottom
    EXPECT_EQ(q.media.commands(), QStringList({"setaudio  right Volume to 600", "setaudio  Volume to 0",
                                               "status  left Volume", "status  right Volume", "status  Volume"}));
    // Left shows 100 less 250 / 10, which is 75.
    EXPECT_EQ(q.form.sldLeftVol->value(), 75);
    EXPECT_EQ(q.form.sldRightVol->value(), 40); // a failed query leaves the slider
    EXPECT_EQ(q.form.sldMasterVol->value(), 100);

    q.media.sent.clear();
    q.media.answers["status  left Volume"] = {0, "400"};
    // The master at 0 sets 1000; left reading 400 shows 60.
    q.form.sldMasterVol->setValue(0); // top
    EXPECT_EQ(q.media.sent.front().command, padded("setaudio  Volume to 1000", 128));
    EXPECT_EQ(q.form.sldLeftVol->value(), 60);
    // Moving sliders to show the read volumes must not send further setaudio commands.
    EXPECT_EQ(q.sentMatching("^setaudio").size(), 1) << "showing a volume is no move of a slider";
    EXPECT_TRUE(q.dialogs.messages.empty());
}

TEST(frmMainQueue, RealDevicesPlayTheQueueAndFadeOutThePreviousItem)
{
    ToneFiles tones;
    // Two 3-second tones, so the first still plays when the second starts.
    const QString first = tones.make("first.ogg", 3, "First");
    const QString second = tones.make("second.ogg", 3, "Second", {}, 660);
    player::RecordingPlayer player;
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    // Reads positions and volumes from the same devices the form drives.
    ModuleMultimedia devices{media};
    app::frmMain form{player, media, dialogs};
    form.endProgram = [] {};
    form.Form_Load();
    form.addQueueEntry(first, "First");
    form.addQueueEntry(second, "Second");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    doubleClick(form.trvQueue, form.trvQueue->visualItemRect(form.trvQueue->topLevelItem(0)).center());
    ASSERT_EQ(form.CurrentAlias(), first);
    // A position past 100 shows the first entry really plays.
    ASSERT_TRUE(eventually([&] { return devices.GetPosition(first) > 100; }, kPatienceMs)) << "the first entry plays";
    // -1 is the position of an alias not open: the second entry has not started.
    EXPECT_EQ(devices.GetPosition(second), -1);

    // A step of 50 silences the first entry in two fade ticks.
    form.txtFadeStep->setText("50");
    // Progress 99 passes the near-end threshold, so the tick advances to the second entry.
    form.pbrCurrent.setValue(99);
    form.tmrNearEnd_Timer();
    EXPECT_EQ(form.statusPanels[2]->text(), "Queue item: " + second);
    ASSERT_TRUE(eventually([&] { return devices.GetPosition(second) > 100; }, kPatienceMs)) << "the second entry plays";
    form.tmrFade_Timer();
    // One fade step of 50 leaves the first entry at 50.
    EXPECT_EQ(devices.GetVolume(first, "all"), 50);
    form.tmrFade_Timer();
    // The second step reaches silence and the entry is closed, so its position reads -1 again.
    EXPECT_EQ(devices.GetPosition(first), -1) << "silent and closed";
    EXPECT_FALSE(form.Fading());
    // The fade leaves the second entry playing.
    EXPECT_GT(devices.GetPosition(second), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

// While a device is slow to open the window goes on; a near-end tick that comes meanwhile waits
// for the next one instead of advancing past the item being opened.
TEST(frmMainQueue, AStepWaitingForItsDeviceKeepsTheWindowGoingAndTheNextStepWaits)
{
    ToneFiles tones;
    // A file in the tones folder whose device is slow to open.
    const StalledMediaFile stalled(tones.folder());
    const QString tone = tones.make("tone.ogg", 1, "Tone");
    player::RecordingPlayer player;
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}, 1000}};
    app::frmMain form{player, media, dialogs};
    form.endProgram = [] {};
    form.Form_Load();
    form.addQueueEntry(stalled.path(), "Stalled");
    form.addQueueEntry(tone, "Tone");

    bool ticked = false;
    // Queued for the event loop, so it runs only while the double-click below waits on the device.
    QTimer::singleShot(0, [&] {
        form.pbrCurrent.setValue(99);
        form.tmrNearEnd_Timer();
        ticked = true;
    });
    form.trvQueue->setCurrentItem(form.trvQueue->topLevelItem(0));
    form.trvQueue_DblClick();
    // The tick ran during the open, so the window kept handling events.
    EXPECT_TRUE(ticked) << "the tick ran while the device opened";
    // The waiting tick did not advance past the entry being opened: the index stays 1 and nothing
    // is queued yet.
    EXPECT_EQ(form.CurrentIndex(), 1);
    EXPECT_EQ(form.CurrentAlias(), stalled.path());
    EXPECT_EQ(form.statusPanels[2]->text(), "Not queued.");

    // With the open finished, this tick advances to the tone.
    form.tmrNearEnd_Timer(); // its turn now
    EXPECT_EQ(form.CurrentAlias(), tone);
    EXPECT_EQ(form.statusPanels[2]->text(), "Queue item: " + tone);
    EXPECT_TRUE(dialogs.messages.empty());
}
