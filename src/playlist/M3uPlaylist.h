#pragma once

#include "playlist/PlaylistItem.h"

#include <QByteArray>
#include <vector>

namespace playlist {

// M3U and M3U8: one location a line; #EXTINF before it gives its length and title, every other
// line that starts with '#' is a comment. Written in UTF-8, as M3U8 is; read as UTF-8 too.
class M3uPlaylist {
public:
    // folder: the playlist's own, which relative locations start from.
    static std::vector<PlaylistItem> read(QByteArrayView text, const QString &folder);
    static QByteArray write(const std::vector<PlaylistItem> &items, const QString &folder);
};

} // namespace playlist
