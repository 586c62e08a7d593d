#include "player/PlayerFactory.h"

#include <QDir>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace player;

TEST(PlayerFactory, ChoosesByTarvikaPlayer)
{
    const auto restore = qScopeGuard([] { qunsetenv("TARVIKA_PLAYER"); });
    qputenv("TARVIKA_MPV_AO", "null");

    qunsetenv("TARVIKA_PLAYER");
    EXPECT_EQ(createPlayer()->metaObject()->className(), QByteArray("player::MpvPlayer"));
    qputenv("TARVIKA_PLAYER", "MPV");
    EXPECT_EQ(createPlayer()->IsRunning(), 1);

    // With no daemon at the address, the daemon's player is simply not running.
    qputenv("TARVIKA_PLAYER", "mpd");
    qputenv("MPD_HOST", QDir::temp().filePath("tarvika-no-daemon.sock").toUtf8());
    const auto player = createPlayer();
    EXPECT_EQ(player->metaObject()->className(), QByteArray("player::MpdPlayer"));
    EXPECT_EQ(player->IsRunning(), 0);
    qunsetenv("MPD_HOST");

    qputenv("TARVIKA_PLAYER", "winamp");
    try {
        createPlayer();
        ADD_FAILURE() << "an unknown player was accepted";
    } catch (const PlayerError &error) {
        EXPECT_STREQ(error.what(), "Unknown player \"winamp\" in TARVIKA_PLAYER: use mpv or mpd.");
    }
}
