#pragma once

#include "player/Player.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

namespace player {

// An in-memory player for the tests of the program that drives it: it keeps a playlist,
// a position, a state and the flags, records every call as one line in call order,
// raises SongChange on demand and can be told to refuse operations.
//
// Lines: the operation, its arguments after blanks, and for reads " -> " and the answer:
//   "ClearPlaylist", "AppendFile /a.ogg", "setPlaylistPosition 3", "SendCommand 40045", "StartPlaybackAt 83000",
//   "PlaylistLength -> 2", "PlaylistTitle 0 -> Song", "CurrentFileName -> /a.ogg".
// A refused call is recorded with " -> PlayerError", throws PlayerError and changes nothing.
//
// Like the real players it reports what airs only later, never inside a call: a command's
// EntryLeft and EntryBegan are queued to the event loop, and endSong() ends the song on air.
// Entries keep their identities through rewrites; the position follows the entry on air. Not
// running, it records the calls, ignores the writes and answers the reads with 0 or "".
class RecordingPlayer : public Player {
    Q_OBJECT

public:
    explicit RecordingPlayer(QObject *parent = nullptr);

    const QStringList &calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    // Set-up and inspection; none of these is recorded.
    void setRunning(bool running) { m_running = running; }
    void setPlaylist(const QStringList &paths); // new entries
    const QStringList &playlist() const { return m_playlist; }
    const QList<EntryId> &entries() const { return m_ids; }
    void setTitle(const QString &path, const QString &title) { m_titles.insert(path, title); }
    // A length in seconds the player knows for the file; unset, it is not known (-1).
    void setLength(const QString &path, Long seconds) { m_lengths.insert(path, seconds); }
    void learnInfo() { emit PlaylistInfoChange(m_ids); }
    // Playing or paused: the entry at the position is on air (no event).
    void setState(State state);
    void setPositionMs(Long ms) { m_positionMs = ms; }
    void setSongLength(Long seconds) { m_songLength = seconds; }
    bool stopsAfterSong() const { return m_stopAfterSong; } // 40157 received since the last play or stop

    // Every later call of this operation (its name as recorded, e.g. "PlaylistLength") is refused.
    void failOn(const QString &operation) { m_failing.insert(operation); }
    void clearFailures() { m_failing.clear(); }

    // The song on air ends: the player stops when 40157 asked for it, otherwise it plays
    // the next entry and raises SongChange, or stops after the last. Its events are raised at once.
    void endSong();

    void SendCommand(Long command) override;
    Long IsRunning() override;
    void ClearPlaylist() override;
    void StartPlayback() override;
    void StartPlaybackAt(Long ms) override;
    Long PlayState() override;
    Long Position() override;
    Long PlaylistPosition() override;
    void setPlaylistPosition(Long position) override;
    using Player::AppendFile;
    void AppendEntry(EntryId id, const QString &path) override;
    EntryId PlaylistEntry(Long position) override;
    EntryId OnAirEntry() override;
    EntryId StartEntry() override;
    EntryInfo entryInfo(EntryId id) override;
    QString PlaylistTitle(Long position) override;
    QString CurrentFileName() override;
    QString CurrentTitle() override;
    Long PlaylistLength() override;
    void StopPlayback() override;
    void PausePlayback() override;
    void NextTrack() override;
    void PreviousTrack() override;
    Long StartupOption() override;
    void setStartupOption(Long value) override;
    Long SongLength() override;
    Long PlaylistSongLength(Long position) override;
    Long FlagA() override;
    void setFlagA(Long value) override;
    Long FlagB() override;
    void setFlagB(Long value) override;
    Long FlagC() override;
    void setFlagC(Long value) override;
    Long FlagD() override;
    void setFlagD(Long value) override;

private:
    // Records a write; false when the player is not running and the write is to be ignored.
    bool write(const QString &operation, const QString &argument = {});
    Long read(const QString &operation, Long value, const QString &argument = {});
    QString read(const QString &operation, const QString &value, const QString &argument = {});
    void refuseIfFailing(const QString &operation, const QString &line);
    QString titleAt(Long position) const;
    void play(LeftBecause whyTheOldLeft = LeftBecause::Skipped, Long fromMs = 0);
    void leaveAir(LeftBecause why);
    void post(const std::function<void()> &event);

    QStringList m_calls;
    QSet<QString> m_failing;
    bool m_running = true;
    QStringList m_playlist;
    QList<EntryId> m_ids;
    EntryId m_onAir = 0;                 // also when its entry has left the list
    QHash<EntryId, QString> m_goneFiles; // the file of an entry on air that left the list
    QHash<QString, QString> m_titles;
    QHash<QString, Long> m_lengths;
    Long m_position = 0;
    State m_state = Stopped;
    Long m_positionMs = 0;
    Long m_songLength = 0;
    bool m_stopAfterSong = false;
    Long m_startupOption = 0;
    Long m_flags[4] = {};
};

} // namespace player
