// A broadcast run from the main window against each real player: the embedded
// engine and a private Music Player Daemon. The contract is the same for both.
#include "BroadcastWindow.h"
#include "CarriedOut.h"
#include "DropFiles.h"
#include "MpdDaemon.h"
#include "OnAirPosition.h"
#include "PlayerEngine.h"
#include "RefusedFiles.h"
#include "RowGestures.h"
#include "ScriptedDialogs.h"
#include "ToneFiles.h"
#include "UndecodableName.h"
#include "app/frmMain.h"
#include "mci/device/MciInterpreter.h"
#include "player/PlayableFile.h"
#include "player/mpd/MpdPlayer.h"
#include "player/mpv/MpvPlayer.h"
#include "ui/DataObject.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int Patience = 30000; // ms: generous, the machine may be busy

class Broadcast : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        a = tones.make("a.ogg", 3, "Alpha", "Band");
        b = tones.make("b ä.ogg", 3, "Beta");
        c = tones.make("c.ogg", 40, "Gamma", {}, 330);
        d = tones.make("d.flac", 3);
        engine = PlayerEngine::start(GetParam());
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

    void drop(const QStringList &files) { dropFiles(form->pls, files); }
    player::Player &player() { return *engine.player; }
    QStringList notices() const
    {
        QStringList out;
        for (const auto &n : form->notices().all())
            out << n.text;
        return out;
    }
    // Nothing said: no box, no notice.
    bool quiet() const { return dialogs.messages.empty() && notices().isEmpty(); }
    std::string said() const
    {
        QStringList all = notices();
        for (const auto &m : dialogs.messages)
            all << m.text;
        return all.join(" | ").toStdString();
    }

    // What the engine itself airs, read from the engine (the daemon's own status), not from the window.
    struct Air {
        QString file;
        double elapsed = 0; // seconds
        bool playing = false;
    };
    Air air()
    {
        Air a;
        if (engine.daemon) {
            const QString status = engine.daemon->command("status");
            a.playing = status.contains("state: play");
            a.elapsed = field(status, "elapsed").toDouble();
            a.file = field(engine.daemon->command("currentsong"), "file");
        } else {
            auto &mpv = static_cast<player::MpvPlayer &>(player());
            const QStringList files = mpv.engineFiles();
            const int onAir = mpv.engineOnAir();
            a.file = onAir >= 0 && onAir < files.size() ? files[onAir] : QString();
            a.playing = player().PlayState() == player::Playing;
            a.elapsed = player().Position() / 1000.0;
        }
        return a;
    }
    static QString field(const QString &answer, const QString &name)
    {
        for (const QString &line : answer.split('\n'))
            if (line.startsWith(name + ": "))
                return line.mid(name.size() + 2);
        return {};
    }
    bool waitAir(const QString &file)
    {
        return QTest::qWaitFor([&] { return air().playing && air().file == file; }, Patience);
    }
    // The song that airs after `file`, once the engine has left it.
    QString nextAired(const QString &file)
    {
        QString next;
        const bool moved = QTest::qWaitFor(
            [&] {
                const Air a = air();
                next = a.file;
                return a.playing && !a.file.isEmpty() && a.file != file;
            },
            Patience);
        return moved ? next : QString();
    }
    // The song plays on for a while: same entry, its time growing, never restarted.
    bool playsOn(const QString &file, int ms = 600)
    {
        double last = -1;
        for (int waited = 0; waited <= ms; waited += 150) {
            const Air a = air();
            if (!a.playing || a.file != file || a.elapsed < last)
                return false;
            last = a.elapsed;
            QTest::qWait(150);
        }
        return true;
    }
    void pressDelete(int row) { ::pressDelete(form->pls, row); }
    void dragRow(int from, int to) { ::dragRow(form->pls, from, to); }
    QStringList rowFiles()
    {
        QStringList files;
        for (int i = 1; i <= form->pls.ListCount; ++i) {
            form->pls.GetData(ui::Integer(i));
            files << form->pls.gFileName;
        }
        return files;
    }
    bool onAir(const QString &file)
    {
        return player().PlayState() == player::Playing && player().CurrentFileName() == file;
    }
    QString title(int row)
    {
        form->pls.GetData(ui::Integer(row));
        return form->pls.gTitle;
    }

    ToneFiles tones;
    QString a, b, c, d;
    PlayerEngine engine;
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    std::unique_ptr<app::frmMain> form;
};

} // namespace

