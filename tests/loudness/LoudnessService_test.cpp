// Measuring in the background, each file once: the cache holds a file as it was measured.
#include "LoudnessFiles.h"
#include "TestFolder.h"
#include "loudness/FileAnalysis.h"
#include "loudness/LoudnessService.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>
#include <sys/time.h>

using loudness::CueOptions;
using loudness::LoudnessService;
using loudness::Measurement;

namespace {

constexpr int Patience = 60000; // ms: generous, the machine may be busy

// Asks for the files and waits until each is measured or refused.
void measure(LoudnessService &service, const QStringList &paths)
{
    // The spy exists before any analyse call, so a file measured at once is still counted.
    QSignalSpy measured(&service, &LoudnessService::measured);
    for (const QString &path : paths)
        service.analyse(path);
    QStringList told;
    // Counts signals rather than waiting once, since several files may be reported between two
    // waits.
    while (told.size() < paths.size()) {
        // FAIL returns from this helper only, leaving the calling test to report what it then
        // finds.
        if (measured.isEmpty() && !measured.wait(Patience))
            FAIL() << "measured only " << told.join(", ").toStdString();
        while (!measured.isEmpty())
            told << measured.takeFirst().at(0).toString();
    }
    // Compared as sets: each path must be told, in any order.
    EXPECT_EQ(QSet<QString>(told.cbegin(), told.cend()), QSet<QString>(paths.cbegin(), paths.cend()));
}

// Sets both the access and modification times of the file to the given second, so the service sees
// the file as changed.
void setModified(const QString &path, qint64 seconds)
{
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(LoudnessService, DecodesAFileOnceAndThenFindsItInTheCache)
{
    const ToneFiles files;
    const QTemporaryDir cache = testFolder("loudness-cache");
    const QString song = files.makeParts("song.flac", {{1, 0}, {3, 0.1}, {1, 0}}, 1000);
    const QString other = files.makeParts("other.flac", {{2, 0.3}}, 1000);
    // The reference: the same file measured directly, without the service or its cache.
    const Measurement expected = loudness::analyseFile(song, CueOptions{});
    {
        // Scoped so this service is gone before the runs below, which find its results only
        // through the cache folder.
        LoudnessService first(cache.path(), CueOptions{});
        measure(first, {song, other});
        EXPECT_EQ(first.decodes(), 2);
        EXPECT_EQ(first.measurement(song), expected);
    }
    // Another run, and steps that change what a measurement is worth.
    const struct {
        const char *what;
        std::function<void()> before;
        CueOptions options;
        int decodes;
    } runs[] = {
        {"the same files", [] {}, {}, 0},
        {"the song changed on disk", [&] { setModified(song, 1000000000); }, {}, 1},
        {"other cue options", [] {}, {.cueInLu = -30}, 2},
    };
    // Runs build on each other: the second sees the song's new time, the third new options, so
    // both files are decoded again.
    for (const auto &run : runs) {
        SCOPED_TRACE(run.what);
        run.before();
        // A fresh service on the same cache folder each run; decodes counts only files it had to
        // measure itself.
        LoudnessService again(cache.path(), run.options);
        measure(again, {song, other});
        EXPECT_EQ(again.decodes(), run.decodes);
        // The song's measurement still equals the reference, whether it came from the cache or
        // from a new decode.
        EXPECT_EQ(again.measurement(song), expected);
    }
}

TEST(LoudnessService, AFileThatCannotBeMeasuredIsSaidAndTheOthersGoOn)
{
    const ToneFiles files;
    const QTemporaryDir cache = testFolder("loudness-cache");
    const QString broken = files.folder() + "/broken.flac";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts like a FLAC file but holds no audio, so decoding fails after the file opens.
    file.write("fLaC but nothing after it");
    file.close();
    const QString song = files.makeParts("song.flac", {{2, 0.1}}, 1000);

    LoudnessService service(cache.path(), CueOptions{});
    measure(service, {broken, song});
    EXPECT_FALSE(service.measurement(broken));
    // The problem text names the file, as analyseFile's error does.
    EXPECT_TRUE(service.problem(broken).startsWith(broken)) << service.problem(broken).toStdString();
    ASSERT_TRUE(service.measurement(song));
    // A tone at amplitude 0.1 measures 20 log10(0.1) = -20 LUFS.
    EXPECT_NEAR(service.measurement(song)->integratedLufs, -20, 0.2);
    EXPECT_TRUE(service.problem(song).isEmpty());
}

} // namespace
