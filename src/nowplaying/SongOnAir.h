#pragma once

#include "broadcast/Broadcast.h"
#include "nowplaying/Song.h"

namespace nowplaying {

// The song the core announced with began(row), at `now`: its row's title and length, or the
// player's word where the row does not know them yet, and what follows it as the clock counts.
Song songOnAir(const broadcast::Broadcast &core, player::Player &player, int row, const QDateTime &now);

} // namespace nowplaying
