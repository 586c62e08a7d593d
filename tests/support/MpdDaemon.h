#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private Music Player Daemon for tests and benchmarks: its own folder (music,
// playlists, database, log), a unix socket in it, the null audio output (which
// keeps the timing of real playback). Started by the constructor, stopped by the
// destructor; it can be killed and started again on the same socket. It is killed
// when the thread that started it ends, so a crashed test leaves no daemon behind.
class MpdDaemon {
public:
    // extraConfig: more lines for mpd.conf (for instance a max_playlist_length).
    explicit MpdDaemon(const QString &extraConfig = {});
    ~MpdDaemon();
    MpdDaemon(const MpdDaemon &) = delete;
    MpdDaemon &operator=(const MpdDaemon &) = delete;

    QString socketPath() const { return m_dir.filePath("socket"); }
    QString musicFolder() const { return m_dir.filePath("music"); }

    // Starts the daemon and waits until it accepts connections. Throws on failure.
    void start();
    // Ends it at once, as a crash would (no state is saved).
    void kill();
    // Ends it in order.
    void stop();
    // Stops it answering, as a hung daemon, and lets it go on.
    void freeze();
    void thaw();
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    // Sends one command line over its own connection and returns the answer
    // without the final "OK"; an "ACK ..." line is returned as it is.
    QString command(const QString &line) const;
    // The answer's values of one key, in order ("playlistinfo", "file": the queue's files).
    QStringList values(const QString &line, const QString &key) const;
    // The answer as keys and values, the last value of a key kept ("status").
    QMap<QString, QString> fields(const QString &line) const;
    // Rescans the music folder and waits until the database holds it.
    void updateDatabase() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};
