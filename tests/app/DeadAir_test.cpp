// The watch on the air in the window, on the engines: silence, stalls, a lost daemon and a list
// running dry are raised as notices and logged; songs with quiet passages raise nothing; the
// fallback skip is heard.
#include "AirCheck.h"
#include "AirPath.h"
#include "BroadcastWindow.h"
#include "CarriedOut.h"
#include "CsvReader.h"
#include "OnlyAlarm.h"
#include "TestFolder.h"
#include "ToneFiles.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using watch::AirWatch;
using watch::DeadAirAlarm;
using watch::DeadAirKind;

namespace {

constexpr int Patience = 60000; // ms: generous, the machine may be busy

// The window on an engine, what its watch raised, and an as-run log of its own. The daemon streams
// what it plays, and the watch measures the stream.
struct Watched {
    BroadcastWindow w;
    QTemporaryDir dir = testFolder("deadair");
    asrun::AsRunLog log{asrun::AsRunLog::Options{dir.filePath("as-run"), dir.filePath("state"), "studio-a"}};
    QList<DeadAirAlarm> began, ended;
    QStringList fellBack;

    explicit Watched(const std::string &engine, AirWatch::Options options) : w(engine, true)
    {
        AirWatch &watch = w.form->airWatch();
        if (w.engine.stream)
            options.streamUrl = w.engine.stream->url();
        watch.options = options;
        QObject::connect(&watch, &AirWatch::alarmBegan, [this](const DeadAirAlarm &a) { began << a; });
        QObject::connect(&watch, &AirWatch::alarmEnded, [this](const DeadAirAlarm &a) { ended << a; });
        QObject::connect(&watch, &AirWatch::fellBack,
                         [this](const DeadAirAlarm &, const QString &text) { fellBack << text; });
        w.form->keepAsRunLog(log);
    }
    void start(const QStringList &files)
    {
        w.drop(files);
        w.form->cmdStartQueue_Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.player().PlayState() == player::Playing; }, Patience));
    }
    bool raised(DeadAirKind kind) const
    {
        return std::any_of(began.begin(), began.end(), [&](const DeadAirAlarm &a) { return a.kind == kind; });
    }
    bool noticed(DeadAirKind kind) const
    {
        const auto &all = w.form->notices().all();
        return std::any_of(all.begin(), all.end(), [&](const app::Notices::Notice &n) {
            return n.source == QStringLiteral("dead air: ") + watch::deadAirWord(kind);
        });
    }
    QString kinds() const
    {
        QStringList words;
        for (const DeadAirAlarm &a : began)
            words << a.text;
        return words.join(" | ");
    }
    // The titles of the dead-air rows of the day files.
    QStringList deadAirRows()
    {
        EXPECT_TRUE(log.settle());
        QStringList titles;
        for (const QString &name : QDir(dir.filePath("as-run")).entryList({"*.csv"})) {
            QFile file(QDir(dir.filePath("as-run")).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            bool ok = false;
            for (const QStringList &row : CsvReader::read(file.readAll(), ok))
                if (row.value(6) == "dead air")
                    titles << row.value(4);
        }
        return titles;
    }
};

// A watch on the core alone, without the window: what it raised, ticked as the window ticks it.
struct CoreWatch {
    broadcast::Broadcast core;
    AirWatch watch;
    QList<DeadAirAlarm> began, ended;
    QStringList fellBack;
    QTimer tick;

    explicit CoreWatch(player::Player &player) : core(player), watch(player, core)
    {
        QObject::connect(&watch, &AirWatch::alarmBegan, [this](const DeadAirAlarm &a) { began << a; });
        QObject::connect(&watch, &AirWatch::alarmEnded, [this](const DeadAirAlarm &a) { ended << a; });
        QObject::connect(&watch, &AirWatch::fellBack,
                         [this](const DeadAirAlarm &, const QString &text) { fellBack << text; });
        QObject::connect(&tick, &QTimer::timeout, [this] { watch.tick(); });
        tick.start(500);
    }
};

class DeadAir : public ::testing::TestWithParam<std::string> {};

} // namespace

