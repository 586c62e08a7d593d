#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace playlist {

// Where an entry of a playlist file points, as this machine names it.
class PlaylistLocation {
public:
    // A line of an M3U or a value of a PLS: a path (relative ones against the playlist's folder),
    // a file: URL, or another URL, which is kept as it is.
    static QString resolve(const QString &location, const QString &folder);
    // An XSPF location: a URI, or a reference relative to the playlist's own.
    static QString resolveUri(const QString &location, const QString &folder);
    // Text of a playlist file: UTF-8, or the bytes of a name that is not, kept as the drop keeps them.
    static QString decode(QByteArrayView bytes);
    // The lines of a playlist file, without a leading byte order mark and without line ends (LF or CRLF).
    static QList<QByteArrayView> lines(QByteArrayView text);
    // How an M3U names the file: relative when it is inside the playlist's folder, so that the list
    // moves with its music; never a line a reader would take for a comment or a URL.
    static QString forM3u(const QString &path, const QString &folder);
};

} // namespace playlist
