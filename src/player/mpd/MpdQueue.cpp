/*
 * Keeps the rows' picture of the daemon's queue in step with what the daemon holds. replace adopts
 * a listing from the daemon, carrying keys and appended paths over by daemon id, or after a loss
 * recorded by clear, by id and matching uri. plan turns a wanted list into a QueuePlan, keeping
 * the song on air as the ghost when its key leaves the list; rebuild then lays out the entries the
 * edits produced, keeping refused files without an id. setTags and copyTags fill tags in later,
 * and locateGhost finds the ghost again by key after each change, since indexes shift.
 */
#include "player/mpd/MpdQueue.h"

#include "player/FileNameTitle.h"
#include "player/PlaylistEdit.h"

#include <QList>
#include <algorithm>
#include <mpd/client.h>

namespace player {

QString refusalText(const QString &path, const QString &message)
{
    // The path is prefixed only when the message does not already name it, as given or with its
    // whitespace simplified, so it is never named twice.
    return message.contains(path) || message.contains(path.simplified()) ? message : path + ": " + message;
}

int MpdQueue::daemonPosition(int index) const
{
    // Refused entries (id -1) are not in the daemon's queue, so the position is the count of held
    // entries before index. With held, refused, held, index 2 gives position 1; with nothing
    // refused, index and position agree.
    if (m_refused == 0)
        return index;
    return int(std::count_if(m_entries.begin(), m_entries.begin() + index, [](const Entry &e) { return e.id >= 0; }));
}

int MpdQueue::indexOfSong(int id, int daemonPosition) const
{
    if (id < 0)
        return -1;
    // With nothing refused, indexes equal daemon positions, so the hinted slot is tried before the
    // linear search.
    if (m_refused == 0 && daemonPosition >= 0 && daemonPosition < size() && at(daemonPosition).id == id)
        return daemonPosition;
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    return it == m_entries.end() ? -1 : int(it - m_entries.begin());
}

int MpdQueue::indexOfKey(ui::EntryId key, int hint) const
{
    // The hint is tried first; on a miss every entry is searched by key.
    if (hint >= 0 && hint < size() && at(hint).key == key)
        return hint;
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [key](const Entry &e) { return e.key == key; });
    return it == m_entries.end() ? -1 : int(it - m_entries.begin());
}

std::vector<MpdQueue::Wanted> MpdQueue::rows() const
{
    std::vector<Wanted> rows;
    rows.reserve(m_entries.size());
    // The ghost is skipped: it is kept in the daemon's queue but is not one of the caller's rows.
    for (int i = 0; i < size(); ++i)
        if (i != m_ghost)
            rows.push_back({at(i).key, at(i).path});
    return rows;
}

void MpdQueue::clear()
{
    // Only held entries are remembered, by daemon id, so the next replace can give them back their
    // keys and paths; refused ones have no id to match.
    for (const Entry &e : m_entries)
        if (e.id >= 0)
            m_lost.insert(e.id, {e.key, e.path});
    m_entries.clear();
    m_refused = 0;
    m_ghostKey = 0;
    m_ghost = -1;
}

void MpdQueue::replace(std::vector<Entry> fresh, const std::function<QString(const QString &)> &uriOf)
{
    QHash<int, const Entry *> known;
    for (const Entry &e : m_entries)
        if (e.id >= 0)
            known.insert(e.id, &e);
    for (Entry &e : fresh) {
        // Three cases: an id still known keeps its key and path; an id held before the loss keeps
        // them only if its appended path still maps to the uri now listed; any other entry,
        // including an id that now names another file, gets a new key.
        const Entry *old = known.value(e.id);
        const Wanted lost = m_lost.value(e.id);
        if (old) {
            e.key = old->key;
            e.path = old->path;
        } else if (!lost.path.isEmpty() && uriOf(lost.path) == e.uri) {
            e.key = lost.key;
            e.path = lost.path;
        } else {
            e.key = ui::newEntryId();
        }
    }
    m_entries = std::move(fresh);
    m_refused = 0;
    // After one listing the ids remembered from the loss no longer apply.
    m_lost.clear();
    locateGhost();
}