TEST_P(Broadcast, RunsAListEndToEnd)
{
    drop({a, b, c});
    // Until its tags are read a row says so; they may be read during the drop already.
    EXPECT_TRUE(title(1) == "*LOADING*" || title(1) == "Band - Alpha") << title(1).toStdString();

    form->cmdStartQueue_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return onAir(a) && form->pls.Selected == 1; }, Patience));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pbrCurrent.value() > 0; }, Patience));        // progress grows
    ASSERT_TRUE(QTest::qWaitFor([&] { return onAir(b) && form->pls.Selected == 2; }, Patience)); // follows the advance

    // The tags replace "*LOADING*" at the next refresh (tags may still be on their way).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            form->Command3_Click();
            return title(1) == "Band - Alpha" && title(2) == "Beta" && title(3) == "Gamma";
        },
        Patience));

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
    EXPECT_TRUE(quiet()) << said();
}

TEST_P(Broadcast, ADeletedOrMovedRowAirsAsTheWindowShows)
{
    const QString e = tones.make("e.ogg", 3, "Epsilon");
    drop({a, b, c, d, e});
    form->cmdStartQueue_Click();
    ASSERT_TRUE(waitAir(a));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 1; }, Patience));

    dragRow(5, 2); // e goes next
    ASSERT_EQ(rowFiles(), QStringList({a, e, b, c, d}));
    pressDelete(3); // b never airs
    ASSERT_EQ(rowFiles(), QStringList({a, e, c, d}));
    EXPECT_TRUE(playsOn(a, 300));
    EXPECT_EQ(player().PlaylistLength(), 4);
    EXPECT_EQ(nextAired(a), e);
    EXPECT_EQ(nextAired(e), c);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 3 && form->pls.Selected == 3; }, Patience));
}

TEST_P(Broadcast, TheSongOnAirPlaysOnWhenItsRowIsDeletedAndTheListGoesOnAfterIt)
{
    const QString e = tones.make("e.ogg", 6, "Epsilon");
    drop({e, b});
    form->cmdStartQueue_Click();
    ASSERT_TRUE(waitAir(e));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 1; }, Patience));

    form->pls.SelectIndex(1);
    form->Toolbar_ButtonClick(2); // Del File on the row on air
    EXPECT_TRUE(playsOn(e));
    EXPECT_EQ(form->pls.Playing, 0); // the song on air has no row
    EXPECT_EQ(player().PlaylistLength(), 1);
    EXPECT_EQ(player().PlaylistPosition(), 0);
    EXPECT_EQ(onAirPosition(player()), -1);
    EXPECT_EQ(player().CurrentFileName(), e); // Position and SongLength time this song
    EXPECT_EQ(player().SongLength(), 6);

    dialogs.answers.push_back(d);
    form->Toolbar_ButtonClick(1); // Add File while it plays
    EXPECT_TRUE(playsOn(e));
    EXPECT_EQ(player().PlaylistLength(), 2);

    EXPECT_EQ(nextAired(e), b); // the row that took its place
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 1; }, Patience));
    EXPECT_EQ(player().PlaylistLength(), 2);
    EXPECT_EQ(nextAired(b), d);
    EXPECT_TRUE(quiet()) << said();
}

TEST_P(Broadcast, PlayAfterFinishFollowsTheFinishedRowThroughEdits)
{
    const QString e = tones.make("e.ogg", 3, "Epsilon");
    drop({a, b, e, d});
    form->cmdStartQueue_Click();
    ASSERT_TRUE(waitAir(a));
    form->cmdSkipNext_Click();
    ASSERT_TRUE(waitAir(b));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 2; }, Patience));

    form->cmdStopAndPause_Click(); // b finishes
    EXPECT_EQ(form->pls.Selected, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !air().playing; }, Patience));
    form->pls.SelectIndex(1);
    form->Toolbar_ButtonClick(2); // a row above it goes
    form->cmdPlay_Click();
    EXPECT_TRUE(waitAir(e)); // the song after the finished one, not the one after that
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 2; }, Patience));

    form->cmdStopAndPause_Click(); // e finishes, then its own row goes
    ASSERT_TRUE(QTest::qWaitFor([&] { return !air().playing; }, Patience));
    form->pls.SelectIndex(2);
    form->Toolbar_ButtonClick(2);
    ASSERT_EQ(rowFiles(), QStringList({b, d}));
    form->cmdPlay_Click();
    EXPECT_TRUE(waitAir(d)); // the row that took its place
    EXPECT_TRUE(quiet()) << said();
}

