#pragma once

#include "player/Player.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMetaType>
#include <QString>

namespace player {

// What the binding knows of the daemon after serving the calls up to `served`:
// the answers to every read, taken on the session's thread and read on the UI thread.
struct MpdSnapshot {
    struct Row {
        QString path;
        QString title;
        Long seconds = -1; // negative while the daemon has not told it
        QString refusal;   // why the daemon does not hold the file
    };

    quint64 served = 0; // the last call carried out
    bool running = false;
    bool localSocket = false;
    QString denied; // why commands would be refused, when they would
    State state = Stopped;
    QList<Row> rows;
    int current = -1; // the entry PlaylistPosition names (-1: none)
    int start = -1;   // the entry StartPlayback plays
    int onAir = -1;   // the row on air; -1 also for the ghost
    Row currentSong;  // what CurrentFileName and CurrentTitle describe
    Row timedSong;    // what Position and SongLength describe
    unsigned elapsedMs = 0;
    qint64 measuredAt = 0; // now(): when elapsedMs was the daemon's word
    quint64 songChanges = 0;
    quint64 infoChanges = 0;
    quint64 roundTrips = 0;

    // The steady clock in ms that both threads time the song on air by.
    static qint64 now() { return QDeadlineTimer::current().deadline(); }
};

} // namespace player

Q_DECLARE_METATYPE(player::MpdSnapshot)
