#pragma once

#include <QString>

namespace asrun {

// How a song left the air.
enum class EndReason {
    Finished,     // it played to its end
    Skipped,      // another song was started on command while it played
    Stopped,      // the operator stopped the player
    Unplayable,   // the player passed over it: nothing of it aired
    PlayerLost,   // the player went away
    ProgramEnded, // the program ended, or was found gone at the next start
};

inline QString endReasonText(EndReason reason)
{
    switch (reason) {
    case EndReason::Finished:
        return QStringLiteral("finished");
    case EndReason::Skipped:
        return QStringLiteral("skipped");
    case EndReason::Stopped:
        return QStringLiteral("stopped");
    case EndReason::Unplayable:
        return QStringLiteral("unplayable");
    case EndReason::PlayerLost:
        return QStringLiteral("player lost");
    case EndReason::ProgramEnded:
        break;
    }
    return QStringLiteral("program ended");
}

} // namespace asrun