TEST_P(Broadcast, PrevNextAndPlayMoveThePlayingMarkAndPlayBeforeAnyFinishSaysNothing)
{
    drop({a});
    form->cmdPlay_Click(); // one row, nothing finished: no false message
    EXPECT_TRUE(quiet()) << said();
    EXPECT_TRUE(waitAir(a));
    form->cmdStopAll_Click();

    drop({b, c});
    form->pls.SelectIndex(3);
    form->mnuPlsPlay_Click();
    ASSERT_TRUE(waitAir(c));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 3; }, Patience));
    form->cmdSkipBack_Click();
    ASSERT_TRUE(waitAir(b));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 2; }, Patience));
    form->cmdSkipNext_Click();
    ASSERT_TRUE(waitAir(c));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 3; }, Patience));
    form->cmdStopAll_Click();
    EXPECT_EQ(form->pls.Playing, 3); // a stop leaves the mark
    EXPECT_TRUE(quiet()) << said();
}

TEST_P(Broadcast, PositionAndLengthTimeTheSongOnAirAfterTheListIsCopiedBack)
{
    drop({a, c});
    form->cmdStartQueue_Click();
    ASSERT_TRUE(waitAir(a));
    ASSERT_TRUE(QTest::qWaitFor([&] { return air().elapsed > 0.1; }, Patience)); // loaded: its length is known
    form->Command2_Click(); // WinampToPlaylist writes every position
    EXPECT_EQ(player().PlaylistPosition(), 1);
    EXPECT_EQ(player().SongLength(), 3); // a's, not c's
    EXPECT_EQ(form->pls.ListCount, 2);
}

TEST_P(Broadcast, RowsShowTheirTitlesAndLengthsWithoutASongChange)
{
    const QString hour = tones.makeSilence("hour.flac", 3725);
    const QString noAudio = tones.folder() + "/no audio.ogg";
    QFile junk(noAudio);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a song");
    junk.close();
    drop({a, hour, noAudio});
    ASSERT_EQ(form->pls.ListCount, 3);

    const auto row = [&](int i) {
        form->pls.GetData(ui::Integer(i));
        return std::tuple(form->pls.gTitle, form->pls.gTime, form->pls.gTimeInSeconds);
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return row(1) == std::tuple(QString("Band - Alpha"), QString("0:03"), 3) &&
                   row(2) == std::tuple(QString("hour"), QString("1:02:05"), 3725) && std::get<2>(row(3)) == 0;
        },
        Patience))
        << std::get<1>(row(1)).toStdString() << " " << std::get<1>(row(2)).toStdString();
    EXPECT_EQ(std::get<1>(row(3)), "?:??");
    EXPECT_EQ(form->pls.SkupenČasSekund, 3 + 3725);
    EXPECT_EQ(player().PlayState(), player::Stopped); // no song change brought them
    form->tmrProgressCurrent_Timer();
    EXPECT_EQ(form->statusPanels[3]->text(), "list 1:02:08");
}

