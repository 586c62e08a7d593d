/*
 * Turns the broadcast clock's state into sentences for a screen reader, all built on duration.
 * secondsLeftInSong rounds the song's remaining milliseconds up. listLeft adds the rest of the
 * list through restOfList and appends "or more" when any row's length is unknown. toFullHour uses
 * only the wall clock.
 */
#include "app/SpokenTime.h"

#include <QStringList>
#include <algorithm>

namespace app {

namespace {

QString counted(long long n, const char *one, const char *many)
{
    // The singular form is used only for exactly 1, so 0 reads "0 seconds".
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// The rows after the song on air (or the whole list while nothing airs); false when one is not known.
bool restOfList(const broadcast::BroadcastClock::State &state, long long &seconds)
{
    bool known = true;
    seconds = 0;
    // On air, counting starts at nextRow, with a negative value clamped to 0. Otherwise it starts
    // at row 0.
    const int first = state.onAir ? std::max(state.nextRow, 0) : 0;
    for (size_t i = size_t(first); i < state.rows.size(); ++i) {
        if (state.rows[i].known)
            seconds += state.rows[i].seconds;
        else
            known = false;
    }
    return known;
}

} // namespace

QString SpokenTime::duration(long long seconds)
{
    seconds = std::max(0LL, seconds);
    // For example, 3733 seconds gives h 1, m 2, s 13: "1 hour 2 minutes 13 seconds".
    const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    QStringList parts;
    if (h > 0)
        parts << counted(h, "hour", "hours");
    if (m > 0)
        parts << counted(m, "minute", "minutes");
    // Seconds are left out when zero unless nothing else was said, so 3600 reads "1 hour" and 0
    // reads "0 seconds".
    if (s > 0 || parts.isEmpty())
        parts << counted(s, "second", "seconds");
    return parts.join(QLatin1Char(' '));
}

long long SpokenTime::secondsLeftInSong(const broadcast::BroadcastClock::State &state)
{
    if (!state.onAir || state.songSeconds <= 0)
        return -1;
    const long long leftMs = std::max(0LL, (long long)state.songSeconds * 1000 - state.positionMs);
    // Rounds up. A 180 s song at 178500 ms has 1500 ms left, which is spoken as 2 seconds.
    return (leftMs + 999) / 1000;
}

QString SpokenTime::songLeft(const broadcast::BroadcastClock::State &state)
{
    if (!state.onAir)
        return QStringLiteral("Nothing is on air.");
    const long long left = secondsLeftInSong(state);
    if (left < 0)
        return QStringLiteral("The song's length is not known.");
    return duration(left) + QStringLiteral(" left in the song.");
}

QString SpokenTime::listLeft(const broadcast::BroadcastClock::State &state)
{
    long long rest = 0;
    const bool known = restOfList(state, rest);
    const QString more = known ? QString() : QStringLiteral(" or more");
    if (!state.onAir)
        return QStringLiteral("Nothing is on air; the list runs ") + duration(rest) + more + QLatin1Char('.');
    const long long song = secondsLeftInSong(state);
    // Formats the clock time a number of seconds from now: 14:58:00 plus 150 seconds gives 15:00.
    const auto at = [&](long long seconds) { return state.now.addSecs(seconds).toString(QStringLiteral("HH:mm")); };
    if (song < 0)
        return QStringLiteral("The song's length is not known; the list after it runs ") + duration(rest) + more +
               QLatin1Char('.');
    // When the air stops after this song, the rest of the list is left out.
    if (state.stopsAfterSong)
        return QStringLiteral("The air stops in ") + duration(song) + QStringLiteral(", at ") + at(song) +
               QStringLiteral(", after this song.");
    return QStringLiteral("The list ends in ") + duration(song + rest) + more + QStringLiteral(", at ") +
           at(song + rest) + QLatin1Char('.');
}

QString SpokenTime::toFullHour(const QDateTime &now)
{
    const QTime t = now.time();
    // At 13:45:20, 3600 − 2720 = 880 seconds, so it says "14 minutes 40 seconds to 14:00". Hour 23
    // wraps to 00.
    const long long left = 3600 - (t.minute() * 60 + t.second());
    const int hour = (t.hour() + 1) % 24;
    return duration(left) + QStringLiteral(" to %1:00.").arg(hour, 2, 10, QLatin1Char('0'));
}

} // namespace app
