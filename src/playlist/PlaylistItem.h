#pragma once

#include <QString>

namespace playlist {

// One entry of a playlist file: the file it names, resolved to a path of this machine (or a URL
// the player may stream), and what the file says of it.
struct PlaylistItem {
    QString path;
    QString title;       // empty when the file gives none
    qint64 seconds = -1; // negative when the file gives no length

    bool operator==(const PlaylistItem &) const = default;
};

} // namespace playlist
