// Playlist files through the window (File menu, drops, the command line) and the list a console
// brings back when it starts again, over the recording player.
#include "DropFiles.h"
#include "RecordingMciPlatform.h"
#include "ScriptedDialogs.h"
#include "TestFolder.h"
#include "app/frmMain.h"
#include "player/RecordingPlayer.h"
#include "playlist/PlaylistFile.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int Patience = 10000;

struct Console {
    player::RecordingPlayer player;
    ScriptedDialogs dialogs;
    RecordingMciPlatform media;
    app::frmMain form{player, media, dialogs};

    Console()
    {
        form.endProgram = [] {};
        form.Form_Load();
    }
    QStringList rows() const
    {
        QStringList out;
        for (int i = 1; i <= form.pls.ListCount; ++i) {
            form.pls.GetData(ui::Integer(i));
            out << form.pls.gFileName + " | " + form.pls.gTitle + " | " + form.pls.gTime;
        }
        return out;
    }
    QStringList notices() const
    {
        QStringList out;
        for (const auto &n : form.notices().all())
            out << n.text;
        return out;
    }
};

void writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Open Playlist adds the list's entries with its titles and lengths, a dropped list stands for
// its entries among the files dropped with it, the command line's lists are opened as Open does;
// Save Playlist As writes the rows; a list that cannot be read says why and changes nothing.
TEST(Playlists, OpenDropSaveAndTheCommandLine)
{
    QTemporaryDir dir = testFolder("playlists");
    const QString f = dir.path();
    writeText(f + "/morning.m3u8", "#EXTM3U\n#EXTINF:215,Artist - Song\nsongs/one.ogg\n#EXTINF:-1,\n/abs/two.ogg\n");
    writeText(f + "/jingles.pls", "[playlist]\nFile1=jingle.ogg\nTitle1=Jingle\nLength1=5\n");
    writeText(f + "/broken.xspf", "<playlist><trackList><track>");
    Console c;

    c.dialogs.files.push_back(f + "/morning.m3u8");
    c.form.mnuFileOpenPlaylist->trigger();
    EXPECT_EQ(c.dialogs.fileDialogs, QStringList{"Open Playlist"});
    EXPECT_EQ(c.rows(), QStringList({f + "/songs/one.ogg | Artist - Song | 3:35", "/abs/two.ogg | *LOADING* | ?:??"}));

    EXPECT_EQ(dropFiles(c.form.pls, {"/abs/a.ogg", f + "/jingles.pls", "/abs/b.ogg"}), 0);
    c.form.openPlaylists({f + "/jingles.pls"});
    const QStringList before = c.rows();
    EXPECT_EQ(before.mid(2), QStringList({"/abs/a.ogg | *LOADING* | ?:??", f + "/jingle.ogg | Jingle | 0:05",
                                          "/abs/b.ogg | *LOADING* | ?:??", f + "/jingle.ogg | Jingle | 0:05"}));
    EXPECT_EQ(c.player.playlist().size(), before.size()); // one entry a row, the jingle's two included

    c.dialogs.files.push_back(f + "/broken.xspf");
    c.form.mnuFileOpenPlaylist->trigger();
    c.form.openPlaylists({f + "/missing.m3u"});
    QTest::qWait(0);
    EXPECT_EQ(c.rows(), before);
    const QStringList said = c.notices();
    ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
    EXPECT_TRUE(said.join('\n').contains(f + "/broken.xspf") && said.join('\n').contains(f + "/missing.m3u"))
        << said.join('\n').toStdString();

    c.dialogs.files.push_back(f + "/saved");
    c.form.mnuFileSavePlaylist->trigger();
    const std::vector<playlist::PlaylistItem> saved = playlist::PlaylistFile::read(f + "/saved.m3u8");
    ASSERT_EQ(saved.size(), size_t(before.size()));
    EXPECT_EQ(saved[0], (playlist::PlaylistItem{f + "/songs/one.ogg", "Artist - Song", 215}));
    EXPECT_EQ(saved[1].path, "/abs/two.ogg");
    EXPECT_EQ(saved[1].seconds, -1);

    c.dialogs.files.push_back({}); // cancelled
    c.form.mnuFileOpenPlaylist->trigger();
    EXPECT_EQ(c.rows(), before);
}

