#pragma once

#include "player/mpd/MpdAir.h"
#include "player/mpd/MpdLink.h"
#include "player/mpd/MpdMixing.h"
#include "player/mpd/MpdMusicFolder.h"
#include "player/mpd/MpdQueue.h"
#include "player/mpd/MpdQueueSync.h"
#include "player/mpd/MpdSnapshot.h"
#include "player/mpd/MpdTransport.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>
#include <vector>

namespace player {

// The binding's side that talks to the daemon, on a thread of its own: every
// wait for the daemon happens here. It carries out the calls MpdPlayer passes
// on, in order, and after each one publishes what it knows as a snapshot.
//
// Its parts, each owning its own state: the link (MpdLink: the connections, a lost
// daemon looked for again), the queue sync (MpdQueueSync: the console's lists made
// the daemon's queue, other writers' edits taken), the transport (MpdTransport: the
// commands that carry an entry) and the air (MpdAir: the entry on air and the
// snapshots). Every status read by any part goes through heard(), in one order.
//
// The daemon's queue is shared: other consoles and clients write it too. Nobody's
// edit is undone, the song on air is never cleared away or restarted, an edit made
// elsewhere is published as a changed list. Commands carry the entry they were given
// for; one whose entry no longer stands is dropped and told. A lost daemon is looked
// for again every second; found again, its queue is taken as it is, unless it came
// back empty (restarted), when it is given back the list it had.
class MpdSession : public QObject {
    Q_OBJECT

public:
    MpdSession(unsigned timeoutMs, MpdMusicFolder musicFolder);
    ~MpdSession() override;

    // The first connection, waited for so that the program starts knowing whether the daemon is there.
    MpdSnapshot start();
    // The console's new list (mine), edited from the list it knew (base).
    void writeList(quint64 call, std::vector<EntryId> base, std::vector<MpdQueue::Wanted> mine);
    void select(quint64 call, EntryId entry); // 0: the daemon's current song
    // The entry the console would start, fromMs into its song.
    void play(quint64 call, EntryId entry, int fromMs = 0);
    void stop(quint64 call);
    void pause(quint64 call);
    // From the entry on air (onAir), or stopped, from the entry a start would play.
    void step(quint64 call, int delta, EntryId from, bool onAir);
    void finish(quint64 call, EntryId onAir);
    void learnTags(const QList<EntryId> &keys);
    void refresh();
    // Leaves the daemon with the list last written, playing on.
    void close();
    void setCommandListLimit(qsizetype bytes) { m_sync.setCommandListLimit(bytes); }
    // Set on the daemon at every connection, before start.
    void setMixing(const MpdMixing &mixing) { m_mixing = mixing; }

signals:
    void published(const player::MpdSnapshot &snapshot);
    // A call failed after it returned (a refused file, a command the lost daemon never got).
    void failed(const QString &message);
    // What the operator should know that is no failure (a mode of the daemon's, say).
    void noticed(const QString &message);

private:
    void serve(quint64 call, bool isCommand, const std::function<void()> &work);
    void heard(const MpdStatus &status);
    void pollIdle();
    void idleReadable();
    void forget();
    void learnTimedTags();
    void mix();
    void publish();
    MpdSnapshot snapshot();

    MpdLink m_link; // a child, so that it moves to the session's thread with it
    MpdAir m_air;
    MpdQueueSync m_sync;
    MpdTransport m_transport;
    quint64 m_served = 0;
    std::optional<MpdMixing> m_mixing;
};

} // namespace player