// Every alarm armed at its shortest, through songs whose quiet passages stay above the level and
// the switches between them: none is raised.
TEST_P(DeadAir, SongsWithQuietPassagesRaiseNoAlarm)
{
    ToneFiles tones;
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files << tones.makeParts(QStringLiteral("quiet%1.ogg").arg(i), {{1.5, 0.5}, {2.5, 0.01}, {1, 0.5}},
                                 330 + 110 * i); // -40 dBFS in the middle
    AirWatch::Options options = AirWatch::Options::off();
    options.stallSeconds = 3;
    options.silenceSeconds = 2;
    Watched air(GetParam(), options);
    air.start(files);
    ASSERT_TRUE(QTest::qWaitFor([&] { return air.w.player().PlayState() == player::Stopped; }, Patience));
    EXPECT_TRUE(air.began.isEmpty()) << air.kinds().toStdString();
}

// The warning comes when the broadcast clock says the list ends within the lead, and names the
// time of day the clock panel shows; it ends with the list.
TEST_P(DeadAir, TheListRunningDryIsWarnedAtTheClocksTime)
{
    ToneFiles tones;
    Watched air(GetParam(), onlyAlarm(DeadAirKind::RunsDry, 4));
    QString panel;
    QObject::connect(&air.w.form->airWatch(), &AirWatch::alarmBegan,
                     [&] { panel = air.w.form->statusPanels[3]->text(); });
    air.start({tones.make("a.ogg", 3), tones.make("b.ogg", 3)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return air.raised(DeadAirKind::RunsDry); }, Patience));
    EXPECT_TRUE(air.noticed(DeadAirKind::RunsDry));
    const DeadAirAlarm &alarm = air.began.front();
    // The panel of the same tick says when the list ends: the alarm names that second, or the one
    // before it (the panel counts a song's part of a second as a whole one).
    const QRegularExpression time(QStringLiteral("(\\d\\d:\\d\\d:\\d\\d)"));
    const QTime said = QTime::fromString(time.match(alarm.text).captured(1), "HH:mm:ss");
    const QTime ends = QTime::fromString(
        QRegularExpression(QStringLiteral("ends (\\d\\d:\\d\\d:\\d\\d)")).match(panel).captured(1), "HH:mm:ss");
    ASSERT_TRUE(said.isValid() && ends.isValid()) << alarm.text.toStdString() << " / " << panel.toStdString();
    EXPECT_GE(said.secsTo(ends), 0) << alarm.text.toStdString() << " / " << panel.toStdString();
    EXPECT_LE(said.secsTo(ends), 1) << alarm.text.toStdString() << " / " << panel.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !air.ended.isEmpty(); }, Patience));
    EXPECT_FALSE(air.noticed(DeadAirKind::RunsDry));
    EXPECT_EQ(air.began.size(), 1) << air.kinds().toStdString();
}

// 15 s of silence in the middle of a song: raised at its time, shown until the sound comes
// back, then logged. The embedded engine measures its output, the daemon's is measured in its stream.
TEST_P(DeadAir, SilenceInASongIsRaisedUntilTheSoundComesBack)
{
    ToneFiles tones;
    Watched air(GetParam(), onlyAlarm(DeadAirKind::Silence, 3));
    air.start({tones.makeParts("gap.ogg", {{2, 0.5}, {15, 0}, {2, 0.5}})});
    ASSERT_TRUE(QTest::qWaitFor([&] { return air.raised(DeadAirKind::Silence); }, Patience))
        << air.kinds().toStdString();
    EXPECT_TRUE(air.noticed(DeadAirKind::Silence));
    EXPECT_EQ(air.w.form->notices().all().back().severity, app::Notices::Severity::Error);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !air.ended.isEmpty(); }, Patience));
    EXPECT_GT(air.w.player().PlayState(), player::Stopped) << "the sound came back in the song";
    EXPECT_FALSE(air.noticed(DeadAirKind::Silence));
    EXPECT_EQ(air.began.size(), 1) << air.kinds().toStdString();
    const QStringList rows = air.deadAirRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains("silent")) << rows[0].toStdString();
}

// A daemon stopped dead (SIGSTOP) or killed while it plays.
TEST(DeadAirDaemon, AFrozenOrKilledDaemonIsDeadAir)
{
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed" : "frozen");
        ToneFiles tones;
        Watched air("mpd", onlyAlarm(DeadAirKind::Stall, 3));
        air.start({tones.make("long.ogg", 120)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return air.w.player().Position() > 500; }, Patience));
        MpdDaemon &daemon = *air.w.engine.daemon;
        kill ? daemon.kill() : daemon.freeze();
        ASSERT_TRUE(QTest::qWaitFor([&] { return air.raised(DeadAirKind::Stall); }, Patience));
        EXPECT_TRUE(air.noticed(DeadAirKind::Stall));
        if (!kill)
            daemon.thaw();
        air.w.form->airWatch().programEnds(); // as the program ends: the alarm still on is logged
        EXPECT_EQ(air.deadAirRows().size(), 1);
    }
}

