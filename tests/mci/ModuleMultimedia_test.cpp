/*
 * Tests ModuleMultimedia against a RecordingMciPlatform that stores each command string it is
 * sent, together with a number, answers from canned entries keyed by command text, and gives error
 * texts by code. The fixture starts each test with no short path and a 200-character text for
 * error 263. The tests check how commands are spelled, padded with spaces to 255 for open and 128
 * otherwise, or cut to that length when longer. They also check how answers become numbers and how
 * failures become -1 or an error text.
 */
#include "mci/ModuleMultimedia.h"

#include "RecordingMciPlatform.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Sent = RecordingMciPlatform::Sent;
const auto padded = &RecordingMciPlatform::padded;

class ModuleMultimediaTest : public ::testing::Test {
protected:
    ModuleMultimediaTest()
    {
        // With an empty short path the open command keeps an empty slot, which gives the double
        // space after "open" in the next test.
        platform.shortPath = QString(); // a path with no short form, unless a test gives one
        // Error 263 gets a text longer than the 127 characters a failure may return, so the tests
        // can see it cut; code 277 has no text and falls back to "error 277".
        platform.errorTexts[263] = QString(200, u'x');
    }

    RecordingMciPlatform platform;
    ModuleMultimedia mci{platform};
};

TEST_F(ModuleMultimediaTest, OpenSendsTheShortPathPaddedTo255)
{
    platform.shortPath = QStringLiteral("C:\\MEDIA\\SONG.MP3");
    EXPECT_EQ(mci.OpenMedia(1234, "logo", "c:\\media\\song.mp3", "mpegvideo"), "Success");
    EXPECT_EQ(platform.shortPathAsks, (std::vector<Sent>{{"c:\\media\\song.mp3", 255}}));
    // The short path from the platform replaces the path that was given, and the whole command is
    // padded to 255 and sent with 0 as its number.
    const QString expected = "open C:\\MEDIA\\SONG.MP3 type mpegvideo Alias logo parent 1234 Style 1073741824";
    EXPECT_EQ(platform.sent, (std::vector<Sent>{{padded(expected, 255), 0}}));
}

TEST_F(ModuleMultimediaTest, OpenOfAMissingFileLeavesThePathEmptyAndCutsALongCommand)
{
    mci.OpenMedia(0, "logo", "/nowhere.mp3", "mpegvideo");
    EXPECT_EQ(platform.sent.at(0).command,
              padded("open  type mpegvideo Alias logo parent 0 Style 1073741824", 255));

    // "open  type mpegvideo Alias " is 27 characters, so a 240-character alias makes 267, more
    // than 255: the command is cut to 255 and loses its parent and Style parts, with no padding
    // added.
    const QString alias(240, u'a');
    mci.OpenMedia(7, alias, "/nowhere.mp3", "mpegvideo");
    EXPECT_EQ(platform.sent.at(1).command, ("open  type mpegvideo Alias " + alias).left(255));
}

TEST_F(ModuleMultimediaTest, PlayWithoutBoundsPlaysTheWholeItemInFrames)
{
    // Without bounds, PlayMedia first switches to frames, then asks for the length and plays from
    // 0 to the 5000 it got back.
    platform.answers["status logo length"] = {0, "5000"};
    EXPECT_EQ(mci.PlayMedia("logo", "", ""), "Success");
    EXPECT_EQ(platform.sent, (std::vector<Sent>{{"set logo time format frames", 128},
                                                {"status logo length", 128},
                                                {padded("play logo from 0 to 5000", 128), 0}}));
}

TEST_F(ModuleMultimediaTest, PlayKeepsGivenBoundsAndNamesAFailedLengthMinusOne)
{
    mci.PlayMedia("logo", "100", "200");
    EXPECT_EQ(platform.sent, (std::vector<Sent>{{padded("play logo from 100 to 200", 128), 0}}));

    platform.sent.clear();
    // Once the length query fails, the end bound becomes -1 and play is still sent.
    platform.answers["status logo length"] = {263, ""};
    mci.PlayMedia("logo", "", "");
    EXPECT_EQ(platform.sent.back().command, padded("play logo from 0 to -1", 128));
}

TEST_F(ModuleMultimediaTest, PlayCommandOfALongAliasIsCutAt128)
{
    const QString alias(130, u'q');
    // "play " plus 130 characters is 135, so the cut at 128 drops the from and to parts
    // altogether.
    mci.PlayMedia(alias, "0", "10");
    EXPECT_EQ(platform.sent, (std::vector<Sent>{{("play " + alias).left(128), 0}}));
}

TEST_F(ModuleMultimediaTest, FailureGivesTheErrorTextOfAtMost127Characters)
{
    platform.answers["Close logo"] = {263, ""};
    platform.answers["set logo audio left off"] = {277, ""};
    // The 200-character text for 263 comes back as its first 127 characters, and each failure asks
    // for its text with a buffer of 128.
    EXPECT_EQ(mci.CloseMedia("logo"), QString(127, u'x'));
    EXPECT_EQ(mci.SetChannel("logo", "left", "off"), "error 277");
    EXPECT_EQ(platform.sent, (std::vector<Sent>{{"Close logo", 0}, {padded("set logo audio left off", 128), 0}}));
    EXPECT_EQ(platform.errorBuffers, (std::vector<int>{128, 128}));
}

