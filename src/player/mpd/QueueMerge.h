#pragma once

#include "ui/EntryId.h"

#include <vector>

namespace player {

// Several writers share the daemon's queue. A console's new list is its edit of the list it
// knew (base); the daemon's queue (theirs) may hold edits of other consoles and clients made
// meanwhile. The merge keeps them all: entries the console removed go, entries it added come
// at the place it gave them (after the entry before them in its list), entries it moved go
// where it put them; everything else stands as the daemon has it, so another writer's
// additions stay and its removals are not undone. Entries added after the console's last
// kept entry were put at the end, and go at the end.
class QueueMerge {
public:
    static std::vector<ui::EntryId> merge(const std::vector<ui::EntryId> &base, const std::vector<ui::EntryId> &mine,
                                          const std::vector<ui::EntryId> &theirs);
};

} // namespace player
