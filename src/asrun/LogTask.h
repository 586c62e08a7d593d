#pragma once

#include "asrun/Airing.h"
#include "asrun/LogRow.h"

#include <QDateTime>

namespace asrun {

// What the window hands the log's writer: carried out in order, off the window's thread.
struct LogTask {
    enum class Kind {
        Recover, // log what programs that no longer run left behind
        Save,    // the song on air, as it is now
        Touch,   // the song is still on air at `at`
        End,     // the song's row; the song is no longer on air
        Stop,
    };
    explicit LogTask(Kind k = Kind::Stop) : kind(k) {}

    Kind kind;
    Airing airing;          // Save
    QDateTime at;           // Save, Touch
    LogRow row;             // End
    bool journaled = false; // End: the row is on this computer's disk
    bool onAir = true;      // End: the row of the song on air, whose state goes once the row is safe
};

} // namespace asrun
