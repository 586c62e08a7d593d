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
        EntryId id = 0;
        QString problem; // why the entry was refused or passed over; empty once it aired
    };
    // An entry that began or left the air, as the daemon's events told it.
    struct AirEvent {
        EntryId id = 0;
        bool began = false;
        LeftBecause why = LeftBecause::Finished; // when it left
    };

    quint64 served = 0; // the last call carried out
    bool running = false;
    bool localSocket = false;
    QString denied; // why commands would be refused, when they would
    State state = Stopped;
    QList<Row> rows;
    int current = -1;       // the entry PlaylistPosition names (-1: none)
    int start = -1;         // the entry StartPlayback plays
    int onAir = -1;         // the row on air; -1 also for the ghost
    Row currentSong;        // what CurrentFileName and CurrentTitle describe
    Row timedSong;          // what Position and SongLength describe
    EntryId onAirEntry = 0; // the ghost included
    unsigned elapsedMs = 0;
    qint64 measuredAt = 0; // now(): when elapsedMs was the daemon's word
    quint64 songChanges = 0;
    quint64 roundTrips = 0;
    // Since the snapshot before, in order.
    QList<AirEvent> airEvents;
    QList<EntryId> learned;   // entries whose titles and lengths became known
    bool listChanged = false; // the rows are not the list the console wrote or was told last

    // The steady clock in ms that both threads time the song on air by.
    static qint64 now() { return QDeadlineTimer::current().deadline(); }
};

} // namespace player

Q_DECLARE_METATYPE(player::MpdSnapshot)
