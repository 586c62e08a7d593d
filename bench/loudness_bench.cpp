// What measuring a file costs: the analysis (loudness, true peak, range and cue points from one
// pass) against a plain loop that decodes the same files with the same libraries and only feeds
// the meter, on one core; and the background service measuring them on its two threads.
#include "BenchReport.h"
#include "TestFolder.h"
#include "ToneFiles.h"
#include "loudness/AudioDecoder.h"
#include "loudness/FileAnalysis.h"
#include "loudness/LoudnessService.h"

#include <QProcess>
#include <QSignalSpy>
#include <ebur128.h>
#include <stdexcept>

namespace {

constexpr int Runs = 5;
constexpr int Files = 4;
constexpr double MinutesEach = 2;

// Music-like test songs: pink noise, stereo, 44100 Hz, its level moving.
QStringList makeSongs(const ToneFiles &files)
{
    QStringList paths;
    for (int i = 0; i < Files; ++i) {
        paths << files.folder() + QStringLiteral("/song%1.flac").arg(i);
        QProcess sox;
        sox.start("sox", {"-n", "-r", "44100", "-c", "2", paths.back(), "synth", QString::number(MinutesEach * 60),
                          "pinknoise", "tremolo", "0.5", "40", "vol", "0.3"});
        if (!sox.waitForFinished(300000) || sox.exitCode() != 0)
            throw std::runtime_error("sox failed");
    }
    return paths;
}

void plainLoop(const QString &path)
{
    loudness::AudioDecoder decoder(path);
    const unsigned channels = unsigned(decoder.channels().size());
    ebur128_state *meter = ebur128_init(channels, static_cast<unsigned long>(decoder.rate()),
                                        EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    std::vector<float> samples;
    while (decoder.read(samples))
        ebur128_add_frames_float(meter, samples.data(), samples.size() / channels);
    double value = 0;
    ebur128_loudness_global(meter, &value);
    ebur128_loudness_range(meter, &value);
    for (unsigned c = 0; c < channels; ++c)
        ebur128_true_peak(meter, c, &value);
    ebur128_destroy(&meter);
}

} // namespace

int runBenchmarks()
{
    const ToneFiles files;
    const QStringList songs = makeSongs(files);
    const double minutes = Files * MinutesEach;
    // Taken in turns, so that a busy moment of the shared machine falls on both alike.
    double analysis = 1e300, baseline = 1e300;
    for (int run = 0; run < Runs; ++run) {
        analysis = std::min(analysis, bestMs(
                                          1, [] {},
                                          [&] {
                                              for (const QString &song : songs)
                                                  loudness::analyseFile(song, {});
                                          }));
        baseline = std::min(baseline, bestMs(
                                          1, [] {},
                                          [&] {
                                              for (const QString &song : songs)
                                                  plainLoop(song);
                                          }));
    }
    reportCase("analysis_per_hour_of_audio", analysis * 60 / minutes, baseline * 60 / minutes);
    reportFigure("loudness_analysis_ms",
                 QStringLiteral("%1 per minute of audio (one core)").arg(analysis / minutes, 0, 'f', 1).toStdString());
    // The service as the console runs it: its threads, the cache empty each time.
    const double service = bestMs(
        Runs, [] {},
        [&] {
            const QTemporaryDir cache = testFolder("loudness-bench");
            loudness::LoudnessService s(cache.path(), {});
            QSignalSpy measured(&s, &loudness::LoudnessService::measured);
            for (const QString &song : songs)
                s.analyse(song);
            while (measured.size() < songs.size())
                measured.wait(60000);
        });
    reportFigure("loudness_analysis_ms", QStringLiteral("%1 per minute of audio (the service's two threads)")
                                             .arg(service / minutes, 0, 'f', 1)
                                             .toStdString());
    return 0;
}
