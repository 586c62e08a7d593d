#include "player/mpd/QueueMerge.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace player {

using ui::EntryId;

namespace {

// The entries of base kept in mine that the console moved: every kept entry outside a
// longest run that stands in the same order in both.
QSet<EntryId> movedEntries(const std::vector<EntryId> &base, const QHash<EntryId, int> &placeInMine)
{
    std::vector<EntryId> kept;
    for (EntryId id : base)
        if (placeInMine.contains(id))
            kept.push_back(id);
    std::vector<int> tails; // indices into kept ending the best run of each length
    std::vector<int> previous(kept.size(), -1);
    for (int k = 0; k < int(kept.size()); ++k) {
        const int place = placeInMine.value(kept[k]);
        auto it = std::lower_bound(tails.begin(), tails.end(), place,
                                   [&](int t, int p) { return placeInMine.value(kept[t]) < p; });
        if (it != tails.begin())
            previous[k] = *(it - 1);
        if (it == tails.end())
            tails.push_back(k);
        else
            *it = k;
    }
    QSet<EntryId> moved(kept.begin(), kept.end());
    for (int k = tails.empty() ? -1 : tails.back(); k >= 0; k = previous[k])
        moved.remove(kept[k]);
    return moved;
}

} // namespace

std::vector<EntryId> QueueMerge::merge(const std::vector<EntryId> &base, const std::vector<EntryId> &mine,
                                       const std::vector<EntryId> &theirs)
{
    if (base == theirs) // nobody else wrote: the console's list as it stands
        return mine;
    QHash<EntryId, int> placeInMine;
    placeInMine.reserve(qsizetype(mine.size()));
    for (int i = 0; i < int(mine.size()); ++i)
        placeInMine.insert(mine[i], i);
    const QSet<EntryId> inBase(base.begin(), base.end());
    const QSet<EntryId> inTheirs(theirs.begin(), theirs.end());
    const QSet<EntryId> moved = movedEntries(base, placeInMine);

    // What stands where the daemon has it: its entries but those the console removed, moved or
    // added (a list sent in part has them, perhaps not yet at their places).
    std::vector<EntryId> standing;
    QSet<EntryId> isStanding;
    for (EntryId id : theirs) {
        const bool removed = inBase.contains(id) && !placeInMine.contains(id);
        const bool added = !inBase.contains(id) && placeInMine.contains(id);
        if (!removed && !added && !moved.contains(id)) {
            standing.push_back(id);
            isStanding.insert(id);
        }
    }
    // The console's additions and moves, each after the entry before it in the console's list
    // that the result holds; a moved entry another writer removed stays removed.
    // Additions after the console's last kept entry were put at the end, and go there.
    size_t tail = mine.size();
    while (tail > 0 && !inBase.contains(mine[tail - 1]))
        --tail;
    QHash<EntryId, std::vector<EntryId>> after; // 0: at the top
    EntryId previous = 0;
    for (size_t i = 0; i < tail; ++i) {
        const EntryId id = mine[i];
        if (isStanding.contains(id)) {
            previous = id;
        } else if (!inBase.contains(id) || (moved.contains(id) && inTheirs.contains(id))) {
            after[previous].push_back(id);
            previous = id;
        }
    }
    std::vector<EntryId> result;
    result.reserve(standing.size() + mine.size());
    std::vector<EntryId> pending; // a stack: each entry, then what follows it
    const auto emitFrom = [&](EntryId start) {
        pending.push_back(start);
        while (!pending.empty()) {
            const EntryId id = pending.back();
            pending.pop_back();
            if (id)
                result.push_back(id);
            if (const auto it = after.constFind(id); it != after.cend())
                pending.insert(pending.end(), it->rbegin(), it->rend());
        }
    };
    emitFrom(0);
    for (EntryId id : standing)
        emitFrom(id);
    result.insert(result.end(), mine.begin() + qsizetype(tail), mine.end());
    return result;
}

} // namespace player