// A name that is not valid UTF-8 would reach the player as another file: it is refused at the
// drop, shown as it is on disk, and never becomes a row. A folder named like a song becomes a
// row; playing it says so and leaves the song on air as it was.
TEST_P(Broadcast, ANameThatIsNotUtf8IsRefusedAtTheDropAndAFolderRowSaysSoWhenPlayed)
{
    const UndecodableName undecodable(tones.make("renamed.ogg", 3), "caf\xE9.ogg");
    const QString folder = tones.folder() + "/dir.flac";
    ASSERT_TRUE(QDir().mkdir(folder));
    QMimeData drag;
    drag.setUrls({QUrl::fromLocalFile(c), undecodable.url, QUrl::fromLocalFile(folder)});
    drop(ui::localFiles(&drag));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices().isEmpty(); }, Patience));
    const QString refused = notices()[0];
    EXPECT_TRUE(refused.contains(tones.folder() + "/caf\\xE9.ogg") && refused.contains("not valid UTF-8"))
        << refused.toStdString();
    EXPECT_EQ(rowFiles(), (QStringList{c, folder}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().PlaylistLength() == 2; }, Patience));
    EXPECT_EQ(player().entryInfo(player().PlaylistEntry(1)).path, folder);

    form->cmdStartQueue_Click();
    ASSERT_TRUE(waitAir(c));
    form->pls.SelectIndex(2);
    form->pls.Play(2); // a double-click
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices().size() > 1; }, Patience));
    const QString played = notices()[1];
    EXPECT_EQ(played, player::PlayableFile::problem(folder));
    EXPECT_TRUE(playsOn(c));
    EXPECT_EQ(notices().size(), 2);
    EXPECT_TRUE(dialogs.messages.empty()) << said();
}

// The operator's slips: "Play" with no row selected (the state after every delete) and a
// double-click on the row that carries the frame, once and again.
TEST_P(Broadcast, PlayWithoutASelectedRowSaysSoAndADoubleClickOnTheRowOnAirAirsItEveryTime)
{
    drop({c, a});
    form->cmdStartQueue_Click();
    ASSERT_TRUE(waitAir(c));
    ASSERT_TRUE(QTest::qWaitFor([&] { return air().elapsed > 1.0; }, Patience));
    pressDelete(2); // no row selected now
    ASSERT_EQ(form->pls.Selected, 0);
    const double before = air().elapsed;
    form->mnuPlsPlay->trigger(); // the right-click menu's Play is the same
    EXPECT_EQ(dialogs.messages, (std::vector<ScriptedDialogs::Message>{{"Select a file first!", {}}}));
    EXPECT_GE(air().elapsed, before) << "restarted";
    EXPECT_TRUE(playsOn(c));

    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 1; }, Patience));
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        form->cmdStopAll->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !air().playing; }, Patience));
        form->pls.rowMouseDown(1, stdSS::LeftButton, 0, 30, 30);
        form->pls.rowMouseUp(1, stdSS::LeftButton, 0, 30, 30);
        form->pls.rowDoubleClick(1);
        EXPECT_TRUE(waitAir(c));
    }
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// With "Finish song && stop" armed the clock tells when the air stops, and the list apart.
TEST_P(Broadcast, TheClockCountsWhatWillAirWithAFinishArmed)
{
    drop({c, a, b});
    const QDateTime now(QDate(2026, 12, 17), QTime(14, 0, 0));
    form->clock = [&] { return now; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.SkupenČasSekund == 46; }, Patience));
    form->cmdStartQueue_Click();
    ASSERT_TRUE(waitAir(c));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player().SongLength() == 40; }, Patience));
    form->cmdStopAndPause->click();
    form->tmrProgressCurrent_Timer();
    const QString text = form->statusPanels[3]->text();
    const QRegularExpression stops("^(\\d+):(\\d\\d) left \u00b7 stops (\\d\\d:\\d\\d:\\d\\d) \u00b7 list 0:06 after$");
    const QRegularExpressionMatch m = stops.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    const int left = m.captured(1).toInt() * 60 + m.captured(2).toInt();
    EXPECT_EQ(m.captured(3), now.addSecs(left).toString("HH:mm:ss"));

    form->cmdStopAll->click(); // nothing holds the air any more
    form->cmdStartQueue_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return air().playing && air().elapsed > 0.2; }, Patience));
    form->tmrProgressCurrent_Timer();
    EXPECT_TRUE(form->statusPanels[3]->text().contains(" \u00b7 ends ")) << form->statusPanels[3]->text().toStdString();
}