// The sound server the embedded engine plays to stops answering (SIGSTOP): the engine says it
// plays, and once its output is full nothing moves. Raised as a stall; it ends when the server goes
// on and the song moves again.
TEST(DeadAirEmbedded, ASoundServerThatHangsIsAStall)
{
    ToneFiles tones;
    AirPath path("mpv");
    CoreWatch watched(path.player());
    auto &[core, watch, began, ended, fellBack, tick] = watched;
    watch.options = onlyAlarm(DeadAirKind::Stall, 3);

    core.setRows({{ui::newEntryId(), tones.make("long.ogg", 120), 120, true, {}}});
    core.startQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return path.player().Position() > 1000; }, Patience));
    path.sink()->freeze();
    const bool raised = QTest::qWaitFor([&] { return !began.isEmpty(); }, Patience);
    const player::Long state = path.player().PlayState();
    path.sink()->thaw();
    ASSERT_TRUE(raised);
    EXPECT_EQ(began.front().kind, DeadAirKind::Stall);
    EXPECT_TRUE(began.front().text.contains("not moved")) << began.front().text.toStdString();
    EXPECT_EQ(state, player::Playing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, Patience));
    EXPECT_EQ(began.size(), 1);
    EXPECT_EQ(path.player().PlayState(), player::Playing) << "the song goes on";
}

// With the fallback on, a silent song is skipped: the next one is heard whole.
TEST(DeadAirEmbedded, TheFallbackSkipsASilentSongToTheNextOne)
{
    ToneFiles tones;
    AirSignalFiles signalFiles;
    const SignalSong next = signalFiles.make("next.wav", 2, 523);
    AirPath path("mpv");
    CoreWatch watched(path.player());
    auto &[core, watch, began, ended, fellBack, tick] = watched;
    watch.options = onlyAlarm(DeadAirKind::Silence, 2);
    watch.options.fallbackSeconds = 3;

    core.setRows({{ui::newEntryId(), tones.makeSilence("silent.wav", 60), 60, true, {}},
                  {ui::newEntryId(), next.path, 2, true, {}}});
    const auto recorder = path.record();
    core.startQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fellBack.isEmpty(); }, Patience));
    EXPECT_TRUE(fellBack.front().contains("skipped")) << fellBack.front().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return path.player().PlayState() == player::Stopped; }, Patience));
    const AirCheck heard(recorder->stop(300), {next});
    const auto aired = heard.aired(0);
    ASSERT_EQ(aired.size(), 1u) << heard.describe().toStdString();
    EXPECT_EQ(aired.front().first, 0) << heard.describe().toStdString();
    EXPECT_EQ(aired.front().last, next.frames - 1) << heard.describe().toStdString();
}

namespace {

// A fallback playlist in the folder, its songs named relative to it.
QString writeFallbackList(const QString &folder, const QStringList &songs)
{
    const QString path = folder + QStringLiteral("/fallback.m3u");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    for (const QString &song : songs)
        file.write(QFileInfo(song).fileName().toUtf8() + '\n');
    return path;
}

} // namespace

