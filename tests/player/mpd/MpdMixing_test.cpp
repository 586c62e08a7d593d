// The daemon's crossfade, MixRamp and ReplayGain mode as the console sets and reads them, on a private daemon.
#include "player/mpd/MpdConnection.h"
#include "player/mpd/MpdMixing.h"
#include "player/mpd/MpdPlayer.h"

#include "MpdDaemon.h"

#include <QTest>
#include <gtest/gtest.h>

using player::MpdMixing;
using player::MpdOptions;
using player::MpdPlayer;

namespace {

constexpr int kWaitMs = 20000; // generous: the machine is shared

struct Mixed {
    QString crossfade, mixrampDb, mixrampDelay;
    bool operator==(const Mixed &) const = default;
};

Mixed mixedBy(const MpdDaemon &daemon)
{
    const auto status = daemon.fields("status");
    return {status.value("xfade", "0"), QString::number(status.value("mixrampdb").toDouble()),
            QString::number(qMax(0.0, status.value("mixrampdelay", "0").toDouble()))};
}

// The console's settings reach the daemon as it connects, and again when it connects to a daemon
// that came back without them; none given, the daemon keeps what another client set. A daemon that
// ignores ReplayGain while the console normalises is told at each connection.
TEST(MpdMixing, TheConsoleSetsItsMixingAsItConnectsAndTellsAReplayGainModeThatIsOff)
{
    const struct {
        const char *what;
        std::optional<MpdMixing> mixing;
        QString replayGainMode;
        Mixed expected;
        bool told;
    } cases[] = {
        {"a crossfade and MixRamp, normalising", MpdMixing{3, -17, 2, true}, "off", {"3", "-17", "2"}, true},
        {"normalising with the daemon at track gain", MpdMixing{0, 0, 0, true}, "track", {"0", "0", "0"}, false},
        {"off, not normalising", MpdMixing{}, "off", {"0", "0", "0"}, false},
        {"nothing given", std::nullopt, "off", {"5", "-20", "0"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MpdDaemon daemon(QStringLiteral("replaygain \"%1\"").arg(c.replayGainMode));
        daemon.command("crossfade 5"); // another client's
        daemon.command("mixrampdb -20");
        MpdOptions options;
        options.address.host = daemon.socketPath();
        options.mixing = c.mixing;
        QStringList notices;
        MpdPlayer mpd(nullptr, options);
        QObject::connect(&mpd, &player::Player::Notice, [&](const QString &text) { notices << text; });
        ASSERT_EQ(mpd.IsRunning(), 1);
        EXPECT_EQ(mixedBy(daemon), c.expected);

        daemon.kill();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mpd.IsRunning() == 0; }, kWaitMs));
        daemon.start(); // as a crash leaves it: its own defaults
        ASSERT_TRUE(QTest::qWaitFor([&] { return mpd.IsRunning() == 1; }, kWaitMs));
        if (c.mixing)
            EXPECT_EQ(mixedBy(daemon), c.expected);
        // Told before the connection is: no wait.
        const qsizetype told = notices.filter("ReplayGain mode is off").size();
        EXPECT_EQ(told, c.told ? 2 : 0) << notices.join('\n').toStdString();
    }
}

// What the settings dialog's test of the daemon says of it.
TEST(MpdMixing, ReadsWhatTheDaemonDoes)
{
    MpdDaemon daemon;
    player::MpdConnection connection({daemon.socketPath(), 0, {}}, kWaitMs);
    EXPECT_EQ(player::readMixing(connection).describe(), "ReplayGain off, crossfade 0 s, MixRamp off");
    daemon.command("replay_gain_mode album");
    player::applyMixing(connection, {4, -17, 1, false});
    EXPECT_EQ(player::readMixing(connection).describe(), "ReplayGain album, crossfade 4 s, MixRamp at -17 dB less 1 s");
}

} // namespace
