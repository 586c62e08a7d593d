/*
 * Runs ModuleMultimedia over a real MciInterpreter, using generated tone files made once per suite
 * and shared by every test. Each fixture gets its own interpreter with the "null" output and no
 * target, and send passes raw command text with a 128-character answer buffer. A 1.5-second tone
 * is expected to measure about 1500 frames, and 0.5 seconds about 500. Because playback runs while
 * the test goes on, positions are polled with eventually under a time limit. The tests cover
 * opening paused, range playback, separate devices and volumes, an open that waits on a stalled
 * file, quoting of paths, and the error code for each kind of bad command.
 */
#include "mci/ModuleMultimedia.h"
#include "mci/device/MciInterpreter.h"

#include "Eventually.h"
#include "StalledMediaFile.h"
#include "ToneFiles.h"

#include <QFile>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Time limit in milliseconds given to eventually for each poll of a playing device.
constexpr int kPatienceMs = 15000;

class MciInterpreterTest : public ::testing::Test {
protected:
    // The files are made once for the whole suite; the tone lasts 1.5 seconds.
    static void SetUpTestSuite()
    {
        tones = new ToneFiles;
        tone = tones->make("tone.ogg", 1.5);
    }
    static void TearDownTestSuite() { delete tones; }

    // Returns the interpreter's code, 0 on success, and copies the answer out only when the caller
    // asks for it.
    quint32 send(const QString &command, QString *answer = nullptr)
    {
        QString text;
        const quint32 code = interpreter.sendString(command, text, 128);
        if (answer)
            *answer = text;
        return code;
    }

    static inline ToneFiles *tones = nullptr;
    static inline QString tone;
    MciInterpreter interpreter{MediaDeviceOptions{"null", {}}};
    ModuleMultimedia mci{interpreter};
};

TEST_F(MciInterpreterTest, OpensPausedPlaysToTheEndAndCloses)
{
    ASSERT_EQ(mci.OpenMedia(0, "tone", tone, "mpegvideo"), "Success");
    // 1.5 seconds gives about 1500 frames, within 30 either way.
    const ui::Long length = mci.GetLengthFrames("tone");
    EXPECT_NEAR(length, 1500, 30);
    // Even after 100 ms the position is still 0, so opening does not start playback.
    QThread::msleep(100);
    EXPECT_EQ(mci.GetPosition("tone"), 0) << "opened paused";

    ASSERT_EQ(mci.PlayMedia("tone", "", ""), "Success");
    ui::Long cached = 0;
    EXPECT_TRUE(eventually([&] { return mci.GetPosition("tone") > 0; }, kPatienceMs));
    // IsAtEnd fills the caller's variable with the same length GetLengthFrames reported.
    EXPECT_FALSE(mci.IsAtEnd("tone", cached));
    EXPECT_EQ(cached, length);
    EXPECT_EQ(mci.SetVolume("tone", "all", 40), "Success") << "while it plays";
    EXPECT_EQ(mci.SetChannel("tone", "left", "off"), "Success");
    // Switching a channel off leaves the overall volume read back unchanged.
    EXPECT_EQ(mci.GetVolume("tone", "all"), 40);
    ASSERT_TRUE(eventually([&] { return mci.IsAtEnd("tone", cached); }, kPatienceMs));
    EXPECT_EQ(mci.GetPosition("tone"), length) << "length and position agree at the end";

    EXPECT_EQ(mci.CloseMedia("tone"), "Success");
    // Once closed, the alias is unknown: queries give -1 and a second close gives the
    // interpreter's text for that.
    EXPECT_EQ(mci.GetPosition("tone"), -1);
    EXPECT_EQ(mci.CloseMedia("tone"), "No media device is open under this alias.");
}

TEST_F(MciInterpreterTest, PlayStopsAtItsEndAndPlaysAgainFromAnywhere)
{
    ASSERT_EQ(mci.OpenMedia(0, "tone", tone, "mpegvideo"), "Success");
    ASSERT_EQ(mci.PlayMedia("tone", "200", "500"), "Success");
    // A range play halts at its end bound and stays there, which is short of the full length, so
    // IsAtEnd is false.
    ASSERT_TRUE(eventually([&] { return mci.GetPosition("tone") == 500; }, kPatienceMs));
    QThread::msleep(200);
    EXPECT_EQ(mci.GetPosition("tone"), 500) << "stays where the range ends";
    ui::Long length = 0;
    EXPECT_FALSE(mci.IsAtEnd("tone", length));

    ASSERT_EQ(mci.PlayMedia("tone", "1000", ""), "Success");
    // Right after a new play the position is already at or past the new start and below 1500, so
    // the 500 left from the last range is never reported.
    const ui::Long position = mci.GetPosition("tone");
    EXPECT_GE(position, 1000);
    EXPECT_LT(position, 1500) << "the old end is not reported after the new start";
    EXPECT_TRUE(eventually([&] { return mci.IsAtEnd("tone", length); }, kPatienceMs));
}

