#include "broadcast/BroadcastClock.h"

#include <algorithm>

namespace broadcast {

QString BroadcastClock::duration(long long seconds)
{
    seconds = std::max(0LL, seconds);
    const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QChar('0'));
}

QString BroadcastClock::text(const State &state)
{
    long long rest = 0;
    bool unknown = false;
    const int first = state.onAir ? std::max(state.nextRow, 0) : 0;
    for (size_t i = size_t(first); i < state.rows.size(); ++i) {
        if (state.rows[i].known)
            rest += state.rows[i].seconds;
        else
            unknown = true;
    }
    const QString more = QStringLiteral("+");
    if (!state.onAir)
        return QStringLiteral("list ") + duration(rest) + (unknown ? more : QString());

    const bool songKnown = state.songSeconds > 0;
    // Whole seconds still to play, counted up: "0:00 left" only once the song has ended.
    const long long leftMs = std::max(0LL, (long long)state.songSeconds * 1000 - state.positionMs);
    const long long left = songKnown ? (leftMs + 999) / 1000 : 0;
    unknown = unknown || !songKnown;
    const long long list = left + rest;
    const QString mark = unknown ? more : QString();
    return (songKnown ? duration(left) : QStringLiteral("?:??")) + QStringLiteral(" left \u00b7 list ") +
           duration(list) + mark + QStringLiteral(" \u00b7 ends ") +
           state.now.addSecs(list).toString(QStringLiteral("HH:mm:ss")) + mark;
}

} // namespace broadcast