// Copying the player's list back when it holds the rows' own entries changes nothing shown.
TEST_P(Broadcast, WinampToPlaylistKeepsTheRowsTheFrameTheClockAndPlay)
{
    const QString e = tones.make("e.ogg", 8, "Epsilon");
    drop({e, a, b});
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.SkupenČasSekund == 14 && title(1) == "Epsilon"; }, Patience));
    form->cmdStartQueue_Click();
    ASSERT_TRUE(waitAir(e));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 1; }, Patience));
    const auto rows = [&] {
        std::vector<std::tuple<player::EntryId, QString, QString, QString, ui::Long>> out;
        for (int i = 1; i <= form->pls.ListCount; ++i) {
            form->pls.GetData(ui::Integer(i));
            out.emplace_back(form->pls.ItemId(ui::Integer(i)), form->pls.gFileName, form->pls.gTitle, form->pls.gTime,
                             form->pls.gTimeInSeconds);
        }
        return out;
    };
    const auto shown = rows();

    form->Command2->click();
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(form->pls.Playing, 1);
    form->tmrProgressCurrent_Timer();
    EXPECT_TRUE(form->statusPanels[3]->text().contains(" left \u00b7 list "))
        << form->statusPanels[3]->text().toStdString();
    EXPECT_FALSE(form->statusPanels[3]->text().contains("+")) << form->statusPanels[3]->text().toStdString();

    form->cmdStopAndPause->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !air().playing; }, Patience));
    form->cmdPlay->click();
    EXPECT_TRUE(waitAir(a));
    EXPECT_TRUE(quiet()) << said();
}

// A failure while the operator works is a notice: no box takes the next click, which reaches
// the window and does what it does.
TEST_P(Broadcast, AnUnplayableRowIsANoticeAndTheNextClicksDoWhatTheyDo)
{
    const QString folder = tones.folder() + "/dir.flac";
    ASSERT_TRUE(QDir().mkdir(folder));
    drop({c, folder, a});
    form->cmdStartQueue_Click();
    ASSERT_TRUE(waitAir(c));
    const auto doubleClick = [&](int row) {
        form->pls.rowMouseDown(ui::Integer(row), stdSS::LeftButton, 0, 30, 30);
        form->pls.rowMouseUp(ui::Integer(row), stdSS::LeftButton, 0, 30, 30);
        form->pls.rowDoubleClick(ui::Integer(row));
    };
    doubleClick(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices().isEmpty(); }, Patience));
    EXPECT_EQ(notices(), QStringList{player::PlayableFile::problem(folder)});
    EXPECT_EQ(form->notices().all()[0].severity, app::Notices::Severity::Error);
    EXPECT_TRUE(form->noticeStrip->text->text().contains(folder));
    EXPECT_TRUE(dialogs.messages.empty()) << said();
    EXPECT_TRUE(playsOn(c));

    doubleClick(3);
    EXPECT_TRUE(waitAir(a));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 3; }, Patience));
    form->cmdStopAll->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !air().playing; }, Patience));
    EXPECT_EQ(form->statusPanels[2]->text(), "Stopped queue.");
    EXPECT_TRUE(dialogs.messages.empty()) << said();
    form->noticeStrip->dismiss->click();
    EXPECT_TRUE(notices().isEmpty());
}

