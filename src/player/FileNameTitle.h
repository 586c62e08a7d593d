#pragma once

#include <QString>

namespace player {

// The title of an entry without tags: its file name without folder and extension.
// Both '/' and '\' end a folder, so Windows-style paths typed by the operator read well.
QString fileNameTitle(const QString &path);

} // namespace player
