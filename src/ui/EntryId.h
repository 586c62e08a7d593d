#pragma once

#include <QtGlobal>
#include <atomic>

namespace ui {

// The identity of one entry of the list, from its row to the player's queue: it stays with
// its item through drags and removals of other rows, and two rows of the same file have two.
// 0 names no entry.
using EntryId = quint64;

// A new identity, never given before in this run; any thread may ask.
inline EntryId newEntryId()
{
    static std::atomic<EntryId> last{0};
    return ++last;
}

} // namespace ui
