/*
 * Builds an airing's as-run row: a fixed column list, ISO timestamps carrying each time's own UTC
 * offset, and a LogRow holding the formatted CSV record, the day it is filed under and where it
 * goes.
 */
#include "asrun/RowText.h"

#include "asrun/CsvRecord.h"
#include "asrun/PathText.h"

namespace asrun {

const QStringList &RowText::header()
{
    // New columns go at the end: readers of the first ones keep working.
    static const QStringList names{
        QStringLiteral("started"),      QStringLiteral("ended"),  QStringLiteral("seconds on air"),
        QStringLiteral("length"),       QStringLiteral("title"),  QStringLiteral("file"),
        QStringLiteral("how it ended"), QStringLiteral("airing"), QStringLiteral("console")};
    return names;
}

QString RowText::timestamp(const QDateTime &time)
{
    // An invalid time, such as a start lost with a damaged on-air state, gives an empty field.
    if (!time.isValid())
        return {};
    const int offset = time.offsetFromUtc();
    // Offsets are whole minutes here: +19800 s gives 330 minutes and "+05:30"; -3600 s gives 60
    // minutes and "-01:00".
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + (offset < 0 ? '-' : '+') +
           QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

LogRow RowText::row(const Airing &airing, const QDateTime &ended, std::optional<qint64> playedMs, const QString &how,
                    const QString &folder)
{
    // Time on air is rounded to the nearest second: 1499 ms gives 1, 1500 ms gives 2; with no
    // playedMs the field stays empty.
    const QStringList fields{timestamp(airing.started),
                             timestamp(ended),
                             playedMs ? QString::number((*playedMs + 500) / 1000) : QString(),
                             QString::number(airing.length),
                             airing.title,
                             PathText::fromBytes(airing.file),
                             how,
                             airing.id,
                             airing.console};
    // A row whose start was lost is filed under the day it ended.
    const QDateTime dayOf = airing.started.isValid() ? airing.started : ended;
    // A fresh row is not marked as possibly being in its file already; recovery and failed writes
    // set that flag later.
    return {airing.id, folder, airing.console, dayOf.toString(QStringLiteral("yyyy-MM-dd")), CsvRecord::format(fields),
            false};
}

} // namespace asrun