TEST_F(ModuleMultimediaTest, SetVolumeNamesOnlyLeftOrRightInTheirOwnCase)
{
    const struct {
        const char *channel;
        int percent;
        const char *command;
    } cases[] = {
        {"LEFT", 50, "setaudio logo LEFT Volume to 500"},
        {"Right", 0, "setaudio logo Right Volume to 0"},
        {"all", 50, "setaudio logo Volume to 500"},
        {"", 100, "setaudio logo Volume to 1000"},
    };
    // Channel names are matched without regard to case and sent as written; any other name drops
    // the channel word. The percent is sent times ten, so 50 becomes 500.
    for (const auto &c : cases) {
        platform.sent.clear();
        EXPECT_EQ(mci.SetVolume("logo", c.channel, c.percent), "Success") << c.command;
        EXPECT_EQ(platform.sent, (std::vector<Sent>{{padded(c.command, 128), 0}}));
    }
}

TEST_F(ModuleMultimediaTest, VolumeOutsidePercentSendsNothing)
{
    // 101 and -1 lie outside 0 to 100 and are refused before anything reaches the platform.
    EXPECT_EQ(mci.SetVolume("logo", "left", 101), "out of volume");
    EXPECT_EQ(mci.SetVolume("logo", "all", -1), "out of volume");
    EXPECT_TRUE(platform.sent.empty());
}

TEST_F(ModuleMultimediaTest, GetVolumeRoundsTenthsHalfToEven)
{
    platform.answers["status logo left Volume"] = {0, "505"};
    platform.answers["status logo Volume"] = {0, "515"};
    platform.answers["status logo RIGHT Volume"] = {263, ""};
    // Answers are tenths of a percent rounded half to even: 505 is 50.5 and gives 50, 515 is 51.5
    // and gives 52. A failed query gives -1.
    EXPECT_EQ(mci.GetVolume("logo", "left"), 50);
    EXPECT_EQ(mci.GetVolume("logo", "all"), 52);
    EXPECT_EQ(mci.GetVolume("logo", "RIGHT"), -1);
    EXPECT_EQ(platform.sent, (std::vector<Sent>{{padded("status logo left Volume", 128), 128},
                                                {padded("status logo Volume", 128), 128},
                                                {padded("status logo RIGHT Volume", 128), 128}}));
}

TEST_F(ModuleMultimediaTest, NumbersAreTheLeadingNumberOfTheAnswer)
{
    const struct {
        RecordingMciPlatform::Answer answer;
        ui::Long position;
    } cases[] = {
        {{0, "12345"}, 12345},      {{0, "77 frames"}, 77}, {{0, "12.5"}, 12},       {{0, "13.5"}, 14},
        {{0, ""}, 0},               {{0, "abc"}, 0},        {{263, "5"}, -1},        {{0, "99999999999"}, -1},
        {{0, "2147483647"}, 2147483647},
    };
    // Each case replaces the position answer. A leading decimal rounds half to even (12.5 gives
    // 12, 13.5 gives 14). Text with no number gives 0, while a failure or a value above 2147483647
    // gives -1.
    for (const auto &c : cases) {
        platform.answers["status logo position"] = c.answer;
        EXPECT_EQ(mci.GetPosition("logo"), c.position) << c.answer.text.toStdString();
    }
    // The position query goes out unpadded, with 128 as its number.
    EXPECT_EQ(platform.sent.back(), (Sent{"status logo position", 128}));
}

TEST_F(ModuleMultimediaTest, IsAtEndComparesThePositionWithTheCachedLength)
{
    platform.answers["status logo length"] = {0, "5000"};
    platform.answers["status logo position"] = {0, "5000"};
    ui::Long length = 0;
    // A length of 0 counts as not yet known, so IsAtEnd asks for it, stores 5000 in the caller's
    // variable and compares the position 5000 with it.
    EXPECT_TRUE(mci.IsAtEnd("logo", length));
    EXPECT_EQ(length, 5000);

    platform.sent.clear();
    platform.answers["status logo position"] = {0, "4999"};
    EXPECT_FALSE(mci.IsAtEnd("logo", length));
    // With the length already stored, only the position is asked for, and 4999 is short of 5000.
    EXPECT_EQ(platform.sent, (std::vector<Sent>{{"status logo position", 128}})); // the cached length is used

    // The stored value is trusted as it stands: position 4999 with a length of 4000 counts as the
    // end.
    length = 4000;
    EXPECT_TRUE(mci.IsAtEnd("logo", length));
}

TEST_F(ModuleMultimediaTest, IsAtEndIsFalseWhenALengthOrPositionQueryFails)
{
    platform.answers["status logo length"] = {263, ""};
    platform.answers["status logo position"] = {0, "9999"};
    ui::Long length = 0;
    EXPECT_FALSE(mci.IsAtEnd("logo", length));
    // A failed length query writes -1 into the caller's variable and gives false even though the
    // position query succeeds.
    EXPECT_EQ(length, -1);

    platform.answers["status logo position"] = {263, ""};
    length = 10;
    // With a length already given, a failed position query alone is enough to give false.
    EXPECT_FALSE(mci.IsAtEnd("logo", length));
}

} // namespace