// A console that crashed brings back its rows and puts the song that was on air back on air from
// where it was;
// after Exit, or with the restart turned off, the rows come back stopped, and "Play" goes on where
// it did; a player found on air keeps its own list.
TEST(Playlists, AConsoleThatStartsAgainBringsItsListBack)
{
    QTemporaryDir dir = testFolder("kept");
    const QStringList files{"/music/a.ogg", "/music/b.ogg", "/music/c.ogg"};
    const auto started = [](const Console &c) { return c.player.calls().filter("StartPlayback").size(); };
    {
        Console first;
        broadcast::ListKeeper keeper(dir.path());
        first.form.keepList(keeper, true);
        dropFiles(first.form.pls, files);
        first.form.pls.SelectIndex(2);
        first.form.mnuPlsPlay_Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.form.core().onAirRow() == 2; }, Patience));
        first.form.cmdStopAndPause_Click(); // "Play" is to go on with row 3
        first.player.setPositionMs(83000);
        QTest::qWait(1000); // where the song got to is kept every moment
        keeper.settle();
    } // killed: no Exit

    // The same crash, for a console with the restart turned off.
    QTemporaryDir off = testFolder("kept");
    for (const QString &name : {"list", "on-air"})
        ASSERT_TRUE(QFile::copy(dir.filePath(name), off.filePath(name)));

    const auto again = [&](bool resume, const QTemporaryDir &folder) {
        auto c = std::make_unique<Console>();
        auto keeper = std::make_unique<broadcast::ListKeeper>(folder.path());
        c->player.clearCalls();
        c->form.keepList(*keeper, resume);
        return std::pair{std::move(c), std::move(keeper)};
    };
    {
        auto [c, keeper] = again(true, dir);
        EXPECT_EQ(c->player.playlist(), files);
        EXPECT_EQ(c->player.calls().filter(QRegularExpression("^(setPlaylistPosition|StartPlayback)")),
                  QStringList({"setPlaylistPosition 1", "StartPlaybackAt 83000"})); // from where it was
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->form.core().onAirRow() == 2; }, Patience));
        EXPECT_TRUE(c->form.statusPanels[0]->text().contains("recovered"))
            << c->form.statusPanels[0]->text().toStdString();
        EXPECT_TRUE(c->form.core().stopsAfterSong()); // "Finish song && stop" held, and holds again
        EXPECT_EQ(c->form.core().resumeRow(), 3);
        c->form.close(); // Exit, as the window's close button gives it
    }
    {
        auto [c, keeper] = again(true, dir); // after Exit
        EXPECT_EQ(c->player.playlist(), files);
        EXPECT_EQ(started(*c), 0);
        EXPECT_EQ(c->form.core().resumeRow(), 3);
    }
    {
        auto [c, keeper] = again(false, off);
        EXPECT_EQ(c->player.playlist(), files);
        EXPECT_EQ(started(*c), 0);
        EXPECT_EQ(c->form.core().resumeRow(), 3);
    }
    // A daemon found playing its own list.
    player::RecordingPlayer daemon;
    daemon.setPlaylist({"/music/other.ogg"});
    daemon.setState(player::Playing);
    ScriptedDialogs dialogs;
    RecordingMciPlatform media;
    app::frmMain form(daemon, media, dialogs);
    form.endProgram = [] {};
    form.Form_Load();
    broadcast::ListKeeper keeper(dir.path());
    form.keepList(keeper, true);
    EXPECT_EQ(daemon.playlist(), QStringList{"/music/other.ogg"});
    EXPECT_EQ(form.pls.ListCount, 1);
}
