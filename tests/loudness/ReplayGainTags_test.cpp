// ReplayGain track tags written from the analysis into files sox makes, read back with TagLib.
#include "LoudnessFiles.h"
#include "loudness/AudioDecoder.h"
#include "loudness/FileAnalysis.h"
#include "loudness/ReplayGainTags.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

using loudness::ReplayGain;
using loudness::writeReplayGain;

namespace {

std::vector<float> decoded(const QString &path)
{
    loudness::AudioDecoder decoder(path);
    std::vector<float> all, piece;
    while (decoder.read(piece))
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

QByteArray bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TagLib::PropertyMap tags(const QString &path)
{
    const TagLib::FileRef file(QFile::encodeName(path).constData());
    return file.isNull() ? TagLib::PropertyMap() : file.file()->properties();
}

QString tag(const TagLib::PropertyMap &map, const char *key)
{
    const auto found = map.find(key);
    return found == map.end() ? QString() : QString::fromStdString(found->second.toString(";").to8Bit(true));
}

// The values follow the ReplayGain 2.0 convention: -18 LUFS as the reference, the peak linear.
TEST(ReplayGainTags, FollowTheReplayGainConvention)
{
    loudness::Measurement m;
    m.integratedLufs = -9.77;
    m.truePeakDbtp = -1;
    const ReplayGain gain = ReplayGain::of(m);
    EXPECT_EQ(gain.gainText(), QStringLiteral("-8.23 dB"));
    EXPECT_EQ(gain.peakText(), QStringLiteral("0.891251"));
}

// Each kind of file takes the track tags in its own tag form, a second writing replaces the first,
// the tags it had stay, and the audio decodes to the same samples as before.
TEST(ReplayGainTags, WritesTheTrackTagsAndLeavesTheAudioAsItIs)
{
    const ToneFiles files;
    const QStringList loud{"-c", "2", "synth", "3", "sine", "1000", "vol", "0.5"};
    for (const char *name : {"song.flac", "song.ogg", "song.mp3"}) {
        SCOPED_TRACE(name);
        const QString path = soxFile(files, QString::fromLatin1(name), loud);
        {
            TagLib::FileRef file(QFile::encodeName(path).constData());
            ASSERT_FALSE(file.isNull());
            file.tag()->setTitle("Evening Song");
            ASSERT_TRUE(file.save());
        }
        const std::vector<float> before = decoded(path);
        const loudness::Measurement m = loudness::analyseFile(path, {});

        ASSERT_EQ(writeReplayGain(path, ReplayGain{1.5, 0.25}), QString());
        const ReplayGain gain = ReplayGain::of(m);
        ASSERT_EQ(writeReplayGain(path, gain), QString());

        const TagLib::PropertyMap written = tags(path);
        EXPECT_EQ(tag(written, "REPLAYGAIN_TRACK_GAIN"), gain.gainText());
        EXPECT_EQ(tag(written, "REPLAYGAIN_TRACK_PEAK"), gain.peakText());
        EXPECT_EQ(tag(written, "TITLE"), QStringLiteral("Evening Song"));
        EXPECT_EQ(decoded(path), before);
    }
}

// What cannot take the tags is refused with the reason, and the file is left byte for byte.
TEST(ReplayGainTags, RefusesWhatCannotTakeThemAndLeavesItAlone)
{
    const ToneFiles files;
    const QStringList tone{"-c", "2", "synth", "1", "sine", "440", "vol", "0.3"};
    const QString readOnly = soxFile(files, "read-only.flac", tone);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString wave = soxFile(files, "plain.wav", tone);
    const QString notVorbis = files.folder() + "/flac-inside.ogg";
    QFile::copy(soxFile(files, "source.flac", tone), notVorbis);
    const struct {
        const char *what;
        QString path;
        ReplayGain gain;
        const char *reason;
    } cases[] = {
        {"read-only", readOnly, {-3, 0.3}, "read-only"},
        {"not a kind that takes them", wave, {-3, 0.3}, "only FLAC"},
        {"no Vorbis inside", notVorbis, {-3, 0.3}, "cannot be read"},
        {"nothing audible", soxFile(files, "silent.flac", {"-c", "2", "trim", "0", "1"}), {INFINITY, 0}, "loud enough"},
        {"gone", files.folder() + "/gone.flac", {-3, 0.3}, "not there"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = bytes(c.path);
        EXPECT_TRUE(writeReplayGain(c.path, c.gain).contains(QLatin1String(c.reason)));
        EXPECT_EQ(bytes(c.path), before);
    }
}

} // namespace