TEST_F(MciInterpreterTest, DevicesAreIndependentAndVolumesReadBack)
{
    ASSERT_EQ(mci.OpenMedia(0, "one", tone, "mpegvideo"), "Success");
    ASSERT_EQ(mci.OpenMedia(0, "two", tone, "mpegvideo"), "Success");
    EXPECT_EQ(mci.SetVolume("one", "all", 30), "Success");
    EXPECT_EQ(mci.SetVolume("one", "Left", 70), "Success");
    // Each channel's volume is kept apart from the overall one: all is 30, left 70, and right
    // keeps the 100 it started with.
    EXPECT_EQ(mci.GetVolume("one", "all"), 30);
    EXPECT_EQ(mci.GetVolume("one", "left"), 70);
    EXPECT_EQ(mci.GetVolume("one", "right"), 100);
    EXPECT_EQ(mci.GetVolume("two", "all"), 100);
    EXPECT_EQ(mci.SetChannel("two", "right", "off"), "Success");
    EXPECT_EQ(mci.CloseMedia("one"), "Success");
    // Setting or closing device "one" does not change device "two".
    EXPECT_EQ(mci.GetVolume("two", "left"), 100);
}

// A file that is slow to load keeps its open waiting, but not the caller: its events go on, and a
// command they send meets an alias that is taken and not yet open.
TEST_F(MciInterpreterTest, AnOpenThatWaitsLetsTheCallersEventsRun)
{
    // A second interpreter with a third option of 1000 opens the stalled file, and that open ends
    // in DeviceFailed.
    const StalledMediaFile stalled(tones->folder());
    MciInterpreter patient{MediaDeviceOptions{"null", {}, 1000}};
    ModuleMultimedia devices{patient};
    const auto text = [&](MciError error) { return patient.errorString(quint32(error), 128); };
    QStringList during;
    // A zero-delay timer runs while the slow open is still waiting. It finds "slow" taken but not
    // open, gets -1 for its length, and can still open "other".
    QTimer::singleShot(0, [&] {
        during << devices.OpenMedia(0, "slow", tone, "mpegvideo") << QString::number(devices.GetLengthFrames("slow"))
               << devices.OpenMedia(0, "other", tone, "mpegvideo");
    });
    EXPECT_EQ(devices.OpenMedia(0, "slow", stalled.path(), "mpegvideo"), text(MciError::DeviceFailed))
        << "it gave up waiting";
    EXPECT_EQ(during, QStringList({text(MciError::AliasInUse), "-1", "Success"}));
    EXPECT_EQ(devices.GetLengthFrames("slow"), -1);
    EXPECT_NEAR(devices.GetLengthFrames("other"), 1500, 30);
    EXPECT_EQ(devices.PlayMedia("other", "", ""), "Success");
    EXPECT_EQ(devices.CloseMedia("other"), "Success");
}

TEST_F(MciInterpreterTest, FileNameCannotChangeTheOpenCommand)
{
    // A file name made of keywords must stay a path: the device opens as "named", with the tone's
    // 500 frames, and no "evil" alias appears.
    const QString tricky = tones->make("x Alias evil parent 5 type waveaudio.ogg", 0.5);
    ASSERT_EQ(mci.OpenMedia(0, "named", tricky, "mpegvideo"), "Success");
    EXPECT_NEAR(mci.GetLengthFrames("named"), 500, 30);
    EXPECT_EQ(mci.GetLengthFrames("evil"), -1);

    const QString quoted = tones->folder() + "/say \"hi\".ogg";
    ASSERT_TRUE(QFile::copy(tone, quoted));
    // A path holding a double quote has no short form, so opening it fails and leaves no device.
    EXPECT_EQ(interpreter.shortPathName(quoted, 255), "");
    EXPECT_NE(mci.OpenMedia(0, "quoted", quoted, "mpegvideo"), "Success");
    EXPECT_EQ(mci.GetLengthFrames("quoted"), -1);
}

TEST_F(MciInterpreterTest, ShortPathIsTheQuotedAbsolutePathOfAnExistingFile)
{
    // The short path is the path in double quotes. It is empty for a missing file, for a folder,
    // and when the buffer is no longer than the quoted text.
    EXPECT_EQ(interpreter.shortPathName(tone, 255), '"' + tone + '"');
    EXPECT_EQ(interpreter.shortPathName(tone + ".missing", 255), "");
    EXPECT_EQ(interpreter.shortPathName(tones->folder(), 255), "") << "a folder is no media file";
    EXPECT_EQ(interpreter.shortPathName(tone, static_cast<int>(tone.size()) + 2), "") << "too long for the buffer";
}