// The list runs dry: the fallback's first song follows the last song at its end, the row the
// operator adds while it plays follows it at its end, and the fallback's next song only that row:
// every song heard whole, in order.
TEST_P(DeadAir, TheFallbackFillsADryListUntilTheOperatorsRowFollows)
{
    AirSignalFiles signalFiles;
    const std::vector<SignalSong> songs = {signalFiles.make("last.wav", 2, 330), signalFiles.make("f1.wav", 3, 440),
                                           signalFiles.make("f2.wav", 2, 554), signalFiles.make("added.wav", 2, 659)};
    AirPath path(QString::fromStdString(GetParam()));
    CoreWatch watched(path.player());
    auto &[core, watch, began, ended, fellBack, tick] = watched;
    watch.options = AirWatch::Options::off();
    watch.options.fallbackSeconds = 15;
    watch.options.fallbackFile = writeFallbackList(signalFiles.folder(), {songs[1].path, songs[2].path});
    std::vector<broadcast::Broadcast::Row> rows = {{ui::newEntryId(), songs[0].path, 2, true, {}}};
    const auto add = [&](const QString &file) {
        rows = core.rows();
        rows.push_back({ui::newEntryId(), file, 0, false, {}});
        core.setRows(rows);
        return rows.back().id;
    };
    const auto remove = [&](player::EntryId id) {
        rows = core.rows();
        std::erase_if(rows, [id](const broadcast::Broadcast::Row &r) { return r.id == id; });
        core.setRows(rows);
    };
    watch.fallbackHands() = {[&](const playlist::PlaylistItem &item) { return add(item.path); }, remove,
                             [&](player::EntryId id) { core.playRow(core.rowOf(id)); }};
    core.setRows(rows);
    std::unique_ptr<AirRecorder> recorder;
    if (GetParam() == "mpv")
        recorder = path.record();
    core.startQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return path.player().PlayState() == player::Playing; }, Patience));
    if (!recorder)
        recorder = path.record();
    const auto onAir = [&](const SignalSong &song) {
        const int row = core.onAirRow();
        return row > 0 && core.rows()[size_t(row - 1)].path == song.path;
    };
    const auto list = [&] {
        QStringList paths;
        for (const broadcast::Broadcast::Row &r : core.rows())
            paths << (r.id == core.onAir() ? "*" : "") + QFileInfo(r.path).fileName();
        return paths.join(' ').toStdString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return onAir(songs[1]); }, Patience)) << list();
    add(songs[3].path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onAir(songs[2]) && path.player().Position() > 1000; }, Patience))
        << list();
    core.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return path.player().PlayState() == player::Stopped; }, Patience));
    const AirCheck heard(recorder->stop(300), songs);
    qint64 at = -1;
    for (const int song : {0, 1, 3}) {
        SCOPED_TRACE(song);
        const auto aired = heard.airings(song);
        ASSERT_EQ(aired.size(), 1u) << heard.describe().toStdString();
        if (song > 0) // the daemon's stream is read from once it plays
            EXPECT_EQ(aired.front().first, 0) << heard.describe().toStdString();
        EXPECT_EQ(aired.front().last, songs[size_t(song)].frames - 1) << heard.describe().toStdString();
        EXPECT_GT(aired.front().at, at) << heard.describe().toStdString();
        at = aired.front().at;
    }
    ASSERT_FALSE(heard.aired(2).empty()) << heard.describe().toStdString();
    EXPECT_GT(heard.aired(2).front().at, at) << heard.describe().toStdString();
    // One alarm while the first fallback song played, the next from the second.
    ASSERT_EQ(began.size(), 2);
    EXPECT_EQ(began.front().kind, DeadAirKind::Fallback);
    ASSERT_GE(ended.size(), 1);
    EXPECT_EQ(ended.front().kind, DeadAirKind::Fallback);
}

// In the window the fallback's song is a row of the list, its alarm a notice until the operator's
// row begins, and its airing a dead-air row of the as-run log beside the songs' own.
TEST(DeadAirEmbedded, TheFallbackIsARowANoticeAndAnAsRunRow)
{
    ToneFiles tones;
    AirWatch::Options options = AirWatch::Options::off();
    options.fallbackSeconds = 15;
    options.fallbackFile = tones.make("fallback.ogg", 3);
    Watched air("mpv", options);
    air.start({tones.make("last.ogg", 2)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return air.raised(DeadAirKind::Fallback); }, Patience));
    EXPECT_TRUE(air.noticed(DeadAirKind::Fallback));
    air.w.form->pls.GetData(2); // the next may wait after it
    EXPECT_EQ(air.w.form->pls.gFileName, options.fallbackFile);
    EXPECT_EQ(air.w.form->core().onAirRow(), 2);
    air.w.drop({tones.make("added.ogg", 2)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !air.ended.isEmpty(); }, Patience));
    EXPECT_EQ(air.w.form->core().onAirRow(), 3);
    EXPECT_FALSE(air.noticed(DeadAirKind::Fallback));
    const QStringList rows = air.deadAirRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains("fallback")) << rows[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, DeadAir, ::testing::Values("mpv", "mpd"));
