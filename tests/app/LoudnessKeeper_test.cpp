// Rows measured as they enter the list, their gains handed to the engine, the selected row's loudness shown.
#include "DropFiles.h"
#include "RecordingMciPlatform.h"
#include "ScriptedDialogs.h"
#include "TestFolder.h"
#include "ToneFiles.h"
#include "app/LoudnessKeeper.h"
#include "app/frmMain.h"
#include "loudness/ReplayGainTags.h"
#include "player/RecordingPlayer.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

using app::LoudnessKeeper;
using loudness::Normalisation;

namespace {

// Every wait below gives up after this long; a timed-out wait makes its assertion fail and print
// what was actually there.
constexpr int Patience = 60000; // ms: generous, the machine may be busy

// Members are built in declaration order, so the form and the loudness service exist before the
// keeper, whose constructor takes form.core() and the service; the keeper reports each gain
// through the lambda, which stores it in `gains` keyed by file path.
struct Console {
    player::RecordingPlayer player;
    ScriptedDialogs dialogs;
    RecordingMciPlatform media;
    app::frmMain form{player, media, dialogs};
    // The cache folder lives and dies with the Console, so each case measures its files afresh
    // instead of reading an earlier case's results.
    QTemporaryDir cache = testFolder("loudness-cache");
    loudness::LoudnessService service{cache.path(), {}};
    QHash<QString, double> gains;
    LoudnessKeeper keeper;

    // With std::nullopt no gain is handed on and each row's tooltip ends "played as it is", as the
    // third case expects; with a Normalisation the tooltip ends with the gain.
    explicit Console(std::optional<Normalisation> normalisation)
        : keeper(form.core(), service, normalisation,
                 [this](const QString &path, double db) { gains.insert(path, db); })
    {
        player.setRunning(true);
        // A no-op endProgram means nothing runs when the form asks the program to end during the
        // test.
        form.endProgram = [] {};
        form.Form_Load();
        // The keeper is attached only after Form_Load has set the form up.
        form.keepLoudness(keeper);
    }
    // What the row's tooltip says, when it comes to say `expected`.
    QString shownFor(int row, const QString &expected)
    {
        // qWaitFor keeps the event loop running until the hint matches or Patience runs out;
        // reading the hint again afterwards makes a timed-out comparison print the actual tooltip
        // rather than a bare false.
        QTest::qWaitFor([&] { return form.pls.rowHint(ui::Integer(row)) == expected; }, Patience);
        return form.pls.rowHint(ui::Integer(row));
    }
};

TEST(LoudnessKeeper, EachRowIsMeasuredAndItsGainHandedOnAndShown)
{
    const ToneFiles files;
    // Worked gains for target -23: quiet gets -23 - (-34) = +11.0 dB, and loud gets -23 - (-3.1) =
    // -19.9 dB, leaving its peak at -23 dBTP, well under the -1 ceiling; for target -16 they are
    // +18.0 and -12.9.
    const QString quiet = files.makeParts("quiet.flac", {{4, 0.02}}, 1000); // -34 LUFS
    const QString loud = files.makeParts("loud.flac", {{4, 0.7}}, 1000);    // -3.1 LUFS, peaks -3.1 dBTP
    // A FLAC marker with no stream after it cannot be measured, so its row says so and no gain for
    // it reaches `gains`; each case therefore expects two gains, not three.
    const QString broken = files.folder() + "/broken.flac";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("fLaC and nothing after it");
    file.close();

    const struct {
        const char *what;
        std::optional<Normalisation> normalisation;
        QHash<QString, double> gains;
        QStringList shown; // in the rows' order, the start of each
    } cases[] = {
        {"normalised",
         Normalisation{-23, -1},
         {{quiet, 11.0}, {loud, -19.9}},
         {"-34.0 LUFS, peak -34.0 dBTP, range 0.0 LU, gain +11.0 dB",
          "-3.1 LUFS, peak -3.1 dBTP, range 0.0 LU, gain "
          "-19.9 dB",
          "Loudness: cannot be measured"}},
        {"a stream's target",
         Normalisation{-16, -1},
         {{quiet, 18.0}, {loud, -12.9}},
         {"-34.0 LUFS, peak -34.0 dBTP, range 0.0 LU, gain +18.0 dB",
          "-3.1 LUFS, peak -3.1 dBTP, range 0.0 LU, gain "
          "-12.9 dB",
          "Loudness: cannot be measured"}},
        {"played as they are",
         std::nullopt,
         {},
         {"-34.0 LUFS, peak -34.0 dBTP, range 0.0 LU, played as it is",
          "-3.1 LUFS, peak -3.1 dBTP, range 0.0 LU, played as it is", "Loudness: cannot be measured"}},
    };
    // Each case builds its own Console, so gains, notices and cache start empty; rows 1 to 3 are
    // the dropped files in order.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Console console(c.normalisation);
        dropFiles(console.form.pls, {quiet, loud, broken});
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(console.shownFor(row, c.shown[row - 1]), c.shown[row - 1]);
        // In the unnormalised case the expected size is zero, so this wait passes at once and the
        // loop below checks nothing; the tooltip waits above are what make that case wait for
        // measuring.
        EXPECT_TRUE(QTest::qWaitFor([&] { return console.gains.size() == c.gains.size(); }, Patience));
        for (auto it = c.gains.cbegin(); it != c.gains.cend(); ++it)
            EXPECT_NEAR(console.gains.value(it.key(), NAN), it.value(), 0.15) << it.key().toStdString();
    }
}

