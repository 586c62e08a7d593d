#pragma once

#include <QString>

namespace player {

// The folder through which this machine sees the daemon's music directory
// (TARVIKA_MPD_MUSIC_DIR, say a network share's mount point; else, over the local
// socket, the daemon's own). Over TCP the daemon takes only paths relative to its
// music directory.
class MpdMusicFolder {
public:
    explicit MpdMusicFolder(const QString &folder);
    static MpdMusicFolder fromEnvironment();
    // The daemon's own music directory, used when no folder was given: the daemon
    // lists its files relative to it, and they must read as the paths appended.
    void learn(const QString &daemonFolder);

    struct Name {
        QString uri;     // what the daemon is sent
        QString refusal; // why it cannot be sent; empty when it can
    };
    // A file under the folder, as given or as its real path, is named relative to
    // it; any other file travels as it is, except over TCP, where it is refused.
    Name toDaemon(const QString &path, bool localSocket) const;
    // A file the daemon names relative to its music directory, as seen here.
    QString toLocal(const QString &uri) const;

private:
    static QString relativeTo(const QString &path, const QString &folder);

    QString m_given;
    QString m_folder;
};

} // namespace player
