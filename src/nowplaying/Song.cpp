/*
 * Turns a Song into the two forms the outputs use. One is a map of text fields for templates,
 * where an unknown value is an empty string. The other is a JSON object for the file output, where
 * an unknown value is null.
 */
#include "nowplaying/Song.h"

#include "asrun/RowText.h"
#include "broadcast/BroadcastClock.h"

namespace nowplaying {

namespace {

const QString Dash = QStringLiteral(" - ");

// Negative seconds means the length is not known, which gives empty text.
QString length(long long seconds) { return seconds < 0 ? QString() : broadcast::BroadcastClock::duration(seconds); }

QJsonValue orNull(const QString &text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); }
// The same rule as for text: a negative length becomes null.
QJsonValue orNull(long long seconds) { return seconds < 0 ? QJsonValue() : QJsonValue(seconds); }

} // namespace

// As the as-run log writes it, so a hook can match the two.
QString Song::timestamp(const QDateTime &time) { return asrun::RowText::timestamp(time); }

QHash<QString, QString> Song::fields() const
{
    // "Band - Tune" gives artist "Band" and song "Tune". A title with no " - ", or one that starts
    // with it (dash at 0), keeps the whole title as the song and gives no artist.
    const qsizetype dash = title.indexOf(Dash);
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("artist"), dash > 0 ? title.left(dash) : QString()},
        {QStringLiteral("song"), dash > 0 ? title.mid(dash + Dash.size()) : title},
        {QStringLiteral("file"), file},
        {QStringLiteral("length"), length(seconds)},
        {QStringLiteral("seconds"), seconds < 0 ? QString() : QString::number(seconds)},
        {QStringLiteral("started"), timestamp(started)},
        {QStringLiteral("ends"), timestamp(ends())},
        {QStringLiteral("next"), nextTitle},
        {QStringLiteral("next_file"), nextFile},
        {QStringLiteral("next_length"), length(nextSeconds)},
        {QStringLiteral("list_ends"), timestamp(listEnds)},
        {QStringLiteral("id"), QString::number(id)},
    };
}

QJsonObject Song::json(const QString &text) const
{
    // The next object stays empty, and becomes null below, when no following file is known.
    QJsonObject next;
    if (!nextFile.isEmpty())
        next = {{"title", nextTitle}, {"file", nextFile}, {"seconds", orNull(nextSeconds)}};
    // "ends" and "list_ends" become null when their time is not valid, because timestamp then
    // gives empty text.
    return {
        {"title", title},
        {"file", file},
        {"seconds", orNull(seconds)},
        {"started", timestamp(started)},
        {"ends", orNull(timestamp(ends()))},
        {"next", next.isEmpty() ? QJsonValue() : QJsonValue(next)},
        {"list_ends", orNull(timestamp(listEnds))},
        {"text", text},
    };
}

} // namespace nowplaying