TEST_F(MciInterpreterTest, BadInputIsAnErrorAndNeverOpensOrPlays)
{
    // Alias "a" is opened first so later cases reach its parameters; the case with "A" shows that
    // aliases match case for case.
    ASSERT_EQ(send("open \"" + tone + "\" type mpegvideo Alias a"), 0u);
    const QString notMedia = tones->folder() + "/notes.mp3";
    {
        QFile file(notMedia);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("these are not sounds\n");
    }
    // Each command must give its own error code. For example, 2147483648 is a number too big for
    // its range while a 23-digit value is no number at all, 99999 lies beyond the tone's length,
    // and from 500 to 100 runs backwards. "LEFT" is refused as an alias.
    const struct {
        QString command;
        MciError error;
    } cases[] = {
        {"", MciError::UnknownCommand},
        {"   ", MciError::UnknownCommand},
        {"garbage in", MciError::UnknownCommand},
        {"pla a from 0", MciError::UnknownCommand},
        {"\"play\" a", MciError::UnknownCommand},
        {"play", MciError::MissingAlias},
        {"Close ", MciError::MissingAlias},
        {"play  from 0 to 10", MciError::UnknownKeyword},
        {"setaudio  left Volume to 500", MciError::UnknownAlias},
        {"open \"" + tone + "\" Alias LEFT", MciError::ReservedAlias},
        {"close nobody", MciError::UnknownAlias},
        {"status A length", MciError::UnknownAlias},
        {"play a from 0 t", MciError::UnknownKeyword},
        {"play a from 0 to", MciError::MissingParameter},
        {"play a from x", MciError::BadNumber},
        {"play a from 0 to -1", MciError::BadNumber},
        {"play a from 0 to 99999999999999999999999", MciError::BadNumber},
        {"play a from 0 to 2147483648", MciError::OutOfRange},
        {"play a from 0 to 99999", MciError::OutOfRange},
        {"play a from 500 to 100", MciError::OutOfRange},
        {"play a from 0 from 0", MciError::DuplicateKeyword},
        {"setaudio a volume to 1001", MciError::OutOfRange},
        {"setaudio a volume to", MciError::MissingParameter},
        {"setaudio a volume 500", MciError::UnknownKeyword},
        {"setaudio a all volume to 5", MciError::UnknownKeyword},
        {"set a audio middle on", MciError::UnknownKeyword},
        {"set a audio left maybe", MciError::UnknownKeyword},
        {"set a audio left", MciError::MissingParameter},
        {"set a time format seconds", MciError::UnknownKeyword},
        {"set a", MciError::MissingParameter},
        {"status a", MciError::MissingParameter},
        {"status a mode", MciError::UnknownKeyword},
        {"status a length now", MciError::UnknownKeyword},
        {"close a now", MciError::UnknownKeyword},
        {"open \"/no/such.ogg\" type mpegvideo Alias b", MciError::NoFile},
        {"open  type mpegvideo Alias b parent 0 Style 1073741824", MciError::NoFile},
        {"open \"tone.ogg\" Alias b", MciError::NoFile},
        {"open \"" + tones->folder() + "\" Alias b", MciError::NoFile},
        {"open \"\" Alias b", MciError::NoFile},
        {"open \"" + tone + "\" type waveaudio Alias b", MciError::BadDeviceType},
        {"open \"" + tone + "\" Alias a", MciError::AliasInUse},
        {"open \"" + tone + "\" type mpegvideo", MciError::MissingAlias},
        {"open \"" + tone + "\" Alias", MciError::MissingAlias},
        {"open \"" + tone + "\" Alias b Alias c", MciError::DuplicateKeyword},
        {"open \"" + tone + "\" Alias b parent -5", MciError::BadNumber},
        {"open \"" + tone + "\" Alias b Style 4294967296", MciError::OutOfRange},
        {"open \"" + tone + "\" Alias b shareable", MciError::UnknownKeyword},
        {"open \"" + tone + " Alias b", MciError::BadQuote},
        {"open \"" + tone + "\"x Alias b", MciError::BadQuote},
        {"open a\"b Alias b", MciError::BadQuote},
        {"open \"" + notMedia + "\" Alias b", MciError::NotMedia},
        {"play a\nfrom 0", MciError::BadCharacter},
        {QStringLiteral("status a position") + QChar(0), MciError::BadCharacter},
    };
    // Every code, including each error, must also have a text that is not empty and fits a
    // 128-character buffer with room to spare.
    for (const auto &c : cases) {
        const quint32 code = send(c.command);
        EXPECT_EQ(code, static_cast<quint32>(c.error)) << c.command.toStdString();
        const QString text = interpreter.errorString(code, 128);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_LE(text.size(), 127);
    }
    // None of the failed opens under "b" left a device behind.
    EXPECT_EQ(send("status b length"), static_cast<quint32>(MciError::UnknownAlias)) << "nothing opened";
    QString position;
    EXPECT_EQ(send("status a position", &position), 0u);
    EXPECT_EQ(position, "0") << "nothing played";

    QString answer = "untouched";
    // An answer too long for a buffer of 4 is refused with AnswerTooLong, and the caller's string
    // is left as it was.
    EXPECT_EQ(interpreter.sendString("status a length", answer, 4), static_cast<quint32>(MciError::AnswerTooLong));
    EXPECT_EQ(answer, "untouched");
    // A code with no text of its own gets a generic text that names the number.
    EXPECT_EQ(interpreter.errorString(9999, 128), "Unknown media device error 9999.");
}

} // namespace
