#pragma once

#include "player/Player.h"
#include "player/mpd/MpdPlayer.h"

#include <memory>

namespace player {

// Which player the program drives, and how (the settings decide it).
struct PlayerChoice {
    enum class Engine { Mpv, Mpd };
    Engine engine = Engine::Mpv;
    QString audioOutput; // the embedded engine's output or device; empty: TARVIKA_MPV_AO, else the engine's choice
    MpdOptions daemon;
};

// The player chosen. An engine that cannot start gives a player that is not running
// (IsRunning 0), never an error.
std::unique_ptr<Player> createPlayer(const PlayerChoice &choice = {}, QObject *parent = nullptr);

} // namespace player
