#include "player/PlayableFile.h"

#include "ToneFiles.h"
#include "UndecodableName.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using player::PlayableFile;

// Every reason a file cannot go on air, in the words the operator reads, naming the file as
// it is on disk; a playable file, even one whose name really holds U+FFFD, has none.
TEST(PlayableFile, SaysWhyAFileCannotGoOnAirAndNamesIt)
{
    ToneFiles tones;
    const QString good = tones.make("song.ogg", 1);
    const QString replacementInName = tones.make(QString::fromUtf8("real \xEF\xBF\xBD.ogg"), 1);
    const QString noncharacters = tones.make(QString::fromUtf8("\xEF\xBF\xBE\xEF\xBF\xBF.ogg"), 1);
    const UndecodableName undecodable(tones.make("x.ogg", 1), "caf\xE9.ogg");
    const QString folder = tones.folder() + "/dir.flac";
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = tones.folder() + "/pipe.ogg";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString escaped = tones.folder() + "/caf";
    escaped += QChar(char16_t(0xDCE9));
    escaped += ".ogg";

    const struct {
        QString path;
        QString says; // empty: playable
        QString names;
    } cases[] = {
        {good, {}, {}},
        {replacementInName, {}, {}},
        {noncharacters, {}, {}},
        {undecodable.decoded, "is not valid UTF-8", tones.folder() + "/caf\\xE9.ogg"},
        {escaped, "is not valid UTF-8", tones.folder() + "/caf\\xE9.ogg"},
        {folder, "is a folder", folder},
        {tones.folder() + "/missing.ogg", "no such file", tones.folder() + "/missing.ogg"},
        {fifo, "not a media file", fifo},
        {{}, "names no file", {}},
    };
    for (const auto &c : cases) {
        const QString problem = PlayableFile::problem(c.path);
        EXPECT_EQ(problem.isEmpty(), c.says.isEmpty()) << c.path.toStdString() << ": " << problem.toStdString();
        EXPECT_TRUE(problem.contains(c.says)) << problem.toStdString();
        EXPECT_TRUE(problem.contains(c.names)) << problem.toStdString();
    }
    // A name alone is judged without the file: a missing file with a good name is not refused when added.
    EXPECT_EQ(PlayableFile::nameProblem(tones.folder() + "/missing.ogg"), "");
    EXPECT_EQ(PlayableFile::nameProblem(escaped), PlayableFile::problem(escaped));
}
