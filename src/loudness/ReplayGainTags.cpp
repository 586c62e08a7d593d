/*
 * Checks that the file is there, its permission bits and its suffix, then opens it with the TagLib
 * class for that format and writes the two ReplayGain track values. It returns an empty text on
 * success or a reason otherwise. FLAC and Ogg Vorbis get Vorbis comment fields that replace older
 * fields of the same name; MP3 gets user text frames in an ID3v2 tag saved as version 2.4.
 * ReplayGain::of derives the values from a measurement, and gainText and peakText format them for
 * the tags.
 */
#include "loudness/ReplayGainTags.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace loudness {

namespace {

constexpr char GainKey[] = "REPLAYGAIN_TRACK_GAIN";
constexpr char PeakKey[] = "REPLAYGAIN_TRACK_PEAK";

// The text goes to TagLib as UTF-8 and is marked as UTF-8, so characters outside Latin-1 survive.
TagLib::String tagText(const QString &text) { return TagLib::String(text.toStdString(), TagLib::String::UTF8); }

void putComment(TagLib::Ogg::XiphComment &comment, const ReplayGain &gain)
{
    // The true argument replaces an existing field with this key instead of adding a second one.
    comment.addField(GainKey, tagText(gain.gainText()), true);
    comment.addField(PeakKey, tagText(gain.peakText()), true);
}

void putFrame(TagLib::ID3v2::Tag &tag, const char *key, const QString &value)
{
    // One frame per key: older ones, of any case, go.
    const TagLib::ID3v2::FrameList frames = tag.frameList("TXXX");
    // frames is a copy of the list, so removing frames from the tag does not disturb the loop.
    for (TagLib::ID3v2::Frame *frame : frames)
        if (auto *text = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame *>(frame);
            text && text->description().upper() == key)
            tag.removeFrame(text);
    // The tag takes ownership of the frame once it is added.
    auto *frame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::UTF8);
    frame->setDescription(key);
    frame->setText(tagText(value));
    tag.addFrame(frame);
}

// An invalid file is reported before a read-only one; empty means the file can be written.
template <typename File> QString refusedToOpen(const File &file)
{
    if (!file.isValid())
        return QStringLiteral("its tags cannot be read");
    if (file.readOnly())
        return QStringLiteral("it is read-only");
    return {};
}

QString write(TagLib::FLAC::File &file, const ReplayGain &gain)
{
    // true creates the Vorbis comment block when the FLAC file has none.
    putComment(*file.xiphComment(true), gain);
    return file.save() ? QString() : QStringLiteral("its tags could not be saved");
}

QString write(TagLib::Ogg::Vorbis::File &file, const ReplayGain &gain)
{
    putComment(*file.tag(), gain);
    return file.save() ? QString() : QStringLiteral("its tags could not be saved");
}

QString write(TagLib::MPEG::File &file, const ReplayGain &gain)
{
    // true creates an ID3v2 tag when the file has none.
    TagLib::ID3v2::Tag &tag = *file.ID3v2Tag(true);
    putFrame(tag, GainKey, gain.gainText());
    putFrame(tag, PeakKey, gain.peakText());
    // Only the ID3v2 tag is written: an ID3v1 or APE tag the file has stays as it is.
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4,
                     TagLib::File::DoNotDuplicate)
               ? QString()
               : QStringLiteral("its tags could not be saved");
}

template <typename File> QString openAndWrite(const QString &path, const ReplayGain &gain)
{
    File file(QFile::encodeName(path).constData());
    const QString refused = refusedToOpen(file);
    return refused.isEmpty() ? write(file, gain) : refused;
}

} // namespace

ReplayGain ReplayGain::of(const Measurement &m)
{
    // -14 LUFS and -1 dBTP give -4 dB and a peak of about 0.891251; a silent measurement gives
    // infinite gain, which writeReplayGain refuses.
    return {ReferenceLufs - m.integratedLufs, std::pow(10.0, m.truePeakDbtp / 20)};
}

QString ReplayGain::gainText() const { return QString::number(trackGainDb, 'f', 2) + QStringLiteral(" dB"); }

QString ReplayGain::peakText() const { return QString::number(trackPeak, 'f', 6); }

QString writeReplayGain(const QString &path, const ReplayGain &gain)
{
    // Checked before anything is opened, so a file with nothing measurable is never touched.
    if (!std::isfinite(gain.trackGainDb) || !std::isfinite(gain.trackPeak))
        return QStringLiteral("nothing in it is loud enough to measure");
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("it is not there");
    // The owner's own mark counts even for an administrator, whom the system would let write.
    if (!(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        return QStringLiteral("it is read-only");
    // The format is chosen from the suffix alone, in any case; checking the contents is left to
    // TagLib when the file is opened.
    const QString suffix = info.suffix().toLower();
    if (suffix == u"flac")
        return openAndWrite<TagLib::FLAC::File>(path, gain);
    if (suffix == u"ogg" || suffix == u"oga")
        return openAndWrite<TagLib::Ogg::Vorbis::File>(path, gain);
    if (suffix == u"mp3")
        return openAndWrite<TagLib::MPEG::File>(path, gain);
    return QStringLiteral("only FLAC, Ogg Vorbis and MP3 files take ReplayGain tags");
}

} // namespace loudness
