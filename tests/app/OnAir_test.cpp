// What goes on air, sample by sample, while the operator runs a broadcast from the main window:
// the embedded engine recorded from a private PulseAudio sink, the daemon from its httpd stream.
#include "AirCheck.h"
#include "AirPath.h"
#include "CarriedOut.h"
#include "CsvReader.h"
#include "DropFiles.h"
#include "RefusedFiles.h"
#include "RowGestures.h"
#include "ScriptedDialogs.h"
#include "TestFolder.h"
#include "app/NoticeStrip.h"
#include "app/frmMain.h"
#include "asrun/AsRunLog.h"
#include "mci/device/MciInterpreter.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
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
    EXPECT_TRUE(form->notices().isEmpty()) << form->notices().summary().toStdString();

    doubleClick(2);
    const auto said = form->notices().all();
    QTest::qWait(700);
    EXPECT_EQ(said.size(), 1); // at once, as a notice
    EXPECT_TRUE(!said.empty() && said[0].text.contains(missing)) << (said.empty() ? "" : qPrintable(said[0].text));
    EXPECT_EQ(form->notices().all().size(), 1);
    EXPECT_TRUE(dialogs.messages.empty());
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
    EXPECT_TRUE(form->notices().isEmpty()) << form->notices().summary().toStdString();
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

// Every kind of file the engine opens and then passes over, one after another in a session: the
// skip is named once with the engine's reason, the row is struck through, the as-run log says
// unplayable with nothing aired, the next row airs from its first sample, and a double-click on
// that row airs it again from its start.
TEST_P(OnAir, AFileThePlayerPassesOverIsNamedMarkedLoggedAndTheRowInItsPlacePlaysAgain)
{
    const QTemporaryDir logFolder = testFolder("onair-asrun");
    asrun::AsRunLog log(logFolder.path());
    form->keepAsRunLog(log);
    const auto logged = [&] {
        QList<QStringList> rows;
        for (const QString &name : QDir(logFolder.path()).entryList({"*.csv"}, QDir::Files, QDir::Name)) {
            QFile file(QDir(logFolder.path()).filePath(name));
            bool ok = file.open(QIODevice::ReadOnly);
            rows += CsvReader::read(file.readAll(), ok).mid(1);
        }
        return rows;
    };
    const SignalSong first = song("first.wav", 2, 311), next = song("next.wav", 3, 523);
    const RefusedFiles refused;
    for (const RefusedFiles::Kind &kind : refused.kinds()) {
        SCOPED_TRACE(kind.what.toStdString());
        form->cmdStopAll_Click();
        form->mnuPlsClear_Click();
        form->notices().dismissAll();
        drop({first.path, kind.path, next.path});
        const player::EntryId skippedId = form->pls.ItemId(2), nextId = form->pls.ItemId(3);
        QSignalSpy began(&player(), &player::Player::EntryBegan);
        form->cmdStartQueue_Click();
        waitOnAir(first);
        const auto recorder = path->record(); // the daemon's stream serves only while it plays
        ASSERT_TRUE(QTest::qWaitFor([&] { return began.count() >= 2 && onAir(next); }, Patience));
        QTest::qWait(500);

        const QString problem = player().entryInfo(skippedId).problem;
        EXPECT_FALSE(problem.isEmpty());
        const auto said = form->notices().all();
        ASSERT_EQ(said.size(), 1) << form->notices().summary().toStdString();
        EXPECT_EQ(said[0].text, "\u201c" + QFileInfo(kind.path).fileName() + "\u201d was skipped: " + problem);
        EXPECT_EQ(form->noticeStrip->text->toolTip(), said[0].text);
        EXPECT_TRUE(form->pls.Skipped(2));
        EXPECT_FALSE(form->pls.Skipped(1) || form->pls.Skipped(3));

        const qsizetype before = began.count();
        form->pls.rowMouseDown(3, stdSS::LeftButton, 0, 30, 30);
        form->pls.rowMouseUp(3, stdSS::LeftButton, 0, 30, 30);
        form->pls.rowDoubleClick(3);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return began.count() > before && began.last()[0].value<player::EntryId>() == nextId; }, Patience))
            << "the row that aired in place of the skipped one did not play again";
        QTest::qWait(700);
        const AirCheck air(recorder->stop(), songs);
        // Where each airing of the next row began: a stretch that goes on where the one before
        // ended is the same airing, broken by a gap of a busy machine.
        std::vector<qint64> starts;
        qint64 end = -2;
        for (const AirCheck::Piece &p : air.aired(index(next))) {
            if (p.first != end + 1)
                starts.push_back(p.first);
            end = p.last;
        }
        EXPECT_EQ(starts, (std::vector<qint64>{0, 0})) << air.describe().toStdString();
        // The song before the skipped file keeps its end: the engine lets nothing of it go.
        const auto firstAired = air.aired(index(first));
        ASSERT_FALSE(firstAired.empty()) << air.describe().toStdString();
        EXPECT_EQ(firstAired.back().last, first.frames - 1) << air.describe().toStdString();
        EXPECT_TRUE(air.faults(AirCheck::Kind::LostStart).empty()) << air.describe().toStdString();
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(form->notices().all().size(), 1) << form->notices().summary().toStdString();

        form->cmdStopAll_Click();
        QStringList endings;
        for (const QStringList &row : logged())
            if (row.value(5) == kind.path)
                endings << row.value(2) + " " + row.value(6);
        EXPECT_EQ(endings, QStringList{"0 unplayable"});
    }
}

