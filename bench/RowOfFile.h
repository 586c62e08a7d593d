#pragma once

#include "player/Player.h"

#include <QHash>

// The benchmarks' lists hold each file once, as rows: a file is one row, so one entry, in
// every rewrite, as a row of the window stays one entry.
inline ui::EntryId rowId(const QString &path)
{
    static QHash<QString, ui::EntryId> ids;
    auto id = ids.find(path);
    if (id == ids.end())
        id = ids.insert(path, ui::newEntryId());
    return *id;
}

inline void appendRow(player::Player &player, const QString &path) { player.AppendEntry(rowId(path), path); }
