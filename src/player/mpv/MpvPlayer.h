#pragma once

#include "player/Player.h"
#include "player/mpv/FileTags.h"
#include "player/mpv/FolderGuard.h"
#include "player/mpv/ProbeAhead.h"

#include <QByteArray>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <optional>

struct mpv_handle;

namespace player {

class PlaylistEdit;

// The embedded player engine (libmpv), driven from the thread this object lives in.
//
// A rewrite (ClearPlaylist, then one AppendFile per entry) is kept aside and carried out
// as the fewest edits before the next other call, or on the next turn of the event loop.
// The entry on air is never removed: when its file has left the list, it stays in the
// engine's list, at the place of the entry that took its place, until the engine has
// moved on from it (the ghost); the positions the caller sees skip it.
//
// Titles and lengths come from the tags, read off this thread: until a file's tags have
// been read, PlaylistTitle answers its file-name form and PlaylistSongLength -1, and
// PlaylistInfoChange follows once they are known.
// PlaylistPosition is the entry StartPlayback plays; it follows the engine whenever the
// entry on air changes. PausePlayback pauses, and resumes a paused song.
class MpvPlayer : public Player {
    Q_OBJECT

public:
    // audioOutput: the engine's audio output ("null" in tests); when empty, the environment
    // variable TARVIKA_MPV_AO, and when that is unset too, the engine's own choice.
    explicit MpvPlayer(QObject *parent = nullptr, const QString &audioOutput = {});
    ~MpvPlayer() override;

    void SendCommand(Long command) override;
    Long IsRunning() override;
    void ClearPlaylist() override;
    void StartPlayback() override;
    Long PlayState() override;
    Long Position() override;
    Long PlaylistPosition() override;
    Long OnAirPosition() override;
    void setPlaylistPosition(Long position) override;
    using Player::AppendFile;
    void AppendEntry(EntryId id, const QString &path) override;
    EntryId PlaylistEntry(Long position) override;
    EntryId OnAirEntry() override;
    EntryId StartEntry() override;
    EntryInfo entryInfo(EntryId id) override;
    QString PlaylistTitle(Long position) override;
    QString CurrentFileName() override;
    QString PlaylistFileName(Long position) override;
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

    // What the engine itself holds, for diagnostics and tests: its playlist as it names the
    // files, and the index of the entry it plays or is about to play (-1 for none).
    QStringList engineFiles();
    int engineOnAir();

private:
    void start(const QString &audioOutput);
    void close();
    static void wakeUp(void *self);
    void tagsLearned(); // on the tag reader's thread
    void drainEvents();

    void flush();
    void rewrite(const QStringList &wanted);
    QStringList engineList() const; // the entries with the ghost in its place
    int engineIndex(int position) const;
    int positionOf(int engineIndex) const;
    void dropStaleGhost();
    bool apply(const PlaylistEdit &edit, const std::function<QByteArray(int)> &nameOf);
    void resyncEngine();
    QStringList readEngineFiles();
    int currentEntry();

    QString refusal(int position); // why the engine cannot play the entry; empty when it can
    void probeLikelyNext();
    void playEntry(int position);
    void step(int delta); // skips on air; stopped, only the position moves
    void stopAfterSong();
    void stopNow();
    void disarmStopAfterSong();
    bool onAir();
    int validPosition(int index) const;

    bool command(std::initializer_list<QByteArray> args);
    void setEngineProperty(const char *name, const char *value);
    bool flag(const char *name);
    qint64 integer(const char *name, qint64 fallback);
    double number(const char *name);

    mpv_handle *m_mpv = nullptr;
    FolderGuard m_folders;
    std::atomic_bool m_drainQueued = false;
    QStringList m_entries; // the playlist as the paths were appended
    int m_ghost = -1;      // the engine's index of the song on air that left the list
    QString m_ghostPath;
    bool m_onGhost = false; // m_position was mapped from the ghost, not written: it names the entry after it
    std::optional<QStringList> m_rewrite; // a rewrite not yet carried out
    QTimer m_flushTimer;
    int m_position = 0;
    bool m_stopAfterSong = false; // 40157: the engine stops when the song on air ends
    Long m_startupOption = 0;
    Long m_flags[4] = {};
    ProbeAhead m_probe;
    std::atomic_bool m_learnedQueued = false;
    FileTags m_tags{[this] { tagsLearned(); }};
};

} // namespace player
