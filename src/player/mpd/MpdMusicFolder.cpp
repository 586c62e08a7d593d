#include "player/mpd/MpdMusicFolder.h"

#include <QDir>
#include <QFileInfo>

namespace player {

MpdMusicFolder::MpdMusicFolder(const QString &folder)
    : m_given(folder.isEmpty() ? QString() : QDir::cleanPath(folder)), m_folder(m_given)
{
}

MpdMusicFolder MpdMusicFolder::fromEnvironment()
{
    return MpdMusicFolder(qEnvironmentVariable("TARVIKA_MPD_MUSIC_DIR"));
}

void MpdMusicFolder::learn(const QString &daemonFolder)
{
    if (!m_given.isEmpty())
        return;
    // A storage URL (nfs://, smb://) names nothing on this machine.
    m_folder = daemonFolder.startsWith('/') ? QDir::cleanPath(daemonFolder) : QString();
}

MpdMusicFolder::Name MpdMusicFolder::toDaemon(const QString &path, bool localSocket) const
{
    // Relative paths and URLs are the daemon's own names already.
    if (m_folder.isEmpty() || !path.startsWith(u'/'))
        return {path, {}};
    QString relative = relativeTo(QDir::cleanPath(path), m_folder);
    if (relative.isEmpty())
        // Read each time: a share may be mounted after the program started.
        relative = relativeTo(QFileInfo(path).canonicalFilePath(), QFileInfo(m_folder).canonicalFilePath());
    if (!relative.isEmpty())
        return {relative, {}};
    if (localSocket) // the daemon on this machine plays any file it can read
        return {path, {}};
    return {path, QStringLiteral("%1 is not in the music folder %2 (TARVIKA_MPD_MUSIC_DIR): the player over the "
                                 "network plays only files from there")
                      .arg(path, m_folder)};
}

QString MpdMusicFolder::toLocal(const QString &uri) const
{
    if (m_folder.isEmpty() || !QDir::isRelativePath(uri) || uri.contains(QLatin1String("://")))
        return uri;
    return m_folder + '/' + uri;
}

QString MpdMusicFolder::relativeTo(const QString &path, const QString &folder)
{
    if (folder.isEmpty() || path.isEmpty())
        return {};
    const qsizetype prefix = folder == QLatin1String("/") ? 1 : folder.size() + 1;
    const bool under = path.size() > prefix && path.startsWith(folder) && path[prefix - 1] == u'/';
    return under ? path.mid(prefix) : QString();
}

} // namespace player
