#include "player/PlaylistEdit.h"

#include <algorithm>
#include <cstdlib>

namespace player {

namespace {

// The occurrence of `key` in list[begin, end) nearest to index `near`; -1 when there is none.
template <typename Keys>
int nearestOccurrence(const Keys &list, const typename Keys::value_type &key, int near, int begin, int end)
{
    int best = -1;
    for (int i = begin; i < end; ++i)
        if (list[i] == key && (best < 0 || std::abs(i - near) < std::abs(best - near)))
            best = i;
    return best;
}

} // namespace

PlaylistEdit PlaylistEdit::plan(const QStringList &from, const QStringList &to, int onAir)
{
    return planKeys(from, to, onAir);
}

PlaylistEdit PlaylistEdit::plan(const QList<quint64> &from, const QList<quint64> &to, int onAir)
{
    return planKeys(from, to, onAir);
}

template <typename Keys> PlaylistEdit PlaylistEdit::planKeys(const Keys &from, const Keys &to, int onAir)
{
    PlaylistEdit edit;
    const int m = from.size();
    const int n = to.size();
    edit.m_oldLength = m;
    edit.m_newLength = n;
    int &head = edit.m_head;
    int &tail = edit.m_tail;
    while (head < m && head < n && from[head] == to[head])
        ++head;
    while (tail < m - head && tail < n - head && from[m - 1 - tail] == to[n - 1 - tail])
        ++tail;

    int onAirInMiddle = -1;
    if (onAir >= 0 && onAir < m) {
        edit.m_onAir = onAir;
        if (onAir < head) {
            edit.m_onAirAfter = onAir;
        } else if (onAir >= m - tail) {
            edit.m_onAirAfter = onAir - m + n;
        } else {
            // Its key may appear more than once: keep the entry on air as the copy nearest
            // its old place, in the changed stretch if possible.
            onAirInMiddle = onAir;
            int kept = nearestOccurrence(to, from[onAir], onAir, head, n - tail);
            if (kept < 0)
                kept = nearestOccurrence(to, from[onAir], onAir, 0, n);
            if (kept < 0) {
                edit.m_replacesOnAir = true;
            } else {
                head = std::min(head, kept);
                tail = std::min(tail, n - 1 - kept);
                edit.m_onAirAfter = kept;
            }
        }
    }
    edit.removeOldMiddle(onAirInMiddle);
    edit.insertNewMiddle(onAirInMiddle);
    if (edit.m_replacesOnAir)
        edit.m_steps.push_back({Kind::Remove, head});
    return edit;
}

void PlaylistEdit::removeOldMiddle(int onAir)
{
    const int end = m_oldLength - m_tail;
    const int removals = end - m_head - (onAir >= 0 ? 1 : 0);
    if (m_head == 0 && m_tail == 0 && removals > 1) {
        m_steps.push_back({Kind::ClearOthers});
        return;
    }
    // From the back, so that each removal leaves the indices still to remove in place.
    for (int i = end - 1; i >= m_head; --i)
        if (i != onAir)
            m_steps.push_back({Kind::Remove, i});
}

void PlaylistEdit::insertNewMiddle(int onAir)
{
    // The list now holds the head, the entry on air (when in the middle, at index m_head) and the tail.
    const bool hasOnAir = onAir >= 0;
    const bool keepsOnAir = hasOnAir && !m_replacesOnAir;
    const int end = m_newLength - m_tail;
    // New entries before the entry on air are [m_head, beforeEnd), after it [afterBegin, end).
    const int beforeEnd = keepsOnAir ? m_onAirAfter : hasOnAir ? m_head : end;
    const int afterBegin = keepsOnAir ? m_onAirAfter + 1 : beforeEnd;
    const int before = beforeEnd - m_head;
    const int after = end - afterBegin;
    const bool onAirMovesBack = keepsOnAir && before > 0;
    int length = m_head + (hasOnAir ? 1 : 0) + m_tail;

    if (before + after < m_tail + (onAirMovesBack ? 1 : 0)) {
        // Fewer new entries than tail entries: move each new entry into its place.
        int at = m_head;
        for (int i = m_head; i < beforeEnd; ++i, ++at, ++length) {
            append(i);
            move(length, at);
        }
        if (hasOnAir)
            ++at;
        for (int i = afterBegin; i < end; ++i, ++at, ++length) {
            append(i);
            move(length, at);
        }
        return;
    }
    // Otherwise append the new stretch and move the entry on air and the tail behind it.
    for (int i = m_head; i < beforeEnd; ++i, ++length)
        append(i);
    if (onAirMovesBack)
        move(m_head, length);
    for (int i = afterBegin; i < end; ++i, ++length)
        append(i);
    const int tailStart = m_head + (hasOnAir && !onAirMovesBack ? 1 : 0);
    for (int i = 0; i < m_tail; ++i)
        move(tailStart, length);
}

int PlaylistEdit::mapIndex(int oldIndex) const
{
    if (oldIndex == m_onAir && m_onAirAfter >= 0)
        return m_onAirAfter;
    if (oldIndex < m_head)
        return oldIndex;
    if (oldIndex >= m_oldLength - m_tail)
        return oldIndex - m_oldLength + m_newLength;
    return m_head;
}

} // namespace player
