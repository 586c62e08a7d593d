#pragma once

#include "player/Player.h"

#include <memory>

namespace player {

// The player the program drives, chosen by the environment variable TARVIKA_PLAYER:
// "mpv" (the embedded engine, also when unset or empty) or "mpd". Any other value is
// refused with a PlayerError that names the choices. An engine that cannot start gives a
// player that is not running (IsRunning 0), never an error.
std::unique_ptr<Player> createPlayer(QObject *parent = nullptr);

} // namespace player
