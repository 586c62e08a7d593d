#pragma once

#include <QString>

namespace app {

// The application's title, shown as every window's and message box's caption,
// and its version (the project version set in the top CMakeLists.txt).
inline const QString AppTitle = QStringLiteral("tarvika");
constexpr int AppMajor = TARVIKA_VERSION_MAJOR;
constexpr int AppMinor = TARVIKA_VERSION_MINOR;
constexpr int AppRevision = TARVIKA_VERSION_PATCH;

inline QString versionText() { return QStringLiteral("%1.%2.%3").arg(AppMajor).arg(AppMinor).arg(AppRevision); }

} // namespace app
