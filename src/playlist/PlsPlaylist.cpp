/*
 * Reads a PLS playlist. Only key=value lines inside a [playlist] section count, and each numbered
 * key fills one slot of an ordered map, so entries come out in the order of their numbers, not of
 * their lines. A text with no [playlist] section at all is refused. Slots that never got a File
 * key are dropped.
 */
#include "playlist/PlsPlaylist.h"

#include "playlist/PlaylistError.h"
#include "playlist/PlaylistLocation.h"

#include <map>

namespace playlist {

namespace {

struct Key {
    QByteArray name; // File, Title or Length, as written
    int number = 0;  // 0 for a key without a number
};

// "File12" is ("file", 12); the key's case varies between writers.
Key splitKey(QByteArrayView key)
{
    qsizetype digits = key.size();
    // Walks back over trailing digits: "File12" stops at 4, giving the name "file" and the number
    // 12. "Version" has no digits, so toInt fails and the number is 0.
    while (digits > 0 && key[digits - 1] >= '0' && key[digits - 1] <= '9')
        --digits;
    bool ok = false;
    const int number = key.sliced(digits).toInt(&ok);
    return {key.first(digits).toByteArray().toLower(), ok ? number : 0};
}

} // namespace

std::vector<PlaylistItem> PlsPlaylist::read(QByteArrayView text, const QString &folder)
{
    std::map<int, PlaylistItem> numbered;
    bool section = false;
    bool inPlaylist = false;
    for (const QByteArrayView line : PlaylistLocation::lines(text)) {
        const QByteArrayView trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            // Any other section ends the playlist's keys until a later [playlist] header.
            inPlaylist = trimmed.compare("[playlist]", Qt::CaseInsensitive) == 0;
            section = section || inPlaylist;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inPlaylist || equals < 0)
            continue;
        const Key key = splitKey(line.first(equals).trimmed());
        // The value is all after '=': a file name may begin or end with a space.
        const QByteArrayView value = line.sliced(equals + 1);
        // Unnumbered keys such as NumberOfEntries and Version are skipped, and so is the number 0.
        if (key.number <= 0)
            continue;
        PlaylistItem &item = numbered[key.number];
        if (key.name == "file") {
            item.path = PlaylistLocation::resolve(PlaylistLocation::decode(value), folder);
        } else if (key.name == "title") {
            item.title = PlaylistLocation::decode(value).trimmed();
        } else if (key.name == "length") {
            bool ok = false;
            const qint64 seconds = value.trimmed().toLongLong(&ok);
            // A negative or unreadable length becomes -1, meaning no length.
            item.seconds = ok && seconds >= 0 ? seconds : -1;
        }
    }
    if (!section)
        throw PlaylistError("it has no [playlist] section, so it is no PLS playlist");
    std::vector<PlaylistItem> items;
    for (auto &[number, item] : numbered)
        if (!item.path.isEmpty())
            items.push_back(std::move(item));
    return items;
}

} // namespace playlist