// A file of nothing but digital silence is said before it airs, once, and its tooltip says so.
TEST(LoudnessKeeper, AFileSilentThroughoutIsSaidBeforeItAirs)
{
    const ToneFiles files;
    const QString silent = files.makeSilence("silent.flac", 3);
    const QString song = files.makeParts("song.flac", {{3, 0.3}}, 1000);
    Console console(Normalisation{-23, -1});
    // The silent file is dropped twice, yet exactly one notice is expected, so the notice is given
    // per file, not per row; row 2 is its first row.
    dropFiles(console.form.pls, {song, silent, silent});
    EXPECT_EQ(console.shownFor(2, "Loudness: digital silence"), "Loudness: digital silence");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !console.form.notices().all().isEmpty(); }, Patience));
    // Waiting on after the first notice gives a second, duplicate notice time to appear before the
    // count is taken.
    QTest::qWait(300);
    const auto said = console.form.notices().all();
    ASSERT_EQ(said.size(), 1) << console.form.notices().summary().toStdString();
    EXPECT_EQ(said[0].text,
              "\u201csilent.flac\u201d is digital silence from start to end: on air it would be dead air.");
    // Silence is reported only in the notices, never in a dialog.
    EXPECT_TRUE(console.dialogs.messages.empty());
}

// Returns an empty string both when the file cannot be opened and when it has no
// REPLAYGAIN_TRACK_GAIN tag, so those two cases look alike to callers.
QString trackGainTag(const QString &path)
{
    const TagLib::FileRef file(QFile::encodeName(path).constData());
    const TagLib::PropertyMap tags = file.isNull() ? TagLib::PropertyMap() : file.file()->properties();
    const auto found = tags.find("REPLAYGAIN_TRACK_GAIN");
    // to8Bit(true) yields UTF-8, which fromStdString reads back.
    return found == tags.end() ? QString() : QString::fromStdString(found->second.toString().to8Bit(true));
}

// The operator's ReplayGain action writes nothing without a Yes, then writes each measured file but
// the one on air, and says of every file whether it was written and why not.
TEST(LoudnessKeeper, TheOperatorWritesReplayGainTagsIntoTheRowsFilesOnceConfirmed)
{
    const ToneFiles files;
    const QString onAir = files.makeParts("on-air.flac", {{2, 0.1}}, 1000);
    const QString quiet = files.makeParts("quiet.flac", {{2, 0.02}}, 1000);
    const QString readOnly = files.makeParts("read-only.flac", {{2, 0.1}}, 1000);
    // Removing every write permission makes the tag write fail, and the file is reported as
    // read-only.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString broken = files.folder() + "/broken.flac";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("fLaC and nothing after it");
    file.close();
    Console console(Normalisation{-23, -1});
    dropFiles(console.form.pls, {onAir, quiet, readOnly, broken});
    // Waiting until all four files are measured or refused makes the later question count all four
    // and lets each line of the report be settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return console.keeper.describe(broken).contains("cannot"); }, Patience));
    for (const QString &path : {onAir, quiet, readOnly})
        ASSERT_TRUE(QTest::qWaitFor([&] { return console.service.measurement(path).has_value(); }, Patience));
    // With the player reported as playing, the first row is expected to be on air, so its file is
    // refused.
    console.player.setState(player::Playing);
    ScriptedDialogs &dialogs = console.dialogs;

    // The scripted answer No to the single question must leave every file untagged and produce no
    // message.
    dialogs.confirmations = {false};
    console.form.mnuPlsReplayGainAll->trigger();
    EXPECT_EQ(dialogs.questions.size(), 1);
    // The count includes files that will later be refused, so the question names all four.
    EXPECT_TRUE(dialogs.questions.value(0).contains("4 files")) << dialogs.questions.value(0).toStdString();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(trackGainTag(quiet), QString());

    dialogs.confirmations = {true};
    console.form.mnuPlsReplayGainAll->trigger();
    // One Warning message is expected because some files were refused; its lines follow the rows'
    // order.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, app::Dialogs::Icon::Warning);
    EXPECT_EQ(dialogs.messages[0].text.split('\n'),
              (QStringList{"Refused: " + onAir + ": it is on air", "Written: " + quiet,
                           "Refused: " + readOnly + ": it is read-only",
                           "Refused: " + broken + ": it cannot be measured: " + console.service.problem(broken)}));
    // The written tag must match the gain text derived from the same cached measurement.
    EXPECT_EQ(trackGainTag(quiet), loudness::ReplayGain::of(*console.service.measurement(quiet)).gainText());
    EXPECT_EQ(trackGainTag(onAir), QString());

    // After SelectIndex(0) the single-file action finds no row selected and says so.
    console.form.pls.SelectIndex(0);
    console.form.mnuPlsReplayGain->trigger();
    EXPECT_EQ(dialogs.messages.back().text, "Select a file first!");
}

} // namespace
