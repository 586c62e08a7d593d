#pragma once

#include "ui/EntryId.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

namespace nowplaying {

// The song on air as the outputs tell it, fixed when it began.
struct Song {
    ui::EntryId id = 0;
    QString title; // as the player words it: "Artist - Title", the title, or the file's name
    QString file;
    long long seconds = -1; // its length; negative when not known
    QDateTime started;
    // The song that follows it; nothing when none does or "Finish song && stop" holds.
    QString nextTitle, nextFile;
    long long nextSeconds = -1;
    // When the list ends, as the clock counts it; not valid when a length it counts is not known.
    QDateTime listEnds;

    QDateTime ends() const { return seconds >= 0 ? started.addSecs(seconds) : QDateTime(); }
    // The template's fields (see Template::fieldNames).
    QHash<QString, QString> fields() const;
    // The file output's document; `text` is its template's line.
    QJsonObject json(const QString &text) const;

    // ISO 8601, local time with its offset, to the second; empty when not valid.
    static QString timestamp(const QDateTime &time);
};

} // namespace nowplaying
