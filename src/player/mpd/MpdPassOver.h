#pragma once

#include "player/mpd/MpdStatus.h"

#include <QtGlobal>
#include <vector>

namespace player {

class MpdQueue;

// Tells the songs the daemon passed over without playing a sample of them. The daemon goes
// on from a song it cannot decode within milliseconds, and keeps its reason (the status's
// error) only until it plays another song, so what it passed over is told from the air's
// timing: a song that left on its own with no time of it ever played and its successor on
// within moments, and the songs the daemon went past, in the queue's order, with no time
// to play them. Times are the steady clock's milliseconds.
class MpdPassOver {
public:
    // A song went on air, first heard at `now`.
    void began(const MpdStatus &status, unsigned durationMs, qint64 now);
    // The song on air heard again.
    void heard(const MpdStatus &status);
    // The song on air left on its own; next: the status that told it (stopped: no song). True
    // when nothing of it played.
    bool leftUnplayed(const MpdStatus &next, qint64 now) const;
    // Whether it played to its end, so that the daemon went on to the queue's next song.
    bool playedThrough(const MpdStatus &next, qint64 now) const;
    // When the songs after it had their chance: its end, as far as it is known.
    qint64 endOfPlay(bool unplayed) const;

    // The queue's entries from index `from` up to `to` (excluded) that had no time to play
    // between `since` and when the song now on air began; those the daemon refused to hold too.
    static std::vector<int> unplayedBetween(const MpdQueue &queue, int from, int to, qint64 since, qint64 nextStart);
    // When the song a status tells began, heard at `now`; `now` when none is on air.
    static qint64 startOf(const MpdStatus &status, qint64 now);

private:
    qint64 m_start = 0;        // when it began, from the daemon's elapsed time
    unsigned m_durationMs = 0; // 0: not known
    unsigned m_playedMs = 0;   // the most elapsed time told of it
    bool m_paused = false;
};

} // namespace player
