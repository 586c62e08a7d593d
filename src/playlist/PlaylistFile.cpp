/*
 * Reads a playlist file in any of three formats and writes M3U8 only. The format is chosen by the
 * file's suffix. When the suffix is none of the known ones, the start of the text decides. The
 * bytes then go to the matching reader, with the file's absolute folder for relative locations.
 * Errors from the readers carry no file name, so they are caught and rethrown with the path in
 * front.
 */
#include "playlist/PlaylistFile.h"

#include "playlist/M3uPlaylist.h"
#include "playlist/PlaylistError.h"
#include "playlist/PlsPlaylist.h"
#include "playlist/XspfPlaylist.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace playlist {

namespace {

enum class Format { M3u, Pls, Xspf };

std::optional<Format> formatOfName(const QString &path)
{
    // suffix() is what follows the last dot, lowered, so "LIST.PLS" and "a.b.m3u8" are both known.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"m3u" || suffix == u"m3u8")
        return Format::M3u;
    if (suffix == u"pls")
        return Format::Pls;
    if (suffix == u"xspf")
        return Format::Xspf;
    return std::nullopt;
}

// A list named otherwise (a file manager may hand one over by its type alone) is told by its text.
Format formatOfText(QByteArrayView text)
{
    // Only the first 256 bytes after leading white space are looked at. M3U needs no header, so
    // any text that is neither PLS nor XML falls to it.
    const QByteArrayView start = text.trimmed().first(std::min<qsizetype>(text.trimmed().size(), 256));
    if (start.startsWith("[playlist]") || start.startsWith("[Playlist]"))
        return Format::Pls;
    if (start.startsWith("<?xml") || start.startsWith("<playlist"))
        return Format::Xspf;
    return Format::M3u;
}

PlaylistError failure(const QString &path, const QString &why)
{
    return PlaylistError(QStringLiteral("%1: %2").arg(path, why).toStdString());
}

} // namespace

bool PlaylistFile::isPlaylist(const QString &path) { return formatOfName(path).has_value(); }

std::vector<PlaylistItem> PlaylistFile::read(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw failure(path, QStringLiteral("this is a folder, not a playlist"));
    if (!file.open(QIODevice::ReadOnly))
        throw failure(path, QStringLiteral("the playlist cannot be read (%1)").arg(file.errorString()));
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw failure(path, QStringLiteral("the playlist cannot be read (%1)").arg(file.errorString()));
    const QString folder = QFileInfo(path).absolutePath();
    try {
        switch (formatOfName(path).value_or(formatOfText(text))) {
        case Format::Pls:
            return PlsPlaylist::read(text, folder);
        case Format::Xspf:
            return XspfPlaylist::read(text, folder);
        case Format::M3u:
            break;
        }
        return M3uPlaylist::read(text, folder);
    } catch (const PlaylistError &e) {
        // For example, the PLS reader's "it has no [playlist] section..." becomes "/music/a.pls:
        // it has no [playlist] section...".
        throw failure(path, QString::fromUtf8(e.what()));
    }
}

void PlaylistFile::write(const QString &path, const std::vector<PlaylistItem> &items)
{
    QSaveFile file(path);
    const QByteArray text = M3uPlaylist::write(items, QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and only commit() puts it in place, so a failed open, a
    // short write or a failed commit leaves an existing playlist untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw failure(path, QStringLiteral("the playlist was not saved (%1)").arg(file.errorString()));
}

QString PlaylistFile::openFilter() { return QStringLiteral("Playlists (*.m3u8 *.m3u *.pls *.xspf);;All files (*)"); }

QString PlaylistFile::saveFilter() { return QStringLiteral("M3U8 playlist (*.m3u8);;M3U playlist (*.m3u)"); }

} // namespace playlist
