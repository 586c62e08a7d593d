#include "player/PlayerFactory.h"

#include "player/mpd/MpdPlayer.h"
#include "player/mpv/MpvPlayer.h"

namespace player {

std::unique_ptr<Player> createPlayer(QObject *parent)
{
    const QString choice = qEnvironmentVariable("TARVIKA_PLAYER").trimmed().toLower();
    if (choice.isEmpty() || choice == u"mpv")
        return std::make_unique<MpvPlayer>(parent);
    if (choice == u"mpd")
        return std::make_unique<MpdPlayer>(parent);
    throw PlayerError("Unknown player \"" + qEnvironmentVariable("TARVIKA_PLAYER").toStdString() +
                      "\" in TARVIKA_PLAYER: use mpv or mpd.");
}

} // namespace player
