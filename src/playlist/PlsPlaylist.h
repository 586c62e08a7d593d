#pragma once

#include "playlist/PlaylistItem.h"

#include <QByteArrayView>
#include <vector>

namespace playlist {

// PLS, as Winamp and the stream servers write it: a [playlist] section of FileN, TitleN and
// LengthN keys, numbered from 1. Read only.
class PlsPlaylist {
public:
    // Throws PlaylistError (without the file's name) when the text is no PLS.
    static std::vector<PlaylistItem> read(QByteArrayView text, const QString &folder);
};

} // namespace playlist
