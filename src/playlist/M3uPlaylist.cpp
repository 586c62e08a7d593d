/*
 * Reads and writes M3U playlists as lists of PlaylistItem. An #EXTINF line sets the length and
 * title of the next path line, other lines starting with # are skipped, and paths are decoded and
 * resolved against the playlist's folder. write emits the header, then one #EXTINF line and one
 * path line per item.
 */
#include "playlist/M3uPlaylist.h"

#include "playlist/PlaylistLocation.h"

namespace playlist {

namespace {

const QByteArrayView ExtInf = "#EXTINF:";

// "#EXTINF:123 attribute="a,b",Artist - Title": the length, attributes, and after the first comma
// outside quotes, the title.
void readExtInf(QByteArrayView line, PlaylistItem &item)
{
    const QByteArrayView rest = line.sliced(ExtInf.size());
    qsizetype comma = -1;
    bool quoted = false;
    // For rest `123 a="x,y",Song` the comma at 8 is inside quotes and skipped; the one at 11 is
    // taken, so the title is "Song".
    for (qsizetype i = 0; i < rest.size() && comma < 0; ++i) {
        if (rest[i] == '"')
            quoted = !quoted;
        else if (rest[i] == ',' && !quoted)
            comma = i;
    }
    const QByteArrayView head = comma < 0 ? rest : rest.first(comma);
    qsizetype end = 0;
    // The leading run of digits, dots and minus signs: "123 a=..." gives "123".
    while (end < head.size() && (head[end] == '-' || head[end] == '.' || (head[end] >= '0' && head[end] <= '9')))
        ++end;
    bool ok = false;
    const double seconds = head.first(end).toDouble(&ok);
    // Rounds to the nearest second (12.6 gives 13); a negative, empty or unreadable length gives
    // -1.
    item.seconds = ok && seconds >= 0 ? qint64(seconds + 0.5) : -1;
    item.title = comma < 0 ? QString() : PlaylistLocation::decode(rest.sliced(comma + 1)).trimmed();
}

} // namespace

std::vector<PlaylistItem> M3uPlaylist::read(QByteArrayView text, const QString &folder)
{
    std::vector<PlaylistItem> items;
    PlaylistItem next;
    for (const QByteArrayView line : PlaylistLocation::lines(text)) {
        if (line.isEmpty())
            continue;
        if (line.startsWith(ExtInf)) {
            readExtInf(line, next);
        } else if (!line.startsWith('#')) {
            next.path = PlaylistLocation::resolve(PlaylistLocation::decode(line), folder);
            // Resets next, so a path with no #EXTINF before it gets default length and title.
            items.push_back(std::exchange(next, {}));
        }
    }
    return items;
}

QByteArray M3uPlaylist::write(const std::vector<PlaylistItem> &items, const QString &folder)
{
    QByteArray text = "#EXTM3U\n";
    for (const PlaylistItem &item : items) {
        QString title = item.title;
        // A line break in a title would split the record into lines that read back as a path.
        title.replace(u'\r', u' ').replace(u'\n', u' ');
        // Unknown lengths are written as -1; a title's own commas need no escaping, since reading
        // splits at the first comma.
        text += ExtInf.toByteArray() + QByteArray::number(item.seconds < 0 ? -1 : item.seconds) + ',' + title.toUtf8() +
                '\n';
        text += PlaylistLocation::forM3u(item.path, folder).toUtf8() + '\n';
    }
    return text;
}

} // namespace playlist
