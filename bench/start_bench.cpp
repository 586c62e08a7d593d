// From a command of the window (Start Queue, Play and a double-click after a stop, Next while a
// song plays) to the first sample of its song on air, on each engine, heard on the captured
// output (tests/support/AirCheck): both engines play to a private PulseAudio sink that is
// recorded from before the press, so what aired before the song is in the capture too.
#include "AirCheck.h"
#include "AirPath.h"
#include "BenchReport.h"
#include "DropFiles.h"
#include "ScriptedDialogs.h"
#include "app/frmMain.h"
#include "mci/device/MciInterpreter.h"

#include <QTest>
#include <algorithm>
#include <functional>

namespace {

constexpr int Runs = 5; // per command and engine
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

// A command of the window that puts a song on air; press() gives the song it puts there.
struct Command {
    std::string name;
    std::function<int(app::frmMain &)> press;
    bool whilePlaying = false; // pressed while the first song is on air, not after a stop
};

const std::vector<Command> &commands()
{
    static const std::vector<Command> list{
        {"start", [](app::frmMain &f) { return f.cmdStartQueue_Click(), 0; }},
        {"play", [](app::frmMain &f) { return f.cmdPlay_Click(), 1; }},
        // The row without the playing frame: a double-click on that one replays it only once.
        {"double_click",
         [](app::frmMain &f) {
             const ui::Integer row = f.pls.Playing == 1 ? 2 : 1;
             f.pls.SelectIndex(row); // the first click
             f.pls.rowDoubleClick(row);
             return row - 1;
         }},
        {"next", [](app::frmMain &f) { return f.cmdSkipNext_Click(), 1; }, true},
    };
    return list;
}

bool stop(Station &station, QStringList &faults)
{
    station.form.cmdStopAll_Click();
    if (!QTest::qWaitFor([&] { return station.path.player().PlayState() == player::Stopped; }, Patience)) {
        faults << "never stopped";
        return false;
    }
    QTest::qWait(1500); // long enough for an output that closes on a stop to close
    return true;
}

// One press: how long after it the sink carried the song's first sample. A song that did not
// start from its first sample, or sound that is no test song's, is added to `faults` instead.
double pressOnce(Station &station, const std::vector<SignalSong> &songs, const Command &command, QStringList &faults)
{
    if (command.whilePlaying) {
        station.form.cmdStartQueue_Click();
        if (!QTest::qWaitFor([&] { return station.playing(songs[0]); }, Patience))
            return faults << "never on air", -1;
    } else if (!stop(station, faults)) {
        return -1;
    }
    const auto recorder = station.path.record();
    QTest::qWait(300);
    const qint64 pressed = recorder->frames();
    const int index = command.press(station.form);
    const SignalSong &song = songs[size_t(index)];
    if (!QTest::qWaitFor([&] { return station.playing(song); }, Patience))
        return faults << "never on air", -1;
    QTest::qWait(500);
    const AirCheck air(recorder->stop(), songs);
    const auto first = std::find_if(air.pieces().begin(), air.pieces().end(),
                                    [&](const AirCheck::Piece &p) { return p.at >= pressed && p.song == index; });
    if (first == air.pieces().end() || first->first != 0 || !air.faults(AirCheck::Kind::Unrecognised).empty()) {
        faults << "not the song from its first sample: " + air.describe().simplified();
        return -1;
    }
    return (first->at - pressed) * 1000.0 / SignalSong::rate;
}

void measure(const QString &engine)
{
    Station station(engine);
    AirSignalFiles files;
    const std::vector<SignalSong> songs{files.make("first.wav", 5, 311), files.make("second.wav", 5, 523)};
    dropFiles(station.form.pls, {songs[0].path, songs[1].path});
    // The operator presses a moment after the drop, once the rows show their titles.
    QTest::qWait(1500);
    for (const Command &command : commands()) {
        std::vector<double> runs;
        QStringList faults;
        for (int run = 0; run < Runs; ++run)
            if (const double ms = pressOnce(station, songs, command, faults); ms >= 0)
                runs.push_back(ms);
        reportFigure(command.name + "_latency_ms_" + engine.toStdString(), figure(runs, faults));
    }
}

} // namespace

int runBenchmarks()
{
    for (const char *name : {"mpv", "mpd"})
        measure(QString::fromLatin1(name));
    return 0;
}
