/*
 * Builds a main window over a recording player and a recording media platform, gives it a
 * now-playing output that writes into a folder not yet created, drops three songs and starts the
 * queue. The failed write must show as one notice whose count stays at one when the second song's
 * write fails too; once the folder exists, the next song change must clear it.
 */
#include "app/frmMain.h"
#include "player/RecordingPlayer.h"

#include "DropFiles.h"
#include "RecordingMciPlatform.h"
#include "ScriptedDialogs.h"
#include "TestFolder.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// An output that fails is the window's notice once, and goes once the output works again.
TEST(NowPlayingNotices, AFailingOutputIsSaidOnceAndGoesWhenItWorksAgain)
{
    const QTemporaryDir dir = testFolder(QStringLiteral("now-playing-notices"));
    // Nothing creates this folder until the mkpath below, so every write to on-air.json fails
    // before then.
    const QString folder = dir.filePath(QStringLiteral("web"));
    player::RecordingPlayer player;
    ScriptedDialogs dialogs;
    RecordingMciPlatform media;
    app::frmMain form{player, media, dialogs};
    form.endProgram = [] {};
    form.Form_Load();
    nowplaying::NowPlaying nowPlaying(form.core(), player,
                                      {{nowplaying::OutputSetting::Kind::File, folder + "/on-air.json", "{title}"}}, 5000);
    form.keepNowPlaying(nowPlaying);
    ASSERT_EQ(dropFiles(form.pls, {"/m/a.ogg", "/m/b.ogg", "/m/c.ogg"}), 0);

    // Gathers the notice texts so a failed expectation can print all of them.
    const auto notices = [&] {
        QStringList texts;
        for (const auto &n : form.notices().all())
            texts << n.text;
        return texts;
    };
    form.cmdStartQueue->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices().isEmpty(); }, 20000));
    EXPECT_TRUE(notices().constFirst().startsWith("Now playing to " + folder + "/on-air.json failed: "))
        << notices().join('\n').toStdString();
    player.endSong();
    QTest::qWait(100); // the second song's write has failed too
    EXPECT_EQ(form.notices().all().size(), 1);
    EXPECT_EQ(form.notices().all().constFirst().times, 1);

    // Only the song change after this can succeed, so the notice is awaited after endSong, not
    // here.
    ASSERT_TRUE(QDir().mkpath(folder));
    player.endSong();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.notices().isEmpty(); }, 20000)) << notices().join('\n').toStdString();
}
