#pragma once

#include "playlist/PlaylistItem.h"

#include <QString>
#include <vector>

namespace playlist {

// Playlist files on disk: M3U and M3U8 read and written, PLS and XSPF read.
class PlaylistFile {
public:
    // A name the formats are known by (list.m3u8, LIST.PLS, ...).
    static bool isPlaylist(const QString &path);
    // The entries, relative locations resolved against the file's folder. Throws PlaylistError,
    // naming the file and why, when it cannot be read or is no playlist.
    static std::vector<PlaylistItem> read(const QString &path);
    // Writes an M3U8 whole or not at all: a file that was there stays as it was when writing
    // fails. Throws PlaylistError, naming the file and why.
    static void write(const QString &path, const std::vector<PlaylistItem> &items);
    // The file dialogs' filters.
    static QString openFilter();
    static QString saveFilter();
};

} // namespace playlist
