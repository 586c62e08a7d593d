#pragma once

#include "playlist/PlaylistItem.h"

#include <QByteArrayView>
#include <vector>

namespace playlist {

// XSPF (XML Shareable Playlist Format): a trackList of tracks, each with a location URI, a title,
// a creator and a duration in milliseconds. Read only.
class XspfPlaylist {
public:
    // Throws PlaylistError (without the file's name) when the text is not well-formed XSPF.
    static std::vector<PlaylistItem> read(QByteArrayView text, const QString &folder);
};

} // namespace playlist
