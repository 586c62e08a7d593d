// The kept list: what one edit of a 10,000-row list costs until it is on disk (the window's thread
// only hands a copy over; the rest is the writer's), and the time from the start of a tarvika that
// was killed while a song aired to the first sample of that song on air again, heard on a private
// PulseAudio sink.
#include "AirCheck.h"
#include "BenchReport.h"
#include "PulseSink.h"
#include "broadcast/KeptListWriter.h"
#include "broadcast/ListKeeper.h"
#include "player/RecordingPlayer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int Runs = 7;

std::string figure(const std::vector<double> &runs, const QString &extra = {})
{
    QStringList texts;
    for (double v : runs)
        texts << QString::number(v, 'f', 1);
    QString text =
        QStringLiteral("median=%1 of=%2 runs=%3").arg(median(runs), 0, 'f', 1).arg(runs.size()).arg(texts.join(','));
    if (!extra.isEmpty())
        text += ' ' + extra;
    return text.toStdString();
}

std::vector<broadcast::Broadcast::Row> rows(int count, int edit)
{
    std::vector<broadcast::Broadcast::Row> list;
    list.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        list.push_back({ui::newEntryId(),
                        QStringLiteral("/srv/music/Artist %1/Album/%2 - Song %3.flac").arg(i % 97).arg(i).arg(edit),
                        180 + i % 120, true, QStringLiteral("Artist %1 - Song %2").arg(i % 97).arg(i)});
    return list;
}

void listKeep()
{
    QTemporaryDir folder;
    player::RecordingPlayer player;
    broadcast::Broadcast core(player);
    broadcast::ListKeeper keeper(folder.path());
    keeper.keep(core, player);
    core.setRows(rows(10000, 0));
    keeper.settle();
    std::vector<double> total, handOver;
    for (int run = 1; run <= Runs; ++run) {
        std::vector<broadcast::Broadcast::Row> edited = core.rows();
        edited.erase(edited.begin() + run); // one row deleted
        core.setRows(std::move(edited));
        QElapsedTimer t;
        t.start();
        QCoreApplication::processEvents(); // the window's turn: the copy is handed over
        handOver.push_back(t.nsecsElapsed() / 1e6);
        keeper.settle();
        total.push_back(t.nsecsElapsed() / 1e6);
    }
    reportFigure("list_keep_10000_ms",
                 figure(total, QStringLiteral("window_thread_median=%1").arg(median(handOver), 0, 'f', 2)));
}

// The kept files of a console that was killed 5 s into the second of three songs.
void writeKilledState(const QString &folder, const std::vector<SignalSong> &songs)
{
    std::vector<broadcast::Broadcast::Row> list;
    for (const SignalSong &s : songs)
        list.push_back({ui::newEntryId(), s.path, ui::Long(s.frames / SignalSong::rate), true, QString()});
    broadcast::KeptListWriter writer(folder, {});
    writer.handList(list, {});
    writer.handAir({list[1].id, 5000, true, false});
    writer.settle();
}

void restoreToAir()
{
    PulseSink sink;
    AirSignalFiles files;
    const std::vector<SignalSong> songs{files.make("first.wav", 3, 311), files.make("second.wav", 12, 523),
                                        files.make("third.wav", 3, 733)};
    std::vector<double> runs;
    QStringList faults;
    for (int run = 0; run < Runs; ++run) {
        QTemporaryDir state;
        writeKilledState(state.path() + "/tarvika", songs);
        QProcess tarvika;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_STATE_HOME", state.path());
        env.insert("TARVIKA_ASRUN_DIR", state.path() + "/as-run");
        env.insert("TARVIKA_MPV_AO", "pulse");
        env.insert("PULSE_SERVER", sink.server());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("TARVIKA_PLAYER");
        tarvika.setProcessEnvironment(env);
        tarvika.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto recorder = sink.record();
        QTest::qWait(300);
        const qint64 started = recorder->frames();
        tarvika.start(TARVIKA_PROGRAM, {});
        QTest::qWait(4000); // well past the start: the song is on air by then
        tarvika.kill();
        tarvika.waitForFinished();
        const AirCheck air(recorder->stop(), songs);
        const auto first = std::find_if(air.pieces().begin(), air.pieces().end(),
                                        [&](const AirCheck::Piece &p) { return p.at >= started && p.song >= 0; });
        if (first == air.pieces().end() || first->song != 1) {
            faults << "not the second song: " + air.describe().simplified();
            continue;
        }
        runs.push_back((first->at - started) * 1000.0 / SignalSong::rate);
    }
    reportFigure("restore_to_air_ms", figure(runs, faults.isEmpty() ? QString() : "faults=" + faults.join(';')));
}

} // namespace

int runBenchmarks()
{
    listKeep();
    restoreToAir();
    return 0;
}