// A row whose file the player refuses when it is played is named by the refusal alone and
// struck through; the song on air plays on, and the mark goes once the row airs.
TEST_P(Broadcast, ARowRefusedWhenPlayedIsMarkedUntilItAirs)
{
    const QString gone = tones.make("gone.ogg", 3), kept = tones.folder() + "/kept.ogg";
    const QString folder = tones.folder() + "/dir.flac";
    ASSERT_TRUE(QDir().mkdir(folder) && QFile::copy(gone, kept));
    const struct {
        const char *what;
        std::function<void()> add; // the second row
        QString restored;          // made playable, then played again
    } cases[] = {
        {"a folder named like a song", [&] { drop({folder}); }, {}},
        {"a file removed since the player took it",
         [&] {
             drop({gone});
             ASSERT_TRUE(
                 QTest::qWaitFor([&] { return carriedOut(player()) && player().PlaylistLength() == 2; }, Patience));
             ASSERT_TRUE(QFile::remove(gone));
         },
         gone},
        {"a typed name the player cannot take",
         [&] {
             dialogs.answers.push_back(QStringLiteral("C:\\vb\\Mou_Lipis.mp3")); // the input box's own offer
             form->Toolbar_ButtonClick(1);                                       // Add File
         },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form->mnuPlsClear_Click();
        form->notices().dismissAll();
        drop({this->c});
        c.add();
        ASSERT_EQ(form->pls.ListCount, 2);
        if (!air().playing)
            form->cmdStartQueue_Click();
        ASSERT_TRUE(waitAir(this->c));
        form->pls.SelectIndex(2);
        form->pls.Play(2); // a double-click
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notices().isEmpty(); }, Patience));
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->pls.Skipped(2); }, Patience));
        EXPECT_FALSE(form->pls.Skipped(1));
        EXPECT_TRUE(playsOn(this->c));
        EXPECT_EQ(notices().size(), 1) << said(); // the refusal, no second word of a skip
        EXPECT_EQ(form->notices().all()[0].severity, app::Notices::Severity::Error);
        if (c.restored.isEmpty())
            continue;
        ASSERT_TRUE(QFile::copy(kept, c.restored));
        form->pls.SelectIndex(2);
        form->pls.Play(2);
        EXPECT_TRUE(waitAir(c.restored));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->pls.Skipped(2); }, Patience));
    }
    EXPECT_TRUE(dialogs.messages.empty()) << said();
}

// A shared daemon: another client's edit becomes the window's rows, each row still its own song
// (its title, its entry), and a row played afterwards airs its own song.
TEST_P(Broadcast, AnotherClientsEditOfASharedDaemonBecomesTheRows)
{
    if (!engine.daemon)
        GTEST_SKIP() << "only a daemon has other clients";
    drop({a, b, c});
    form->cmdStartQueue_Click();
    ASSERT_TRUE(waitAir(a));
    QString idOfB;
    const QStringList files = engine.daemon->command("playlistinfo").split('\n');
    for (int i = 0; i < files.size(); ++i)
        if (files[i] == "file: " + b)
            idOfB = field(files.mid(i).join('\n'), "Id");
    engine.daemon->command("deleteid " + idOfB);
    engine.daemon->command("add \"" + d + "\"");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return rowFiles() == QStringList{a, c, d};
        },
        Patience))
        << rowFiles().join(", ").toStdString();
    EXPECT_TRUE(form->statusPanels[0]->text().contains("changed by another console or client"));
    EXPECT_EQ(form->pls.Playing, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title(2) == "Gamma"; }, Patience));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(form->pls.ItemId(ui::Integer(row)), player().PlaylistEntry(row - 1));

    form->pls.SelectIndex(3);
    form->mnuPlsPlay_Click();
    EXPECT_TRUE(waitAir(d));
    EXPECT_TRUE(dialogs.messages.empty());
}

// Trial after trial in one session, the list cleared and written again while a song plays on:
// after each skip of a file the player passes over, the row that aired in its place plays again
// on a double-click.
TEST_P(Broadcast, AfterEverySkipTheRowThatAiredInItsPlacePlaysAgain)
{
    const RefusedFiles refused;
    const QString first = tones.make("first.ogg", 1);
    QSignalSpy began(&player(), &player::Player::EntryBegan);
    for (const RefusedFiles::Kind &kind : refused.kinds()) {
        SCOPED_TRACE(kind.what.toStdString());
        form->mnuPlsClear_Click();
        drop({first, kind.path, c});
        form->cmdStartQueue_Click();
        ASSERT_TRUE(waitAir(c));
        const qsizetype before = began.count();
        form->pls.rowMouseDown(3, stdSS::LeftButton, 0, 30, 30);
        form->pls.rowMouseUp(3, stdSS::LeftButton, 0, 30, 30);
        form->pls.rowDoubleClick(3);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return began.count() > before && began.last()[0].value<player::EntryId>() == form->pls.ItemId(3); },
            Patience));
        form->notices().dismissAll();
    }
    EXPECT_TRUE(dialogs.messages.empty()) << said();
}

INSTANTIATE_TEST_SUITE_P(Players, Broadcast, ::testing::Values("mpv", "mpd"),
                         [](const auto &info) { return info.param; });

