#pragma once

#include "asrun/Airing.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace asrun {

// The song on air, kept in a small file beside the log so that a program that crashes or is
// killed does not take it away: the next start finds it and logs it. Each running program
// has its own file, and holds a lock on a companion file for as long as it runs; the file's
// modification time is the last moment the song was known to be on air.
class OnAirState {
public:
    explicit OnAirState(QString folder);
    ~OnAirState(); // the file stays: a song it holds is logged at the next start
    OnAirState(const OnAirState &) = delete;
    OnAirState &operator=(const OnAirState &) = delete;

    // Replaces the file's contents in one step; false with the reason when it could not.
    bool save(const Airing &airing, const QDateTime &seen, QString &error);
    // The song is still on air at `seen`: one system call, nothing written.
    void touch(const QDateTime &seen);
    void remove();

    // Hands each song left on air by a program that no longer runs to `log`, with the last
    // moment it was seen; the song is forgotten once `log` returns true.
    static void recover(const QString &folder,
                        const std::function<bool(const Airing &, const QDateTime &lastSeen)> &log);

private:
    bool lock(QString &error);

    QString m_folder;
    QString m_name; // file name without extension, unique to this run
    int m_lock = -1;
    bool m_saved = false;
};

} // namespace asrun
