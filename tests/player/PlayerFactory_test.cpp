#include "player/PlayerFactory.h"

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

    qputenv("TARVIKA_PLAYER", "winamp");
    try {
        createPlayer();
        ADD_FAILURE() << "an unknown player was accepted";
    } catch (const PlayerError &error) {
        EXPECT_STREQ(error.what(), "Unknown player \"winamp\" in TARVIKA_PLAYER: use mpv or mpd.");
    }
}
