#pragma once

#include "player/mpd/MpdPlayer.h"

// True once the player has carried out every call made so far: the daemon's binding
// returns from a call before the daemon has it, the embedded engine after.
inline bool carriedOut(player::Player &player)
{
    const auto *mpd = qobject_cast<const player::MpdPlayer *>(&player);
    return !mpd || mpd->caughtUp();
}
