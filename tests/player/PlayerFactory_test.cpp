/*
 * Checks that createPlayer builds the engine a PlayerChoice names, judged by the Qt class name,
 * and whether each resulting player reports itself running.
 */
#include "player/PlayerFactory.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace player;

TEST(PlayerFactory, MakesTheChosenEngine)
{
    PlayerChoice mpv;
    mpv.audioOutput = QStringLiteral("null");
    const auto embedded = createPlayer(mpv);
    EXPECT_EQ(embedded->metaObject()->className(), QByteArray("player::MpvPlayer"));
    EXPECT_EQ(embedded->IsRunning(), 1);

    // With no daemon at the address, the daemon's player is simply not running.
    PlayerChoice mpd;
    mpd.engine = PlayerChoice::Engine::Mpd;
    // A socket path in the temp folder where no daemon listens, so the player is expected to find
    // nothing there.
    mpd.daemon.address.host = QDir::temp().filePath(QStringLiteral("tarvika-no-daemon.sock"));
    const auto daemon = createPlayer(mpd);
    EXPECT_EQ(daemon->metaObject()->className(), QByteArray("player::MpdPlayer"));
    EXPECT_EQ(daemon->IsRunning(), 0);
}