namespace {

// The window started on the daemon binding at `socket`: what it said, and how often it ended.
struct StartUp {
    ScriptedDialogs dialogs;
    int ends = 0;
    bool loaded = false;
};

std::unique_ptr<StartUp> startUpOn(const QString &socket)
{
    qputenv("MPD_HOST", socket.toUtf8());
    player::MpdPlayer player;
    qunsetenv("MPD_HOST");
    auto result = std::make_unique<StartUp>();
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    app::frmMain form(player, media, result->dialogs);
    form.endProgram = [&] { ++result->ends; };
    form.Form_Load();
    result->loaded = form.Loaded();
    return result;
}

} // namespace

TEST(BroadcastStartUp, WithoutADaemonTheProgramSaysSoAndEnds)
{
    const auto s = startUpOn(QDir::temp().filePath("tarvika-no-daemon.sock"));
    ASSERT_EQ(s->dialogs.messages.size(), 1u);
    EXPECT_EQ(s->dialogs.messages[0].text, "Winamp is not running!");
    EXPECT_EQ(s->ends, 1);
}

TEST(BroadcastStartUp, ADaemonThatRefusesToStopIsReportedAndTheProgramEnds)
{
    MpdDaemon daemon(QStringLiteral("default_permissions \"read\"\n"));
    const auto s = startUpOn(daemon.socketPath());
    ASSERT_EQ(s->dialogs.messages.size(), 1u);
    EXPECT_TRUE(s->dialogs.messages[0].text.contains("permission")) << s->dialogs.messages[0].text.toStdString();
    EXPECT_EQ(s->ends, 1);
    EXPECT_FALSE(s->loaded);
}

TEST(BroadcastStartUp, OnADaemonOnAirTheSongPlaysOnAndTheWindowTakesOver)
{
    ToneFiles tones;
    const QString a = tones.make("a.ogg", 40, "Alpha", "Band");
    const QString b = tones.make("b.ogg", 3, "Beta");
    const QString c = tones.make("c.ogg", 40, "Gamma");
    MpdDaemon daemon;
    for (const QString &file : {a, b, c})
        daemon.command("add \"" + file + "\"");
    daemon.command("play 0");
    const auto status = [&](const QString &name) {
        for (const QString &line : daemon.command("status").split('\n'))
            if (line.startsWith(name + ": "))
                return line.mid(name.size() + 2);
        return QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return status("elapsed").toDouble() > 0.2; }, Patience));
    const QString songId = status("songid");
    const double before = status("elapsed").toDouble();

    qputenv("MPD_HOST", daemon.socketPath().toUtf8());
    player::MpdPlayer player;
    qunsetenv("MPD_HOST");
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    app::frmMain form(player, media, dialogs);
    form.endProgram = [] {};
    form.Form_Load();
    ASSERT_TRUE(form.Loaded());

    // No break: the same song, its time growing, read from the daemon itself.
    double last = before;
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(150);
        const double now = status("elapsed").toDouble();
        EXPECT_EQ(status("state"), "play");
        EXPECT_EQ(status("songid"), songId);
        EXPECT_GE(now, last);
        last = now;
    }
    EXPECT_GT(last, before);
    ASSERT_EQ(form.pls.ListCount, 3);
    form.pls.GetData(1);
    EXPECT_EQ(form.pls.gFileName, a);
    EXPECT_EQ(form.pls.gTitle, "Band - Alpha");
    EXPECT_EQ(form.pls.gTime, "0:40");
    EXPECT_EQ(form.pls.Playing, 1);
    EXPECT_EQ(form.pls.Selected, 1);

    form.cmdSkipNext_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status("song") == "1" && form.pls.Playing == 2; }, Patience));
    form.cmdStopAndPause_Click(); // b finishes, then the air stops
    ASSERT_TRUE(QTest::qWaitFor([&] { return status("state") == "stop"; }, Patience));
    form.cmdPlay_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status("state") == "play" && status("song") == "2"; }, Patience));
    EXPECT_TRUE(dialogs.messages.empty() && form.notices().isEmpty());
}

