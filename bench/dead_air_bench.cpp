// The air watch on the engines, ticked twice a second as the window ticks it: how late after its
// threshold each kind of dead air is raised, measured against what the engine did (a position
// polled every few milliseconds, the daemon's signal, the list's last song leaving), and what a
// tick costs the UI thread. The daemon's silence is measured in its httpd stream.
#include "BenchReport.h"
#include "OnlyAlarm.h"
#include "PlayerEngine.h"
#include "ToneFiles.h"
#include "watch/AirWatch.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <optional>

using watch::AirWatch;
using watch::DeadAirAlarm;
using watch::DeadAirKind;

namespace {

// Each measurement is taken this many times, each time on a fresh Station; the figure reported is
// the median of the runs that produced a value.
constexpr int Runs = 3;
// Bounds every wait in milliseconds: a run whose condition or alarm does not come within it adds
// no late value.
constexpr int Patience = 60000;

// Every timestamp comes from this one clock, so raisedAt minus a polled time is a lateness in the
// units of the thresholds added to it.
qint64 steadyNow() { return asrun::AsRunLog::steadyNow(); }

// An engine with the core and the watch on it, ticked as the window ticks it.
struct Station {
    PlayerEngine engine;
    broadcast::Broadcast core;
    AirWatch watch;
    QTimer tick;
    std::vector<double> tickUs;
    std::optional<qint64> raisedAt;

