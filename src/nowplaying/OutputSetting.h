#pragma once

#include <QString>

namespace nowplaying {

// One output as the settings give it.
struct OutputSetting {
    enum class Kind { File, Http, Udp };
    Kind kind = Kind::File;
    QString target; // File: the path; Http: the URL template; Udp: host:port
    QString text;   // File, Udp: the line's template; Http: the body's template (empty: GET)
    bool operator==(const OutputSetting &) const = default;
};

} // namespace nowplaying
