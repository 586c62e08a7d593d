// From "Start Queue" to the first sample on air, on each engine, heard on the captured output
// (tests/support/AirCheck): both engines play to a private PulseAudio sink that is recorded from
// before the press, so the silence before the song is in the capture too.
#include "AirCheck.h"
#include "AirPath.h"
#include "BenchReport.h"
#include "DropFiles.h"
#include "ScriptedDialogs.h"
#include "app/frmMain.h"
#include "mci/device/MciInterpreter.h"

#include <QTest>
#include <algorithm>

namespace {

constexpr int Starts = 5; // per engine: the first after start-up, then after a stop
constexpr int Patience = 30000;

std::string figure(const std::vector<double> &runs, const QStringList &faults)
{
    QStringList texts;
    for (double v : runs)
        texts << QString::number(v, 'f', 1);
    QString text = QStringLiteral("median=%1 max=%2 of=%3 runs=%4")
                       .arg(median(runs), 0, 'f', 1)
                       .arg(runs.empty() ? -1 : *std::max_element(runs.begin(), runs.end()), 0, 'f', 1)
                       .arg(runs.size())
                       .arg(texts.join(','));
    if (!faults.isEmpty())
        text += " faults=" + faults.join(';');
    return text.toStdString();
}

struct Station {
    AirPath path;
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    app::frmMain form;

    explicit Station(const QString &engine)
        : path(engine, AirPath::DaemonOutput::Pulse), form(path.player(), media, dialogs)
    {
        form.endProgram = [] {};
        form.Form_Load();
    }
    bool playing(const SignalSong &song)
    {
        return path.player().PlayState() == player::Playing && path.player().CurrentFileName() == song.path;
    }
};

// One press of Start Queue: how long the sink carried silence before the first song's first
// sample; a fault heard in the capture is added to `faults` instead.
double startOnce(Station &station, const std::vector<SignalSong> &songs, QStringList &faults)
{
    const auto recorder = station.path.record();
    QTest::qWait(300);
    const qint64 pressed = recorder->frames();
    station.form.cmdStartQueue_Click();
    if (!QTest::qWaitFor([&] { return station.playing(songs[0]); }, Patience)) {
        faults << "never on air";
        return -1;
    }
    QTest::qWait(500);
    const AirCheck air(recorder->stop(), songs);
    const auto first = std::find_if(air.pieces().begin(), air.pieces().end(),
                                    [&](const AirCheck::Piece &p) { return p.at >= pressed && p.song != -1; });
    if (first == air.pieces().end() || first->song != 0 || first->first != 0) {
        faults << "not the first song from its first sample: " + air.describe().simplified();
        return -1;
    }
    if (!air.faults().empty())
        faults << air.describe().simplified();
    return (first->at - pressed) * 1000.0 / SignalSong::rate;
}

std::vector<double> startLatencies(const QString &engine, QStringList &faults)
{
    Station station(engine);
    AirSignalFiles files;
    const std::vector<SignalSong> songs{files.make("first.wav", 5, 311), files.make("second.wav", 5, 523)};
    dropFiles(station.form.pls, {songs[0].path, songs[1].path});
    // The operator presses a moment after the drop, once the rows show their titles.
    QTest::qWait(1500);
    std::vector<double> runs;
    for (int run = 0; run < Starts; ++run) {
        if (const double ms = startOnce(station, songs, faults); ms >= 0)
            runs.push_back(ms);
        station.form.cmdStopAll_Click();
        if (!QTest::qWaitFor([&] { return station.path.player().PlayState() == player::Stopped; }, Patience))
            faults << "never stopped";
        QTest::qWait(1500); // long enough for an output that closes on a stop to close
    }
    return runs;
}

} // namespace

int runBenchmarks()
{
    for (const char *name : {"mpv", "mpd"}) {
        QStringList faults;
        const std::vector<double> runs = startLatencies(QString::fromLatin1(name), faults);
        reportFigure(std::string("start_latency_ms_") + name, figure(runs, faults));
    }
    return 0;
}