    // The daemon streams what it plays, and the watch measures the stream.
    Station(const std::string &kind, AirWatch::Options options)
        : engine(PlayerEngine::start(kind, true)), core(*engine.player), watch(*engine.player, core)
    {
        // Only an engine that has a stream sets the URL; otherwise the streamUrl passed in stays.
        if (engine.stream)
            options.streamUrl = engine.stream->url();
        watch.options = options;
        QObject::connect(&watch, &AirWatch::alarmBegan, [this](const DeadAirAlarm &) {
            // Only the first alarm counts; later alarmBegan signals leave raisedAt as it is.
            if (!raisedAt)
                raisedAt = steadyNow();
        });
        // Each tick is timed separately and kept in microseconds for reportTicks.
        QObject::connect(&tick, &QTimer::timeout, [this] {
            QElapsedTimer t;
            t.start();
            watch.tick();
            tickUs.push_back(t.nsecsElapsed() / 1e3);
        });
        // Runs only while the event loop turns, which the qWaitFor calls below provide.
        tick.start(500);
    }
    player::Player &player() { return *engine.player; }
    void play(const std::vector<std::pair<QString, int>> &files)
    {
        std::vector<broadcast::Broadcast::Row> rows;
        for (const auto &[path, seconds] : files)
            rows.push_back({ui::newEntryId(), path, seconds, true, {}});
        core.setRows(rows);
        core.startQueue();
    }
    // The steady time the condition first held, polled between the ticks.
    std::optional<qint64> whenFirst(const std::function<bool()> &condition)
    {
        std::optional<qint64> at;
        QTest::qWaitFor(
            [&] {
                // The condition is no longer evaluated once it has held; qWaitFor keeps processing
                // events between polls, so the ticks go on.
                if (!at && condition())
                    at = steadyNow();
                return at.has_value();
            },
            Patience);
        return at;
    }
    bool waitRaised()
    {
        // Returns false if no alarm comes within Patience.
        return QTest::qWaitFor([&] { return raisedAt.has_value(); }, Patience);
    }
};

// Late values are printed rounded to whole milliseconds; with no values, median gives -1.
void report(const char *kind, const char *engine, int thresholdMs, const std::vector<double> &late)
{
    QStringList runs;
    for (double v : late)
        runs << QString::number(v, 'f', 0);
    reportFigure("dead_air_detect_ms", QStringLiteral("kind=%1 engine=%2 threshold_ms=%3 late_ms=%4 runs=%5")
                                           .arg(kind, engine)
                                           .arg(thresholdMs)
                                           .arg(median(late), 0, 'f', 0)
                                           .arg(runs.join(','))
                                           .toStdString());
}

std::vector<double> silence(const ToneFiles &tones, const std::string &engine, std::vector<double> &tickUs)
{
    // The parts last 2, 8 and 2 seconds, 12 in all, matching the length given to play; the quiet
    // is taken to start once the position reaches 2000.
    const QString gap = tones.makeParts("gap.ogg", {{2, 0.5}, {8, 0}, {2, 0.5}});
    std::vector<double> late;
    for (int i = 0; i < Runs; ++i) {
        Station s(engine, onlyAlarm(DeadAirKind::Silence, 3));
        s.play({{gap, 12}});
        const auto quiet = s.whenFirst([&] { return s.player().Position() >= 2000; });
        if (quiet && s.waitRaised())
            late.push_back(double(*s.raisedAt - (*quiet + 3000)));
        // Tick costs are kept even from runs that raised nothing.
        tickUs.insert(tickUs.end(), s.tickUs.begin(), s.tickUs.end());
    }
    return late;
}

// The daemon stopped dead (SIGSTOP) or killed while a song plays.
std::vector<double> daemonGone(const ToneFiles &tones, bool kill, std::vector<double> &tickUs)
{
    const QString song = tones.make("long.ogg", 60);
    std::vector<double> late;
    for (int i = 0; i < Runs; ++i) {
        Station s("mpd", onlyAlarm(DeadAirKind::Stall, 3));
        s.play({{song, 60}});
        // A run whose playback never passes one second is skipped.
        if (!s.whenFirst([&] { return s.player().Position() > 1000; }))
            continue;
        const qint64 gone = steadyNow();
        kill ? s.engine.daemon->kill() : s.engine.daemon->freeze();
        if (s.waitRaised())
            late.push_back(double(*s.raisedAt - (gone + (kill ? 0 : 3000))));
        // Only a frozen daemon is let go; a killed one has nothing to thaw.
        if (!kill)
            s.engine.daemon->thaw();
        tickUs.insert(tickUs.end(), s.tickUs.begin(), s.tickUs.end());
    }
    return late;
}

std::vector<double> runsDry(const ToneFiles &tones, const std::string &engine, std::vector<double> &tickUs)
{
    const QString a = tones.make("a.ogg", 3), b = tones.make("b.ogg", 3);
    std::vector<double> late;
    for (int i = 0; i < Runs; ++i) {
        Station s(engine, onlyAlarm(DeadAirKind::RunsDry, 4));
        std::optional<qint64> endedAt;
        QObject::connect(&s.player(), &player::Player::EntryLeft, [&](player::EntryId id, player::LeftBecause) {
            // Only the last row's departure marks the list as run dry.
            if (id == s.core.rows().back().id)
                endedAt = steadyNow();
        });
        s.play({{a, 3}, {b, 3}});
        if (s.waitRaised() && QTest::qWaitFor([&] { return endedAt.has_value(); }, Patience))
            late.push_back(double(*s.raisedAt - (*endedAt - 4000)));
        tickUs.insert(tickUs.end(), s.tickUs.begin(), s.tickUs.end());
    }
    return late;
}

void reportTicks(const char *engine, const std::vector<double> &us)
{
    // With no ticks recorded, -1 stands for the worst.
    const double worst = us.empty() ? -1 : *std::max_element(us.begin(), us.end());
    reportFigure("dead_air_watch_ui_us", QStringLiteral("engine=%1 median=%2 max=%3 ticks=%4")
                                             .arg(engine)
                                             .arg(median(us), 0, 'f', 1)
                                             .arg(worst, 0, 'f', 1)
                                             .arg(us.size())
                                             .toStdString());
}

} // namespace

int runBenchmarks()
{
    ToneFiles tones;
    std::vector<double> mpvTicks, mpdTicks;
    // Each engine's tick costs accumulate across every kind it runs, so mpd's figure also covers
    // stall, lost and runs_dry.
    report("silence", "mpv", 3000, silence(tones, "mpv", mpvTicks));
    report("silence", "mpd", 3000, silence(tones, "mpd", mpdTicks));
    report("stall", "mpd", 3000, daemonGone(tones, false, mpdTicks));
    report("lost", "mpd", 0, daemonGone(tones, true, mpdTicks));
    for (const char *engine : {"mpv", "mpd"})
        report("runs_dry", engine, 4000, runsDry(tones, engine, engine == std::string("mpv") ? mpvTicks : mpdTicks));
    reportTicks("mpv", mpvTicks);
    reportTicks("mpd", mpdTicks);
    return 0;
}