// A playout server that stops answering while a song airs: its failure is a notice, the status
// bar says the queue is not playing, and the operator's clicks meanwhile reach the window and do
// what they do. A row played while the daemon is lost is not marked, though its file is gone:
// nothing refused the file.
TEST(BroadcastDaemon, AStoppedDaemonIsANoticeAndTheClicksMeanwhileReachTheWindow)
{
    ToneFiles tones;
    const QString c = tones.make("c.ogg", 40, "Gamma"), a = tones.make("a.ogg", 40, "Alpha"),
                  gone = tones.make("gone.ogg", 3);
    BroadcastWindow w("mpd");
    w.drop({c, a, gone});
    w.form->cmdStartQueue->click();
    const auto onAir = [&](const QString &file) {
        return w.player().PlayState() == player::Playing && w.player().CurrentFileName() == file;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return onAir(c) && carriedOut(w.player()); }, Patience));
    ASSERT_TRUE(QFile::remove(gone));

    w.engine.daemon->freeze();
    w.form->cmdSkipNext->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.form->notices().isEmpty(); }, Patience));
    EXPECT_TRUE(w.form->notices().all()[0].text.contains("did not answer"))
        << w.form->notices().all()[0].text.toStdString();
    EXPECT_TRUE(w.dialogs.messages.empty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w.form->statusPanels[2]->text() == "Player lost: the queue is not playing."; }, Patience))
        << w.form->statusPanels[2]->text().toStdString();

    // Clicks while the daemon is still stopped reach the window and do what it does.
    w.form->cmdStopAll->click();
    EXPECT_EQ(w.form->statusPanels[2]->text(), "Stopped queue.");
    const auto doubleClick = [&](int row) {
        w.form->pls.rowMouseDown(ui::Integer(row), stdSS::LeftButton, 0, 30, 30);
        w.form->pls.rowMouseUp(ui::Integer(row), stdSS::LeftButton, 0, 30, 30);
        w.form->pls.rowDoubleClick(ui::Integer(row));
    };
    doubleClick(2);
    EXPECT_EQ(w.form->pls.Selected, 2);
    EXPECT_EQ(w.form->pls.Playing, 2);
    const qsizetype said = w.form->notices().all().size();
    doubleClick(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form->notices().all().size() > said; }, Patience));
    w.engine.daemon->thaw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.player().IsRunning() && carriedOut(w.player()); }, Patience));
    QTest::qWait(500); // what the daemon says once found again
    EXPECT_FALSE(w.form->pls.Skipped(3));

    EXPECT_TRUE(w.dialogs.messages.empty());
}

// After the daemon passed over rows it could not play, the rows that aired in their places play
// again on a double-click, every time.
TEST(BroadcastDaemon, ARowThatAiredInPlaceOfASkippedOnePlaysAgain)
{
    ToneFiles tones;
    const QString a = tones.make("a.ogg", 2, "Alpha"), b = tones.make("b.ogg", 2, "Beta"),
                  c = tones.make("c.ogg", 30, "Gamma"), text = tones.folder() + "/notes.flac",
                  cut = tones.folder() + "/cut.flac";
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QFile whole(tones.make("whole.flac", 3));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    ASSERT_TRUE(write(text, "Station notes\n") && write(cut, whole.read(200)));
    BroadcastWindow w("mpd");
    w.drop({a, text, b, cut, c});
    w.form->cmdStartQueue->click();
    const auto onAir = [&](const QString &file) {
        return w.player().PlayState() == player::Playing && w.player().CurrentFileName() == file;
    };
    const auto doubleClick = [&](int row) {
        w.form->pls.rowMouseDown(ui::Integer(row), stdSS::LeftButton, 0, 30, 30);
        w.form->pls.rowMouseUp(ui::Integer(row), stdSS::LeftButton, 0, 30, 30);
        w.form->pls.rowDoubleClick(ui::Integer(row));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return onAir(c); }, Patience)); // past both skips
    for (const auto &[row, file] : {std::pair{3, b}, std::pair{5, c}, std::pair{3, b}}) {
        doubleClick(row);
        EXPECT_TRUE(QTest::qWaitFor([&] { return onAir(file) && w.form->pls.Playing == row; }, Patience))
            << file.toStdString();
    }
    EXPECT_TRUE(w.dialogs.messages.empty());
}
