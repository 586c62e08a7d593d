/*
 * Builds the chosen player: the daemon binding for Mpd with its options, otherwise the embedded
 * engine with its output.
 */
#include "player/PlayerFactory.h"

#include "player/mpv/MpvPlayer.h"

namespace player {

std::unique_ptr<Player> createPlayer(const PlayerChoice &choice, QObject *parent)
{
    if (choice.engine == PlayerChoice::Engine::Mpd)
        return std::make_unique<MpdPlayer>(parent, choice.daemon);
    return std::make_unique<MpvPlayer>(parent, choice.audioOutput);
}

} // namespace player
