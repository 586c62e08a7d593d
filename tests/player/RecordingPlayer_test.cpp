/*
 * Tests a fake Player that logs every call as a string, with the answer after an arrow for reads.
 * It keeps its own playlist, throws PlayerError for calls it is told to refuse, and answers
 * nothing while not running. SongChange comes only from endSong, never from a call.
 */
#include "player/RecordingPlayer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace player;

TEST(RecordingPlayer, RecordsEveryCallWithItsAnswerInOrder)
{
    RecordingPlayer player;
    player.setTitle("/m/b.ogg", "Artist - B");
    player.ClearPlaylist();
    player.AppendFile("/m/a.ogg");
    player.AppendFile("/m/b.ogg");
    player.setPlaylistPosition(1);
    player.setPlaylistPosition(5); // outside the list: ignored
    player.SendCommand(40045);
    EXPECT_EQ(player.PlaylistLength(), 2);
    EXPECT_EQ(player.PlaylistTitle(0), "a");
    EXPECT_EQ(player.CurrentTitle(), "Artist - B");
    // The log records this answer as 1 and Paused as 3, so the recorded strings carry the enum's
    // numbers, not its names.
    EXPECT_EQ(player.PlayState(), Playing);
    player.PausePlayback();
    EXPECT_EQ(player.PlayState(), Paused);
    // FlagA answers 0, so its complement writes -1, as the log's setFlagA -1 shows.
    player.setFlagA(~player.FlagA());
    player.StartPlaybackAt(83000);
    EXPECT_EQ(player.Position(), 83000);

    // The ignored position 5 is still logged; ignoring a write does not hide it from the record.
    EXPECT_EQ(player.calls(),
              QStringList({"ClearPlaylist", "AppendFile /m/a.ogg", "AppendFile /m/b.ogg", "setPlaylistPosition 1",
                           "setPlaylistPosition 5", "SendCommand 40045", "PlaylistLength -> 2", "PlaylistTitle 0 -> a",
                           "CurrentTitle -> Artist - B", "PlayState -> 1", "PausePlayback", "PlayState -> 3",
                           "FlagA -> 0", "setFlagA -1", "StartPlaybackAt 83000", "Position -> 83000"}));
    EXPECT_EQ(player.playlist(), QStringList({"/m/a.ogg", "/m/b.ogg"}));
}

TEST(RecordingPlayer, RefusesWhatItIsToldToRefuse)
{
    RecordingPlayer player;
    player.setPlaylist({"/a", "/b"});
    player.failOn("PlaylistLength");
    player.failOn("AppendFile");
    EXPECT_THROW(player.PlaylistLength(), PlayerError);
    EXPECT_THROW(player.AppendFile("/c"), PlayerError);
    // A refused call is logged with PlayerError in place of its answer, and the refused AppendFile
    // leaves the list unchanged.
    EXPECT_EQ(player.calls(), QStringList({"PlaylistLength -> PlayerError", "AppendFile /c -> PlayerError"}));
    EXPECT_EQ(player.playlist().size(), 2);
    player.clearFailures();
    EXPECT_EQ(player.PlaylistLength(), 2);
}

TEST(RecordingPlayer, NotRunningIgnoresWritesAndAnswersNothing)
{
    RecordingPlayer player;
    player.setRunning(false);
    player.AppendFile("/a");
    player.setFlagD(-1);
    EXPECT_EQ(player.IsRunning(), 0);
    // Not running, reads answer zero or empty, and the earlier AppendFile added no entry.
    EXPECT_EQ(player.PlaylistLength(), 0);
    EXPECT_EQ(player.FlagD(), 0);
    EXPECT_EQ(player.CurrentFileName(), "");
    // Reads are still logged while not running, with an empty answer after the arrow.
    EXPECT_EQ(player.calls().last(), "CurrentFileName -> ");
}

TEST(RecordingPlayer, SongEndsAdvanceOrStopAfterTheSongWhenAsked)
{
    RecordingPlayer player;
    QSignalSpy changes(&player, &Player::SongChange);
    player.setPlaylist({"/a", "/b", "/c"});
    player.StartPlayback();
    EXPECT_EQ(changes.count(), 0); // never inside a call
    player.endSong();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(player.PlaylistPosition(), 1);
    // Once stopsAfterSong is set, the next endSong stops on the same entry and emits no
    // SongChange.
    player.SendCommand(40157);
    EXPECT_TRUE(player.stopsAfterSong());
    player.endSong();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(player.PlayState(), Stopped);
    EXPECT_EQ(player.PlaylistPosition(), 1);
    // This command leaves the player not running.
    player.SendCommand(40001);
    EXPECT_EQ(player.IsRunning(), 0);
}