// The song on air plays on even when its file has left the list: it stays as the ghost,
// before the entry that took its place, so the daemon goes on with that one.
MpdQueue::Rewrite MpdQueue::plan(std::vector<Wanted> wanted, int onAir) const
{
    std::vector<ui::EntryId> keys;
    std::vector<bool> onDaemon;
    keys.reserve(m_entries.size());
    onDaemon.reserve(m_entries.size());
    for (const Entry &e : m_entries) {
        keys.push_back(e.key);
        onDaemon.push_back(e.id >= 0);
    }
    std::vector<ui::EntryId> targetKeys;
    targetKeys.reserve(wanted.size() + 1);
    for (const Wanted &w : wanted)
        targetKeys.push_back(w.key);
    Rewrite rewrite;
    rewrite.target = std::move(wanted);
    // A ghost is made only when the on-air entry's key is absent from the wanted list. Its old
    // index is mapped through PlaylistEdit into the target, and it is inserted into both target
    // and targetKeys so the plan keeps it.
    if (onAir >= 0 && std::find(targetKeys.begin(), targetKeys.end(), keys[onAir]) == targetKeys.end()) {
        const QList<quint64> from(keys.begin(), keys.end());
        const QList<quint64> to(targetKeys.begin(), targetKeys.end());
        rewrite.ghostSlot = PlaylistEdit::plan(from, to, onAir).mapIndex(onAir);
        rewrite.target.insert(rewrite.target.begin() + rewrite.ghostSlot,
                              {m_entries[onAir].key, m_entries[onAir].path});
        targetKeys.insert(targetKeys.begin() + rewrite.ghostSlot, keys[onAir]);
    }
    rewrite.plan = QueuePlan::make(keys, onDaemon, onAir, targetKeys);
    return rewrite;
}

void MpdQueue::wordTitles(Rewrite &rewrite)
{
    rewrite.titles.resize(rewrite.target.size());
    for (size_t j = 0; j < rewrite.target.size(); ++j)
        if (rewrite.plan.source[j] < 0)
            rewrite.titles[j] = fileNameTitle(rewrite.target[j].path);
}

// Kept entries, added ones, and the refused file (all files from it on when the
// queue is full; none when it is to be sent again). Entries appended but not yet
// moved into place stand at the end.
void MpdQueue::rebuild(const Rewrite &rewrite, const std::vector<int> &ids, int failed, bool full, bool retry,
                       const QString &message)
{
    const QueuePlan &plan = rewrite.plan;
    // An edit counts as done when nothing failed or it comes before the failed one; addOf maps
    // each target index to its Add edit.
    const auto applied = [failed](int edit) { return failed < 0 || edit < failed; };
    std::vector<int> addOf(rewrite.target.size(), -1);
    for (size_t k = 0; k < plan.edits.size(); ++k)
        if (plan.edits[k].kind == QueueEdit::Add)
            addOf[plan.edits[k].wanted] = int(k);

    ui::EntryId ghostKey = 0;
    std::vector<Entry> next;
    std::vector<Entry> unplaced;
    next.reserve(rewrite.target.size());
    for (size_t j = 0; j < rewrite.target.size(); ++j) {
        const int source = plan.source[j];
        const int k = addOf[j];
        if (source >= 0) {
            if (int(j) == rewrite.ghostSlot)
                ghostKey = m_entries[source].key;
            next.push_back(std::move(m_entries[source]));
            continue;
        }
        // Say edit 3 failed: without retry or full, edit 3 stays as a refused entry and later adds
        // are dropped; when full, every unapplied add stays refused; with retry, edit 3 is dropped
        // too, to be added by the next plan.
        if (!applied(k) && (k != failed || retry) && !full)
            continue; // not sent: the next plan adds it
        Entry e;
        e.key = rewrite.target[j].key;
        e.path = rewrite.target[j].path;
        if (j < rewrite.titles.size())
            e.shown = rewrite.titles[j];
        if (!applied(k)) {
            e.refusal = refusalText(e.path, message);
        } else {
            e.id = ids[k];
            // Added but its move into place was not carried out: the daemon holds it at the end,
            // so it goes after every placed entry.
            if (!applied(plan.edits[k].placedBy)) {
                unplaced.push_back(std::move(e));
                continue;
            }
        }
        next.push_back(std::move(e));
    }
    std::move(unplaced.begin(), unplaced.end(), std::back_inserter(next));
    m_entries = std::move(next);
    // Recounted from the ids, since refused entries may have been kept or dropped above.
    m_refused = int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry &e) { return e.id < 0; }));
    m_ghostKey = ghostKey;
    locateGhost();
}

void MpdQueue::setTags(int index, const mpd_song *song) { setTags(m_entries[size_t(index)], song); }

void MpdQueue::setTags(Entry &e, const mpd_song *song)
{
    const auto tag = [song](mpd_tag_type type) { return QString::fromUtf8(mpd_song_get_tag(song, type, 0)); };
    e.title = tag(MPD_TAG_TITLE);
    e.artist = tag(MPD_TAG_ARTIST);
    e.durationMs = mpd_song_get_duration_ms(song);
    e.tagged = true;
    // Cleared so the worded title is computed again from the new tags.
    e.shown.clear();
}

void MpdQueue::copyTags(int index, const Entry &from)
{
    Entry &e = m_entries[size_t(index)];
    e.title = from.title;
    e.artist = from.artist;
    e.durationMs = from.durationMs;
    e.tagged = true;
    e.shown.clear();
}

void MpdQueue::locateGhost()
{
    // The ghost's last index serves as the hint; once its key is gone, the ghost is forgotten.
    const int index = m_ghostKey ? indexOfKey(m_ghostKey, m_ghost) : -1;
    if (index < 0)
        m_ghostKey = 0;
    m_ghost = index;
}

} // namespace player
