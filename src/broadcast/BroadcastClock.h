#pragma once

#include "ui/Numeric.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace broadcast {

// The broadcast clock an operator plans against: how long the song on air still runs, how
// long the rest of the list runs, and at what time of day the list ends.
class BroadcastClock {
public:
    // "m:ss" under an hour, "h:mm:ss" from an hour.
    static QString duration(long long seconds);

    struct Row {
        ui::Long seconds = 0;
        bool known = false;
    };
    struct State {
        bool onAir = false;          // a song is playing or paused
        bool stopsAfterSong = false; // "Finish song && stop" holds: the air stops when it ends
        ui::Long songSeconds = 0;    // its length; 0 or less when not known
        ui::Long positionMs = 0;     // how far it has played
        int nextRow = 0;             // the first row (0-based) that follows it
        std::vector<Row> rows;       // the list's rows, in order
        QDateTime now;
    };
    // "2:13 left · list 1:02:33 · ends 14:32:10" while a song is on air, "2:13 left · stops
    // 14:32:10 · list 1:02:33 after" when the air stops with it, "list 1:02:33" otherwise; a
    // figure that counts a length not known is marked with "+".
    static QString text(const State &state);
    // Milliseconds until the air runs dry: the song on air and every row after it have ended with
    // nothing to follow. None while nothing is on air, while "Finish song && stop" holds (the air
    // stops as asked) or while a length it would count is not known.
    static std::optional<long long> runsDryInMs(const State &state);
};

} // namespace broadcast
