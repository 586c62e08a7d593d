#pragma once

#include "broadcast/BroadcastClock.h"

#include <QString>

namespace app {

// The broadcast clock's figures in words a screen reader speaks well ("2 minutes 13 seconds"
// rather than "2:13").
class SpokenTime {
public:
    // "1 hour 2 minutes 33 seconds", "45 seconds", "0 seconds".
    static QString duration(long long seconds);
    // What is left of the song on air, or that nothing is on air.
    static QString songLeft(const broadcast::BroadcastClock::State &state);
    // How long until the list ends (or the air stops after "Finish song && stop"), and at what time.
    static QString listLeft(const broadcast::BroadcastClock::State &state);
    // How long until the next full hour, and which hour it is.
    static QString toFullHour(const QDateTime &now);
    // The seconds still to play of the song on air, counted up; -1 when its length is not known.
    static long long secondsLeftInSong(const broadcast::BroadcastClock::State &state);
};

} // namespace app
