#pragma once

#include "asrun/Airing.h"
#include "asrun/LogRow.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace asrun {

// The columns of the log, and an airing's row in them.
class RowText {
public:
    static const QStringList &header();
    // ISO 8601 to the second, with the UTC offset of the time itself.
    static QString timestamp(const QDateTime &time);
    // What is not known (a start or a time on air lost with a damaged on-air state) stays empty.
    static LogRow row(const Airing &airing, const QDateTime &ended, std::optional<qint64> playedMs, const QString &how,
                      const QString &folder);
};

} // namespace asrun
