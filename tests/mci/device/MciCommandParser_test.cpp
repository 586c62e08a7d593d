/*
 * Tests MciCommandParser::parse on command text of the form ModuleMultimedia sends. Keywords match
 * in any case, while trailing spaces, tabs and runs of spaces separate words or are skipped. A
 * quoted path is taken whole, even when it holds keyword-like words. Each command form maps to a
 * verb, a channel, an on flag and a volume.
 */
#include "mci/device/MciCommandParser.h"

#include <gtest/gtest.h>

namespace {

using Verb = MciCommand::Verb;

TEST(MciCommandParserTest, ReadsEveryCommandWordsInAnyCaseAndPaddingIgnored)
{
    // The quoted path holds " Alias " and must stay part of the path; the 100 trailing spaces
    // stand in for the padding ModuleMultimedia adds before sending.
    const auto open = MciCommandParser::parse(
        QStringLiteral("OPEN \"/m/a b Alias c.ogg\" TYPE MpegVideo ALIAS Logo PARENT 77 STYLE 1073741824") +
        QString(100, u' '));
    ASSERT_EQ(open.error, MciError::None);
    EXPECT_EQ(open.command.verb, Verb::Open);
    EXPECT_EQ(open.command.path, "/m/a b Alias c.ogg");
    EXPECT_EQ(open.command.alias, "Logo");
    EXPECT_EQ(open.command.parent, 77u);

    // A tab separates words like a space, and "to" may come before "from".
    const auto play = MciCommandParser::parse("play logo\tto 20 from 10   ");
    ASSERT_EQ(play.error, MciError::None);
    EXPECT_EQ(play.command.from, 10);
    EXPECT_EQ(play.command.to, 20);
    // A bound that is not given stays an empty optional rather than 0.
    EXPECT_FALSE(MciCommandParser::parse("play logo").command.from.has_value());

    // Fields a command does not set keep the defaults seen here: channel All, on true, volume 0.
    const struct {
        const char *text;
        Verb verb;
        MciChannel channel;
        bool on;
        int volume;
    } cases[] = {
        {"set logo audio LEFT off", Verb::SetAudio, MciChannel::Left, false, 0},
        {"set logo audio all on", Verb::SetAudio, MciChannel::All, true, 0},
        {"setaudio logo Right Volume to 1000", Verb::SetVolume, MciChannel::Right, true, 1000},
        {"setaudio logo Volume to 0", Verb::SetVolume, MciChannel::All, true, 0},
        {"status logo left Volume", Verb::StatusVolume, MciChannel::Left, true, 0},
        {"status logo Volume", Verb::StatusVolume, MciChannel::All, true, 0},
        {"status logo length", Verb::StatusLength, MciChannel::All, true, 0},
        {"Status logo Position", Verb::StatusPosition, MciChannel::All, true, 0},
        {"set logo time format frames", Verb::SetTimeFormat, MciChannel::All, true, 0},
        {"Close logo", Verb::Close, MciChannel::All, true, 0},
    };
    for (const auto &c : cases) {
        const auto parsed = MciCommandParser::parse(c.text);
        ASSERT_EQ(parsed.error, MciError::None) << c.text;
        EXPECT_EQ(parsed.command.alias, "logo") << c.text;
        EXPECT_EQ(parsed.command.verb, c.verb) << c.text;
        EXPECT_EQ(parsed.command.channel, c.channel) << c.text;
        EXPECT_EQ(parsed.command.on, c.on) << c.text;
        EXPECT_EQ(parsed.command.volume, c.volume) << c.text;
    }
}

} // namespace
