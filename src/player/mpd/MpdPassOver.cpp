#include "player/mpd/MpdPassOver.h"

#include "player/mpd/MpdQueue.h"

#include <algorithm>

namespace player {

namespace {

// A song whose successor was on this soon after it, with none of its time told, aired
// nothing: the daemon goes on from a file it cannot decode within a few milliseconds.
constexpr qint64 kNothingPlayedMs = 50;
// How far short of its length a song may end and still have played through (lengths are
// whole seconds in the status, and the daemon's clock and ours differ by a read).
constexpr qint64 kEndSlackMs = 1500;

} // namespace

void MpdPassOver::began(const MpdStatus &status, unsigned durationMs, qint64 now)
{
    m_start = startOf(status, now);
    m_durationMs = status.totalSeconds > 0 ? status.totalSeconds * 1000 : durationMs;
    m_playedMs = status.elapsedMs;
    m_paused = status.state == Paused;
}

void MpdPassOver::heard(const MpdStatus &status)
{
    m_playedMs = std::max(m_playedMs, status.elapsedMs);
    m_paused = m_paused || status.state == Paused;
    if (!m_durationMs && status.totalSeconds > 0)
        m_durationMs = status.totalSeconds * 1000;
}

bool MpdPassOver::leftUnplayed(const MpdStatus &next, qint64 now) const
{
    if (m_playedMs > 0 || m_paused)
        return false;
    qint64 limit = kNothingPlayedMs;
    if (m_durationMs > 0) // a real song shorter than the limit still plays
        limit = std::min<qint64>(limit, m_durationMs / 2);
    return startOf(next, now) - m_start < limit;
}

bool MpdPassOver::playedThrough(const MpdStatus &next, qint64 now) const
{
    return m_durationMs == 0 || startOf(next, now) - m_start >= qint64(m_durationMs) - kEndSlackMs;
}

qint64 MpdPassOver::endOfPlay(bool unplayed) const { return unplayed ? m_start : m_start + m_durationMs; }

std::vector<int> MpdPassOver::unplayedBetween(const MpdQueue &queue, int from, int to, qint64 since, qint64 nextStart)
{
    std::vector<int> unplayed;
    qint64 time = nextStart - since; // what the songs between had
    for (int index = std::max(from, 0); index < std::min(to, queue.size()); ++index) {
        const MpdQueue::Entry &e = queue.at(index);
        if (index == queue.ghost()) // played already
            continue;
        if (e.tagged && e.durationMs > 0 && time >= qint64(e.durationMs) / 2) {
            time -= e.durationMs; // a short song that aired between two reads
            continue;
        }
        unplayed.push_back(index);
    }
    return unplayed;
}

qint64 MpdPassOver::startOf(const MpdStatus &status, qint64 now)
{
    return status.state == Stopped ? now : now - qint64(status.elapsedMs);
}

} // namespace player
