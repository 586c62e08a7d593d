#pragma once

#include "asrun/Airing.h"
#include "asrun/FileLock.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace asrun {

// The song on air, kept in a small file beside the log so that a program that crashes or is
// killed does not take it away: the next start, of this console or another, finds it and logs
// it. Each running program has its own file, and holds a lock on a companion file for as long
// as it runs; the file's modification time is the last moment the song was known to be on air.
class OnAirState {
public:
    OnAirState(QString folder, const QString &run);
    ~OnAirState(); // the file stays: a song it holds is logged at the next start

    // Replaces the file's contents in one step; false with the reason when it could not.
    bool save(const Airing &airing, const QDateTime &seen, QString &error);
    // The song is still on air at `seen`: one system call, nothing written.
    void touch(const QDateTime &seen);
    void remove();

    // A song a program that no longer runs left on air.
    struct Left {
        Airing airing;
        QDateTime lastSeen;
        QString damaged; // when the file could not be read whole: where it is kept for a person
    };
    // Hands each song left on air to `log`; it is forgotten once `log` returns true. With
    // `onlyConsole`, songs of other consoles are left alone (their programs may run on hosts
    // our locks do not reach). False when one is left for a later try.
    static bool recover(const QString &folder, const std::optional<QString> &onlyConsole,
                        const std::function<bool(const Left &)> &log);

private:
    QString path(const QString &suffix) const;

    QString m_folder;
    QString m_name; // file name without extension, unique to this run
    FileLock m_lock;
    bool m_saved = false;
};

} // namespace asrun
