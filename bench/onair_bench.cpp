// Silence at a commanded switch and the end of a song lost to "Finish song & stop", measured on
// what each engine hands to its output (tests/support/AirCheck), at the pace of real playback.
#include "AirCheck.h"
#include "AirPath.h"
#include "BenchReport.h"

#include <QFile>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

constexpr int Switches = 10;
constexpr int Finishes = 3;
constexpr int Patience = 30000;
constexpr int Crowd = 20000; // files beside the songs

// Frequencies that tell the songs apart, and whose sines differ where the ramp repeats.
std::vector<int> frequencies(int count)
{
    std::vector<int> found;
    for (int f = 300; int(found.size()) < count; f += 37) {
        const double turns = f * 65536.0 / SignalSong::rate;
        if (std::abs(turns - std::round(turns)) > 0.1)
            found.push_back(f);
    }
    return found;
}

QString list(const std::vector<double> &values)
{
    QStringList texts;
    for (double v : values)
        texts << QString::number(v, 'f', 1);
    return texts.join(',');
}

std::string figure(const std::vector<double> &runs)
{
    return QStringLiteral("median=%1 of=%2 runs=%3")
        .arg(median(runs), 0, 'f', 1)
        .arg(runs.size())
        .arg(list(runs))
        .toStdString();
}

void play(player::Player &player, const std::vector<SignalSong> &songs)
{
    player.ClearPlaylist();
    for (const SignalSong &s : songs)
        player.AppendFile(s.path);
    player.setPlaylistPosition(0);
    player.StartPlayback();
}

bool onAir(player::Player &player, const SignalSong &song)
{
    return QTest::qWaitFor(
        [&] { return player.PlayState() == player::Playing && player.CurrentFileName() == song.path; }, Patience);
}

// Next, every 600 ms, through a list of songs: the silence between each song and the next.
// neighbours: other files in the songs' folder, as on a station's disk.
std::vector<double> switchGaps(const QString &engine, int neighbours)
{
    AirPath path(engine);
    AirSignalFiles files;
    std::vector<SignalSong> songs;
    const std::vector<int> tones = frequencies(Switches + 1);
    for (int i = 0; i <= Switches; ++i)
        songs.push_back(files.make(QStringLiteral("song%1.wav").arg(i), 4, tones[size_t(i)]));
    for (int i = 0; i < neighbours; ++i)
        QFile(files.folder() + QStringLiteral("/other%1.mp3").arg(i)).open(QIODevice::WriteOnly);
    play(path.player(), songs);
    if (!onAir(path.player(), songs[0]))
        return {};
    const auto recorder = path.record();
    for (int i = 1; i <= Switches; ++i) {
        QTest::qWait(600);
        path.player().NextTrack();
        if (!onAir(path.player(), songs[size_t(i)]))
            return {};
    }
    QTest::qWait(600);
    const AirCheck air(recorder->stop(), songs);
    std::vector<double> gaps;
    for (int i = 0; i < Switches; ++i)
        if (const double gap = air.switchGapMs(i, i + 1); gap >= 0)
            gaps.push_back(gap);
    return gaps;
}

// What of the song's end was not aired after "Finish song & stop".
std::vector<double> finishTails(const QString &engine)
{
    std::vector<double> lost;
    for (int run = 0; run < Finishes; ++run) {
        AirPath path(engine);
        AirSignalFiles files;
        const std::vector<SignalSong> songs{files.make("a.wav", 2, 311), files.make("b.wav", 2, 523)};
        play(path.player(), songs);
        if (!onAir(path.player(), songs[0]))
            continue;
        const auto recorder = path.record();
        path.player().SendCommand(player::StopAfterCurrentCommand);
        if (!QTest::qWaitFor([&] { return path.player().PlayState() == player::Stopped; }, Patience))
            continue;
        const AirCheck air(recorder->stop(300), songs);
        const auto aired = air.aired(0);
        if (!aired.empty())
            lost.push_back(songs[0].ms(songs[0].frames - 1 - aired.back().last));
    }
    return lost;
}

} // namespace

int runBenchmarks()
{
    for (const char *name : {"mpv", "mpd"}) {
        const QString engine = QString::fromLatin1(name);
        for (const int neighbours : {0, Crowd}) {
            const std::vector<double> gaps = switchGaps(engine, neighbours);
            reportFigure("switch_gap_ms_" + engine.toStdString() + (neighbours ? "_crowded_folder" : ""), figure(gaps));
        }
        const std::vector<double> tails = finishTails(engine);
        reportFigure("finish_tail_lost_ms_" + engine.toStdString(), figure(tails));
    }
    return 0;
}
