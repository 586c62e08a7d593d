#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <algorithm>
#include <optional>

namespace asrun {

// A song while it is on air, as the log keeps it until it ends.
struct Airing {
    QString id;        // this airing's own identity, in its row and its on-air state
    QString console;   // the console that aired it
    QDateTime started; // invalid when an on-air state was read only in part
    QByteArray file;   // the path's bytes, as the file system has them
    QString title;
    int length = 0;      // whole seconds; 0 when not known
    qint64 pausedMs = 0; // pauses that have ended
    std::optional<QDateTime> pausedSince;
    // The same moments on the steady clock, while this program watches the song: the wall
    // clock may be stepped meanwhile. Not kept on disk: another run has another steady clock.
    qint64 steadyStarted = -1;
    qint64 steadyPausedMs = 0;
    std::optional<qint64> steadyPausedSince;

    // Milliseconds on air until the steady clock's `end`, pauses not counted.
    qint64 playedSteadyMs(qint64 end) const
    {
        qint64 paused = steadyPausedMs;
        if (steadyPausedSince)
            paused += std::max<qint64>(0, end - *steadyPausedSince);
        return std::max<qint64>(0, end - steadyStarted - paused);
    }

    // Milliseconds on air until the wall clock's `end`, pauses not counted: for a song an
    // earlier run left on air.
    qint64 playedMs(const QDateTime &end) const
    {
        qint64 paused = pausedMs;
        if (pausedSince)
            paused += std::max<qint64>(0, pausedSince->msecsTo(end));
        return std::max<qint64>(0, started.msecsTo(end) - paused);
    }
};

} // namespace asrun
