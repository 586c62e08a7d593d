/*
 * Builds the operator's clock line from one State snapshot: what remains of the song on air, the
 * summed rows after it, and the time of day the air ends. It also gives the milliseconds until
 * nothing is left to play. text and runsDryInMs read the same State separately and share nothing,
 * and duration formats every figure. A length that is not known is left out of a sum: in text it
 * marks the figure with "+", while runsDryInMs gives no answer at all.
 */
#include "broadcast/BroadcastClock.h"

#include <algorithm>

namespace broadcast {

QString BroadcastClock::duration(long long seconds)
{
    // Negative input is clamped to zero, so a position past the song's length reads "0:00" rather
    // than a negative figure.
    seconds = std::max(0LL, seconds);
    // Example: 3725 s gives h=1, m=2, s=5, shown as "1:02:05"; 125 s gives "2:05", with the
    // minutes unpadded under an hour.
    const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QChar('0'));
}

QString BroadcastClock::text(const State &state)
{
    long long rest = 0;
    bool unknown = false;
    // Off air the whole list counts from row 0. On air only rows from nextRow on count, and a
    // negative nextRow is clamped to 0. A nextRow past the end leaves rest at 0.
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
    // Example: a 2 s song at 1500 ms leaves 500 ms, shown as 1 s.
    const long long left = songKnown ? (leftMs + 999) / 1000 : 0;
    const QString leftText = (songKnown ? duration(left) : QStringLiteral("?:??")) + QStringLiteral(" left");
    const QString dot = QStringLiteral(" \u00b7 ");
    const auto at = [&](long long seconds, bool notKnown) {
        // The end time is now plus the counted seconds, with "+" when a length in it is not known.
        return state.now.addSecs(seconds).toString(QStringLiteral("HH:mm:ss")) + (notKnown ? more : QString());
    };
    // What really airs ends with the song: the rest of the list is what a "Play" would add.
    if (state.stopsAfterSong)
        return leftText + dot + QStringLiteral("stops ") + at(left, !songKnown) + dot + QStringLiteral("list ") +
               duration(rest) + (unknown ? more : QString()) + QStringLiteral(" after");
    // An unknown song length makes both the list total and the end time uncertain, though the song
    // itself adds 0 to them.
    unknown = unknown || !songKnown;
    const long long list = left + rest;
    return leftText + dot + QStringLiteral("list ") + duration(list) + (unknown ? more : QString()) + dot +
           QStringLiteral("ends ") + at(list, unknown);
}

std::optional<long long> BroadcastClock::runsDryInMs(const State &state)
{
    // Every case where text would show a "+" or a stop gives no answer here.
    if (!state.onAir || state.stopsAfterSong || state.songSeconds <= 0)
        return std::nullopt;
    long long ms = std::max(0LL, (long long)state.songSeconds * 1000 - state.positionMs);
    // Example: a 180 s song at 60000 ms plus two known 30 s rows gives 120000 + 60000 = 180000 ms.
    for (size_t i = size_t(std::max(state.nextRow, 0)); i < state.rows.size(); ++i) {
        if (!state.rows[i].known)
            return std::nullopt;
        ms += (long long)state.rows[i].seconds * 1000;
    }
    return ms;
}

} // namespace broadcast
