#pragma once

#include "player/Player.h"

// The position of the entry on air; -1 when none is, or when its entry has left the list.
inline player::Long onAirPosition(player::Player &player)
{
    const player::EntryId id = player.OnAirEntry();
    for (player::Long p = 0; id && p < player.PlaylistLength(); ++p)
        if (player.PlaylistEntry(p) == id)
            return p;
    return -1;
}
