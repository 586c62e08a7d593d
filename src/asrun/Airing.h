#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <algorithm>
#include <optional>

namespace asrun {

// A song while it is on air, as the log keeps it until it ends.
struct Airing {
    QDateTime started;
    QByteArray file; // the path's bytes, as the file system has them
    QString title;
    int length = 0;      // whole seconds; 0 when not known
    qint64 pausedMs = 0; // pauses that have ended
    std::optional<QDateTime> pausedSince;

    // Milliseconds on air until `end`, pauses not counted.
    qint64 playedMs(const QDateTime &end) const
    {
        qint64 paused = pausedMs;
        if (pausedSince)
            paused += std::max<qint64>(0, pausedSince->msecsTo(end));
        return std::max<qint64>(0, started.msecsTo(end) - paused);
    }
};

} // namespace asrun
