#pragma once

#include "player/Player.h"
#include "player/mpd/MpdConnection.h"
#include "player/mpd/MpdMixing.h"
#include "player/mpd/MpdMusicFolder.h"
#include "player/mpd/MpdQueue.h"
#include "player/mpd/MpdSnapshot.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <optional>
#include <vector>

namespace player {

class MpdSession;

// Where the daemon is and how the binding treats it. What is left empty or 0 is taken from the
// environment, as before there were settings: MPD_HOST and MPD_PORT, MPD_TIMEOUT (else 3 s),
// TARVIKA_MPD_MUSIC_DIR.
struct MpdOptions {
    MpdAddress address; // for every connection of the program: one daemon per program
    unsigned timeoutMs = 0;
    QString musicFolder;
    std::optional<MpdMixing> mixing; // set on the daemon at every connection; none: left as the daemon has it
};

// The Music Player Daemon as the player, through libmpdclient. The daemon is
// the one MPD_HOST and MPD_PORT name (MPD_TIMEOUT bounds every wait); files are
// named to it as MpdMusicFolder says.
//
// No call waits for the daemon: each is passed on to an MpdSession on its own
// thread and returns at once. Reads answer from the session's last snapshot with
// the calls it has not carried out yet laid over it, so they see every earlier
// write. The entries' began and left are emitted once the snapshot that tells them
// is adopted, so that reads in the handlers agree. What only the daemon can refuse (a file it cannot read, a full
// queue), and a file that cannot be opened here (the disk may hang: it is looked at on the session's thread), arrive
// later, through Failure; a name the daemon cannot be sent is thrown at once. Without a daemon every call answers as
// for a player that is not running, and the binding reconnects by itself (see MpdSession for what it does with the
// daemon's queue then). The daemon's queue is shared with other writers: their edits arrive as PlaylistChanged, and
// a command whose entry has left the air or the list meanwhile is dropped with a Notice. Exit waits for the session
// at most MPD_TIMEOUT and a little more.
class MpdPlayer : public Player {
    Q_OBJECT

public:
    explicit MpdPlayer(QObject *parent = nullptr, const MpdOptions &options = {});
    ~MpdPlayer() override;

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
    Long StartupOption() override { return m_startupOption; }
    void setStartupOption(Long value) override { m_startupOption = value; }
    Long SongLength() override;
    Long PlaylistSongLength(Long position) override;
    Long FlagA() override { return m_flags[0]; }
    void setFlagA(Long value) override { m_flags[0] = value; }
    Long FlagB() override { return m_flags[1]; }
    void setFlagB(Long value) override { m_flags[1] = value; }
    Long FlagC() override { return m_flags[2]; }
    void setFlagC(Long value) override { m_flags[2] = value; }
    Long FlagD() override { return m_flags[3]; }
    void setFlagD(Long value) override { m_flags[3] = value; }

    // As of the daemon's last answer: Position() is carried forward between answers.
    Long PositionHeard() override;
    // True once the session has carried out every call made so far; tests and benchmarks wait on it.
    bool caughtUp() const { return m_calls.empty(); }
    // Requests that waited for the daemon's answer, counted since construction (as of the last snapshot).
    quint64 roundTrips() const { return m_known.roundTrips; }
    // The largest command list sent in one piece, in bytes.
    void setCommandListLimit(qsizetype bytes);

private:
    struct Call {
        enum Kind { List, Select, Play, Stop, Pause, Step, Finish };
        Kind kind;
        quint64 number = 0;
        std::vector<MpdQueue::Wanted> list; // List: the entries
        int value = 0;                      // Select: the row; Step: the direction; Play: ms into the song
        bool passed = false;
        EntryId entry = 0;         // what the command was given for: the row chosen, the entry on air or to start
        bool onAir = false;        // Step: from the entry on air (else from the one a start would play)
        std::vector<EntryId> base; // List: the list it was written from
    };

    void make(Call::Kind kind, int value = 0, EntryId entry = 0, bool onAir = false);
    std::vector<MpdQueue::Wanted> &listBeingWritten();
    void passList();
    void step(int delta);
    void pass(Call &call);
    void adopt(const MpdSnapshot &known);
    const MpdSnapshot &view();
    void predict(MpdSnapshot &s, const Call &call) const;
    bool running() const { return !m_closed && m_known.running; }
    bool reachable(const char *command);
    const MpdSnapshot::Row *row(Long position);
    const MpdSnapshot::Row *rowOf(EntryId id);
    void askTags(EntryId id);
    void sendTagRequests();
    QString problemOf(const QString &path) const;
    void close();

    const MpdMusicFolder m_musicFolder;
    const unsigned m_timeoutMs;
    QThread *m_thread;     // left to delete itself when Exit cannot wait for it
    MpdSession *m_session; // lives on m_thread
    MpdSnapshot m_known;   // the session's word
    MpdSnapshot m_view;    // m_known with m_calls laid over it
    bool m_viewStale = false;
    QHash<EntryId, int> m_rowOfId; // into m_view's rows
    bool m_rowOfIdStale = true;
    std::vector<Call> m_calls; // made and not yet carried out, in order
    quint64 m_made = 0;
    QSet<EntryId> m_tagsAsked;  // since the last snapshot
    QList<EntryId> m_tagsToAsk; // on the next turn of the event loop
    bool m_refreshAsked = false;
    QHash<EntryId, QString> m_refused; // names refused here, before the session could say so
    bool m_closed = false;

    Long m_startupOption = 0;
    Long m_flags[4] = {0, 0, 0, 0};
};

} // namespace player
