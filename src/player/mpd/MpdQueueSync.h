#pragma once

#include "player/mpd/MpdMusicFolder.h"
#include "player/mpd/MpdQueue.h"
#include "player/mpd/MpdStatus.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace player {

class MpdLink;

// Keeps the daemon's queue and the console's list in step. A list written is this
// console's edit of the list it knew, merged with what the others did meanwhile
// (QueueMerge) and sent as the fewest edits of entries by the daemon's song ids in
// one command list (QueuePlan): nobody's edit is undone, the song on air is never
// cleared away or restarted. A file the daemon refuses stays in the list as an entry
// it does not hold, so rows and positions keep matching. The daemon's queue is read
// again whenever someone else changed it; entries keep their identities by song id.
class MpdQueueSync {
public:
    using Heard = std::function<void(const MpdStatus &)>;

    // status: the daemon's word as last heard; heard: takes every status read here.
    MpdQueueSync(MpdLink &link, const MpdStatus &status, MpdMusicFolder musicFolder, Heard heard);

    const MpdQueue &queue() const { return m_queue; }
    // The console's new list (mine), edited from the list it knew (base); sent by flush.
    void write(std::vector<EntryId> base, std::vector<MpdQueue::Wanted> mine);
    bool pending() const { return m_edit.has_value(); }
    // Sends the list written, and deletes a ghost the daemon has left. Throws
    // PlayerError with the files the daemon refused.
    void flush();
    // The same, for a list that went out on its own: its refusals stay on its entries.
    void flushQuietly();
    // Asks for the status after an event: a changed queue is someone else's edit.
    void refresh();
    // Reads the whole queue again.
    void resync();
    // Reads the titles and lengths from the entry at index on, when they are not known.
    void ensureTags(int index);
    // Takes note that the daemon left the ghost, after each status heard.
    void followGhost();
    // The rows changed since the last call.
    bool takeChanged() { return std::exchange(m_changed, false); }

    // The daemon found (again): its queue is read; one that came back empty (restarted)
    // gets the list it had back, with what was written meanwhile.
    void found();
    // The daemon lost: its rows are kept to give back to it if it restarts.
    void lost();
    // The largest command list sent in one piece, in bytes: the daemon closes
    // the connection of a client whose list exceeds its max_command_list_size.
    void setCommandListLimit(qsizetype bytes) { m_listLimit = bytes; }

private:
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

    std::vector<MpdQueue::Wanted> target() const;
    Applied applyPlan(MpdQueue::Rewrite rewrite);
    bool indexNewFile(const QString &path);
    void shareTags(int first, int end);
    QString uriOf(const QString &path) const;
    void changed() { m_changed = true; }

    MpdLink &m_link;
    const MpdStatus &m_status;
    MpdMusicFolder m_musicFolder;
    Heard m_heard;
    MpdQueue m_queue;
    std::optional<ListEdit> m_edit;             // not yet the daemon's
    bool m_tidy = false;                        // a ghost the daemon has left is to go
    std::vector<MpdQueue::Wanted> m_beforeLoss; // the rows when the daemon was lost
    QSet<QString> m_indexed;                    // files indexed during this rewrite
    bool m_changed = true;
    qsizetype m_listLimit;
};

} // namespace player
