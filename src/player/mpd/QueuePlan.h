#pragma once

#include "ui/EntryId.h"

#include <vector>

namespace player {

// One edit of the daemon's queue. Positions count only the entries the daemon
// holds and are valid once the edits before this one have been applied.
struct QueueEdit {
    enum Kind { Delete, Move, Add };
    Kind kind;
    int from = -1;     // Delete: first position of the range; Move: first position moved
    int to = -1;       // Delete: end of the range (exclusive); Move: new position of the first; Add: position
    int count = 1;     // Move: how many entries
    int wanted = -1;   // Add: index of the entry in the wanted list
    int placedBy = -1; // Add: the edit after which the entry stands at its place (itself, or a Move)
    int item = -1;     // Move of a kept entry: its index in the current list (-1: entries just added)
};

// The edits that turn a queue into the wanted list while keeping every entry it
// can: common entries stay (a longest increasing run of them is left in place,
// the rest are moved), the others are deleted in ranges, the missing ones added
// at their positions. The entry on air is never deleted while its file is
// wanted, so the song plays on; entries added before it are appended and moved
// into place a run at a time, since each insertion before it makes the daemon
// queue its next song again. Entries the daemon does not hold (files it
// refused) are matched like the others but cost no edit.
class QueuePlan {
public:
    // Entries are equal when their keys are.
    static QueuePlan make(const std::vector<ui::EntryId> &current, const std::vector<bool> &onDaemon, int onAir,
                          const std::vector<ui::EntryId> &wanted);

    // Deletes first (from the end), then moves, then adds in wanted order.
    std::vector<QueueEdit> edits;
    // For each wanted entry: the current entry it keeps, or -1 when it is added.
    std::vector<int> source;
};

} // namespace player
