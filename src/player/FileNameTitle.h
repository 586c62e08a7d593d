#pragma once

#include <QString>

namespace player {

// The title of an entry without tags: its file name without folder and extension.
// Both '/' and '\' end a folder, so Windows-style paths typed by the operator read well.
QString fileNameTitle(const QString &path);

// The title shown for an entry: "Artist - Title" when both tags exist, the title alone when
// only it exists, otherwise the file name title.
QString entryTitle(const QString &artist, const QString &title, const QString &path);

} // namespace player
