/*
 * Reads an XSPF playlist with a streaming XML reader. The root must be <playlist>, every
 * <trackList> in it is walked, and each <track> is gathered into a Track and then turned into a
 * PlaylistItem. Elements of other names are skipped whole. Tracks with no location are dropped,
 * and any XML error met along the way throws, discarding the items read so far.
 */
#include "playlist/XspfPlaylist.h"

#include "playlist/PlaylistError.h"
#include "playlist/PlaylistLocation.h"

#include <QXmlStreamReader>

namespace playlist {

namespace {

struct Track {
    QString location, title, creator;
    qint64 ms = -1;
};

Track readTrack(QXmlStreamReader &xml)
{
    Track track;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        // Only the first location counts; a later one falls through to the skip below.
        if (name == u"location" && track.location.isEmpty()) {
            track.location = xml.readElementText();
        } else if (name == u"title") {
            track.title = xml.readElementText().trimmed();
        } else if (name == u"creator") {
            track.creator = xml.readElementText().trimmed();
        } else if (name == u"duration") {
            bool ok = false;
            const qint64 ms = xml.readElementText().trimmed().toLongLong(&ok);
            track.ms = ok && ms >= 0 ? ms : -1;
        } else {
            xml.skipCurrentElement();
        }
    }
    return track;
}

PlaylistItem itemOf(const Track &track, const QString &folder)
{
    PlaylistItem item;
    item.path = PlaylistLocation::resolveUri(track.location, folder);
    // Titles are worded "Artist - Title", as the player words them.
    item.title = track.creator.isEmpty() || track.title.isEmpty() ? track.title : track.creator + " - " + track.title;
    // Milliseconds round to the nearest second: 1499 gives 1, 1500 gives 2.
    item.seconds = track.ms < 0 ? -1 : (track.ms + 500) / 1000;
    return item;
}

} // namespace

std::vector<PlaylistItem> XspfPlaylist::read(QByteArrayView text, const QString &folder)
{
    QXmlStreamReader xml(text.toByteArray());
    std::vector<PlaylistItem> items;
    if (!xml.readNextStartElement() || xml.name() != u"playlist")
        throw PlaylistError("it is no XSPF playlist (its first element is not <playlist>)");
    while (xml.readNextStartElement()) {
        if (xml.name() != u"trackList") {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() != u"track") {
                xml.skipCurrentElement();
                continue;
            }
            if (const Track track = readTrack(xml); !track.location.isEmpty())
                items.push_back(itemOf(track, folder));
        }
    }
    // readNextStartElement returns false on an error just as at the end, so errors are looked for
    // once, after both loops.
    if (xml.hasError())
        throw PlaylistError(QStringLiteral("it is no well-formed XSPF playlist (line %1: %2)")
                                .arg(xml.lineNumber())
                                .arg(xml.errorString())
                                .toStdString());
    return items;
}

} // namespace playlist
