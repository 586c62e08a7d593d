#pragma once

#include "player/mpd/QueuePlan.h"
#include "ui/EntryId.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

struct mpd_song;

namespace player {

// The daemon's queue as the rows see it: every entry the caller wrote, the ones
// the daemon holds (with its ids) and the ones it refused (without), plus the
// ghost: the song on air whose file left the list, kept in the daemon's queue
// before the entry that took its place until the daemon leaves it. Rows count
// every entry but the ghost.
class MpdQueue {
public:
    struct Entry {
        ui::EntryId key = 0; // the caller's identity, or ours for an entry no call gave
        int id = -1;         // the daemon's; -1 when it refused the file
        QString path;        // as appended
        QString uri;         // the daemon's name, when it listed the entry
        QString title;
        QString artist;
        unsigned durationMs = 0;
        bool tagged = false;
        QString refusal;       // why the daemon does not hold it
        mutable QString shown; // the title as rows word it, once asked for; tags change it
    };
    // One entry of the list the caller wrote.
    struct Wanted {
        ui::EntryId key = 0;
        QString path;
    };
    // A rewrite in the making: the edits, and the list they lead to.
    struct Rewrite {
        QueuePlan plan;
        std::vector<Wanted> target;  // the wanted list, with the ghost in its place
        int ghostSlot = -1;          // the ghost's index in target
        std::vector<QString> titles; // of the entries added, by index in target, once worded
    };

    int size() const { return int(m_entries.size()); }
    const Entry &at(int index) const { return m_entries[size_t(index)]; }
    int ghost() const { return m_ghost; }
    int rowCount() const { return size() - (m_ghost >= 0 ? 1 : 0); }
    int indexOfRow(int row) const { return m_ghost >= 0 && row >= m_ghost ? row + 1 : row; }
    int rowOf(int index) const { return m_ghost >= 0 && index > m_ghost ? index - 1 : index; }
    int heldCount() const { return size() - m_refused; }
    int daemonPosition(int index) const;
    int indexOfSong(int id, int daemonPosition) const;
    int indexOfKey(ui::EntryId key, int hint) const;
    std::vector<Wanted> rows() const;

    void clear();
    // The queue as the daemon listed it. Entries it still holds keep their keys and their
    // paths as appended, even across a lost connection: a path the daemon names otherwise
    // (through a link, relative to its music folder) must not read as another file. Entries
    // no call gave get keys of their own.
    void replace(std::vector<Entry> fresh, const std::function<QString(const QString &)> &uriOf);
    // Entries are matched by key, never by path: the same file twice is two entries.
    Rewrite plan(std::vector<Wanted> wanted, int onAir) const;
    // Words the titles of the entries the rewrite adds, as rows show a file without tags:
    // done while the daemon carries the edits out, it costs the rewrite nothing.
    static void wordTitles(Rewrite &rewrite);
    // The queue after the rewrite's edits up to the one that failed (-1: none did).
    void rebuild(const Rewrite &rewrite, const std::vector<int> &ids, int failed, bool full, bool retry,
                 const QString &message);
    void setTags(int index, const mpd_song *song);
    static void setTags(Entry &entry, const mpd_song *song);
    void copyTags(int index, const Entry &from);

private:
    void locateGhost();

    std::vector<Entry> m_entries;
    int m_refused = 0; // entries the daemon refused
    ui::EntryId m_ghostKey = 0;
    int m_ghost = -1;          // the ghost's index
    QHash<int, Wanted> m_lost; // keys and paths as appended, by the daemon's id, while it is lost
};

QString refusalText(const QString &path, const QString &message);

} // namespace player