// A station's everyday list holds the same jingle several times: every row is its own entry, and
// what airs follows the rows, whatever the operator did. Judged by the entry the engine reports
// on air and by the audio at the output; the letters name the songs, J the jingle.
TEST_P(OnAir, EveryRowIsItsOwnEntryFromTheWindowToTheAir)
{
    const SignalSong J = song("j.wav", 2, 311), A = song("a.wav", 1.5, 523), B = song("b.wav", 1.5, 733),
                     C = song("c.wav", 1.5, 419);
    const QString letters = "JABC";
    const auto fileOf = [&](QChar letter) { return songs[size_t(letters.indexOf(letter))].path; };
    QString heard;
    std::unique_ptr<AirRecorder> recorder;
    QList<player::EntryId> ids;
    const auto listen = [&] { recorder = path->record(); };
    // Each airing is a new letter: a song that changes, or one heard again from its start.
    const auto stopListening = [&] {
        const AirCheck air(std::exchange(recorder, nullptr)->stop(300), songs);
        int last = -1;
        qint64 lastFrame = -1;
        for (const AirCheck::Piece &p : air.pieces()) {
            if (p.song < 0)
                continue;
            if (p.song != last || p.first < lastFrame)
                heard += letters[p.song];
            last = p.song;
            lastFrame = p.last;
        }
        for (AirCheck::Kind kind : {AirCheck::Kind::Skip, AirCheck::Kind::Unrecognised})
            EXPECT_TRUE(air.faults(kind).empty()) << air.describe().toStdString();
    };
    const auto rows = [&](const QString &list) {
        QStringList files;
        for (QChar l : list)
            files << fileOf(l);
        drop(files);
        ids.clear();
        for (int i = 1; i <= form->pls.ListCount; ++i)
            ids << form->pls.ItemId(ui::Integer(i));
    };
    const auto waitEntry = [&](int row) { // by the row it had when dropped
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return carriedOut(player()) && player().OnAirEntry() == ids[row - 1]; }, Patience))
            << "row " << row << " never went on air";
    };
    const auto waitStopped = [&] {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return carriedOut(player()) && player().PlayState() == player::Stopped; }, Patience));
    };
    const auto pressDelete = [&](int row) { ::pressDelete(form->pls, row); };
    const auto dragRow = [&](int from, int to) { ::dragRow(form->pls, from, to); };

    const struct {
        const char *name;
        const char *rows;
        std::function<void()> steps;
        const char *heard;
    } cases[] = {
        {"the jingle on air deleted: the row that took its place follows", "JAJB",
         [&] {
             doubleClick(3), waitEntry(3), listen();
             pressDelete(3);
             EXPECT_EQ(form->pls.Playing, 0); // no row carries the frame while it plays on
             waitEntry(4);
             EXPECT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 3; }, Patience));
             waitStopped();
         },
         "JB"},
        {"the middle jingle of three deleted", "JAJBJC",
         [&] { doubleClick(3), waitEntry(3), listen(), pressDelete(3), waitEntry(4), waitStopped(); }, "JBJC"},
        {"the last jingle dragged above the one on air", "JAJ",
         [&] {
             doubleClick(1), waitEntry(1), listen();
             dragRow(3, 1);
             EXPECT_EQ(form->pls.Playing, 2); // the frame went with its item
             waitEntry(2);
             EXPECT_TRUE(QTest::qWaitFor([&] { return form->pls.Playing == 3; }, Patience));
             waitStopped();
         },
         "JA"},
        {"finished, then its row deleted, then Play", "JAJB",
         [&] {
             doubleClick(3), waitEntry(3), listen();
             form->cmdStopAndPause_Click();
             waitStopped(), stopListening();
             pressDelete(3);
             form->cmdPlay_Click();
             waitEntry(4), listen(), waitStopped();
         },
         "JB"},
        {"finished, then Next: Play goes on after the song that stopped", "AJBJ",
         [&] {
             doubleClick(1), waitEntry(1), listen();
             form->cmdStopAndPause_Click();
             form->cmdSkipNext_Click();
             waitEntry(2), waitStopped(), stopListening();
             form->cmdPlay_Click();
             waitEntry(3), listen();
             form->cmdStopAll_Click();
         },
         "AJB"},
        {"Play twice: the song is not restarted", "ABC",
         [&] {
             doubleClick(1), waitEntry(1);
             form->cmdStopAndPause_Click();
             waitStopped();
             form->cmdPlay_Click();
             waitEntry(2), listen();
             QTest::qWait(300);
             form->cmdPlay_Click();
             QTest::qWait(700);
             EXPECT_EQ(player().OnAirEntry(), ids[1]);
             form->cmdStopAll_Click();
         },
         "B"},
        {"a console taken over on air: Play goes on after the song on air", "ABC",
         [&] {
             doubleClick(2), waitEntry(2), listen();
             form = std::make_unique<app::frmMain>(player(), media, dialogs); // a console that starts now
             form->endProgram = [] {};
             form->Form_Load();
             EXPECT_EQ(form->pls.Playing, 2);
             form->cmdPlay_Click();
             waitEntry(3), waitStopped();
         },
         "BC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form->mnuPlsClear_Click();
        form->cmdStopAll_Click();
        waitStopped();
        heard.clear();
        rows(c.rows);
        c.steps();
        if (recorder)
            stopListening();
        recorder.reset();
        EXPECT_EQ(heard, c.heard);
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
        EXPECT_TRUE(form->notices().isEmpty()) << form->notices().summary().toStdString();
        dialogs.messages.clear();
        form->notices().dismissAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OnAir, ::testing::Values("mpv", "mpd"), [](const auto &info) { return info.param; });
