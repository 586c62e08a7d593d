#pragma once

#include "player/Player.h"
#include "player/mpd/MpdMusicFolder.h"

#include <QFutureWatcher>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
struct mpd_connection;
struct mpd_song;
struct mpd_status;

namespace player {

class MpdConnection;
class QueuePlan;
struct MpdLinks;

// The Music Player Daemon as the player, through libmpdclient. The daemon is
// the one MPD_HOST and MPD_PORT name (MPD_TIMEOUT bounds every wait); files are
// named to it as MpdMusicFolder says.
//
// One connection carries the commands; a second one idles on player and queue
// events and is watched by the event loop, so SongChange needs no polling.
// The whole-list rewrite (ClearPlaylist, then AppendFile per row) is kept here
// and sent, before the next read or command or on the next turn of the event
// loop, as the fewest edits in one command list: the song on air is never
// cleared away or restarted. When its file has left the list it stays in the
// daemon's queue before the entry that took its place (the ghost) until the
// daemon has moved on; the positions the caller sees skip it. A file the daemon refuses stays in the list as an
// entry it does not hold, so rows and positions keep matching; the refusal
// reaches the caller as a PlayerError from a read or command that sends the
// list, and, when the list went out on the event loop's turn, from the call that
// plays that entry, never from an unrelated one. Without a daemon every call answers
// as for a player that is not running, and the binding reconnects by itself,
// giving the daemon back the list last written.
class MpdPlayer : public Player {
    Q_OBJECT

public:
    explicit MpdPlayer(QObject *parent = nullptr);
    ~MpdPlayer() override;

    void SendCommand(Long command) override;
    Long IsRunning() override;
    void ClearPlaylist() override;
    void StartPlayback() override;
    Long PlayState() override;
    Long Position() override;
    Long PlaylistPosition() override;
    Long OnAirPosition() override;
    void setPlaylistPosition(Long position) override;
    void AppendFile(const QString &path) override;
    QString PlaylistTitle(Long position) override;
    QString CurrentFileName() override;
    QString PlaylistFileName(Long position) override;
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

    // Requests that waited for the daemon's answer, counted since construction.
    quint64 roundTrips() const { return m_roundTrips; }
    // The largest command list sent in one piece, in bytes: the daemon closes
    // the connection of a client whose list exceeds its max_command_list_size.
    void setCommandListLimit(qsizetype bytes) { m_listLimit = bytes; }

private:
    struct Entry {
        quint64 key = 0; // ours, stable while the entry lives
        int id = -1;     // the daemon's; -1 when it refused the file
        QString path;    // as appended
        QString title;
        QString artist;
        unsigned durationMs = 0;
        bool tagged = false;
        QString refusal; // why the daemon does not hold it
    };
    struct Status {
        State state = Stopped;
        int songId = -1;
        int songPos = -1;
        unsigned elapsedMs = 0;
        unsigned totalSeconds = 0;
        unsigned version = 0;
        unsigned length = 0;
        int single = 0; // mpd_single_state
    };
    struct Finishing {
        int songId;
        int savedSingle;
    };
    enum class Outcome { Done, Refused, Full, Unknown, Indexed };
    struct Applied {
        Outcome outcome = Outcome::Done;
        QString message;
    };
    using Command = std::function<bool(mpd_connection *)>;

    template <typename T, typename Work> T attempt(T notRunning, Work work);
    void attemptCommand(const std::function<void()> &work);

    void adopt(std::shared_ptr<MpdLinks> links);
    void reconnect();
    void lose();
    void close();
    void idleReadable();
    void flushLater();

    void pollIdle();
    static Status toStatus(const mpd_status *raw);
    static void setTags(Entry &entry, const mpd_song *song);
    Status fetchStatus();
    Status receiveStatus(bool last = true); // last: the status ends the answer
    void refreshStatus();
    void applyStatus(const Status &status);
    void followFinishing();
    std::optional<int> stopFinishing();
    void perform(const std::vector<Command> &commands);
    void resync();

    void flush();
    QueuePlan makePlan();
    Applied applyPlan(const QueuePlan &plan);
    void rebuildQueue(const QueuePlan &plan, const std::vector<int> &ids, int failed, bool full, bool retry,
                      const QString &message);
    bool indexNewFile(const QString &path);
    void ensureTags(int index);

    int currentIndex();
    int startIndex();
    int onAirIndex() const;
    int rowCount() const { return int(m_queue.size()) - (m_ghost >= 0 ? 1 : 0); }
    int indexOfRow(int row) const { return m_ghost >= 0 && row >= m_ghost ? row + 1 : row; }
    int rowOf(int index) const { return m_ghost >= 0 && index > m_ghost ? index - 1 : index; }
    void locateGhost();
    void dropStaleGhost();
    int indexOfSong(int id, int daemonPosition) const;
    int daemonPosition(int index) const;
    int heldCount() const { return int(m_queue.size()) - m_refused; }
    QString entryTitle(int index);
    void playCurrent();
    void step(int delta);
    void finishCurrent();
    void queueSongChange();
    void queueInfoChange();
    static Long seconds(const Entry &e);

    const unsigned m_timeoutMs;
    const MpdMusicFolder m_musicFolder;
    std::unique_ptr<MpdConnection> m_command;
    std::unique_ptr<MpdConnection> m_idle;
    std::unique_ptr<QSocketNotifier> m_idleNotifier;
    QTimer m_retry;
    QTimer m_flushTimer;
    QFutureWatcher<std::shared_ptr<MpdLinks>> m_connecting;
    bool m_closed = false;

    Status m_status;
    std::vector<Entry> m_queue; // the daemon's queue as the rows see it
    int m_refused = 0;          // entries the daemon refused
    quint64 m_nextKey = 1;
    quint64 m_selectedKey = 0; // the entry PlaylistPosition names, when written
    int m_selectedIndex = 0;
    std::vector<QString> m_wanted; // the list the caller wrote last
    std::vector<QString> m_target; // the list being sent: m_wanted, with the ghost in its place
    int m_ghostSlot = -1;          // the ghost's index in m_target
    quint64 m_ghostKey = 0;        // the song on air whose file left the list
    int m_ghost = -1;              // its index in m_queue
    bool m_pending = false;        // m_wanted is not yet the daemon's
    bool m_haveWanted = false;
    QSet<QString> m_indexed; // files indexed during this rewrite
    std::optional<Finishing> m_finishing;
    std::optional<std::pair<int, int>> m_reportedSong; // id and position last reported
    bool m_songChangeQueued = false;
    bool m_infoChangeQueued = false;

    Long m_startupOption = 0;
    Long m_flags[4] = {0, 0, 0, 0};
    quint64 m_roundTrips = 0;
    qsizetype m_listLimit;
};

} // namespace player
