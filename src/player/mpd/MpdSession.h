#pragma once

#include "player/mpd/MpdMusicFolder.h"
#include "player/mpd/MpdQueue.h"
#include "player/mpd/MpdSnapshot.h"

#include <QFutureWatcher>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
struct mpd_connection;
struct mpd_status;

namespace player {

class MpdConnection;
struct MpdLinks;

// The binding's side that talks to the daemon, on a thread of its own: every
// wait for the daemon happens here. It carries out the calls MpdPlayer passes
// on, in order, and after each one publishes what it knows as a snapshot.
//
// One connection carries the commands; a second one idles on player and queue
// events, so song changes need no polling. Entries are followed by identity, and
// the daemon's song changes are told as the entry that left (and why) and the one
// that began.
//
// The daemon's queue is shared: other consoles and clients write it too. A list
// written is this console's edit of the list it knew, merged with what the others
// did meanwhile (QueueMerge) and sent before any command that follows it, as the
// fewest edits of entries by the daemon's song ids in one command list: nobody's
// edit is undone, the song on air is never cleared away or restarted. An edit made
// elsewhere is taken as it is and published as a changed list. A file the daemon
// refuses stays in the list as an entry it does not hold, so rows and positions keep
// matching. Commands carry the entry they were given for; one whose entry no longer
// stands where it did when the daemon answers is dropped and told. A lost daemon is
// looked for again every second; found again, its queue is taken as it is, unless it
// came back empty (restarted), when it is given back the list it had.
class MpdSession : public QObject {
    Q_OBJECT

public:
    MpdSession(unsigned timeoutMs, MpdMusicFolder musicFolder);
    ~MpdSession() override;

    // The first connection, waited for so that the program starts knowing whether the daemon is there.
    MpdSnapshot start();
    // The console's new list (mine), edited from the list it knew (base).
    void writeList(quint64 call, const std::vector<EntryId> &base, const std::vector<MpdQueue::Wanted> &mine);
    void select(quint64 call, EntryId entry); // 0: the daemon's current song
    void play(quint64 call, EntryId entry);   // the entry the console would start
    void stop(quint64 call);
    void pause(quint64 call);
    // From the entry on air (onAir), or stopped, from the entry a start would play.
    void step(quint64 call, int delta, EntryId from, bool onAir);
    void finish(quint64 call, EntryId onAir);
    void learnTags(const QList<EntryId> &keys);
    void refresh();
    // Leaves the daemon with the list last written, playing on.
    void close();
    // The largest command list sent in one piece, in bytes: the daemon closes
    // the connection of a client whose list exceeds its max_command_list_size.
    void setCommandListLimit(qsizetype bytes) { m_listLimit = bytes; }

signals:
    void published(const player::MpdSnapshot &snapshot);
    // A call failed after it returned (a refused file, a command the lost daemon never got).
    void failed(const QString &message);
    // What the operator should know that is no failure (a mode of the daemon's, say).
    void noticed(const QString &message);

private:
    struct Status {
        State state = Stopped;
        int songId = -1;
        int songPos = -1;
        unsigned elapsedMs = 0;
        unsigned totalSeconds = 0;
        unsigned version = 0;
        unsigned length = 0;
        int single = 0; // mpd_single_state
        bool consume = false;
        bool random = false;
        bool repeat = false;
    };
    struct Finishing {
        int songId;
        int savedSingle;
    };
    enum class Outcome { Done, Refused, Full, Unknown, Indexed };
    // A list of the console's not yet sent: mine, edited from base.
    struct ListEdit {
        std::vector<EntryId> base;
        std::vector<MpdQueue::Wanted> mine;
    };
    struct Applied {
        Outcome outcome = Outcome::Done;
        QString message;
    };
    using Command = std::function<bool(mpd_connection *)>;

    void serve(quint64 call, bool isCommand, const std::function<void()> &work);
    void flushQuietly();
    QString deniedCommand();
    void tellRefusal(const QString &daemonText);
    void noticeModes();
    void publish();
    MpdSnapshot snapshot();

    void adopt(std::shared_ptr<MpdLinks> links);
    void reconnect();
    void lose();
    void idleReadable();

    void pollIdle();
    static Status toStatus(const mpd_status *raw);
    Status fetchStatus();
    Status receiveStatus(bool last = true); // last: the status ends the answer
    void refreshStatus();
    void applyStatus(const Status &status);
    EntryId airingKey() const;
    void followAir();
    void noteLearned(QList<EntryId> &learned);
    void dropStaleGhost();
    void followFinishing();
    std::optional<int> stopFinishing();
    void perform(const std::vector<Command> &commands);
    void resync();

    void flush();
    std::vector<MpdQueue::Wanted> target() const;
    void dropped(const QString &why);
    Applied applyPlan(const MpdQueue::Rewrite &rewrite);
    bool indexNewFile(const QString &path);
    void ensureTags(int index);
    void shareTags(int first, int end);
    void learnTimedTags();
    QString uriOf(const QString &path) const;

    int currentIndex();
    int startIndex();
    int onAirIndex() const;
    MpdSnapshot::Row rowAt(int index) const;
    void playEntry(EntryId entry);
    void moveBy(int delta, EntryId from, bool onAir);
    void finishCurrent(EntryId onAir);
    void refuseUnreadableFile(int index);
    void changed() { m_rowsDirty = true; }

    const unsigned m_timeoutMs;
    MpdMusicFolder m_musicFolder;
    std::unique_ptr<MpdConnection> m_command;
    std::unique_ptr<MpdConnection> m_idle;
    std::unique_ptr<QSocketNotifier> m_idleNotifier;
    bool m_localSocket = false;
    QString m_denied;
    QString m_refusalTold;         // the daemon's refusal of this client, told once
    std::array<bool, 3> m_modes{}; // consume, random, repeat, as last told
    QTimer m_retry;                // children, so that they move to the session's thread with it
    QFutureWatcher<std::shared_ptr<MpdLinks>> m_connecting;
    bool m_closed = false;

    Status m_status;
    qint64 m_statusAt = 0;
    MpdQueue m_queue;
    EntryId m_selectedKey = 0; // the entry PlaylistPosition names, when written
    int m_selectedIndex = 0;
    std::optional<ListEdit> m_edit;             // not yet the daemon's
    bool m_tidy = false;                        // a ghost the daemon has left is to go
    std::vector<MpdQueue::Wanted> m_beforeLoss; // the rows when the daemon was lost
    std::vector<EntryId> m_told;                // the rows as the console knows them
    QSet<QString> m_indexed;                    // files indexed during this rewrite
    std::optional<Finishing> m_finishing;
    std::optional<std::pair<int, int>> m_reportedSong; // id and position last reported
    EntryId m_airKey = 0;                              // the entry on air, as last reported
    std::optional<LeftBecause> m_cause;                // why it leaves, while a command of ours runs
    bool m_replaying = false;                          // the command plays an entry anew, even the one on air
    QList<MpdSnapshot::AirEvent> m_airEvents;          // not yet published
    QSet<EntryId> m_knownInfo;                         // entries published with their titles and lengths

    quint64 m_served = 0;
    quint64 m_songChanges = 0;
    quint64 m_roundTrips = 0;
    QList<MpdSnapshot::Row> m_rows; // the rows as last published
    bool m_rowsDirty = true;
    qsizetype m_listLimit;
};

} // namespace player
