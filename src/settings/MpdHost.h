#pragma once

#include <QString>

namespace settings {

// MPD_HOST as libmpdclient reads it: "password@host", or the host alone; a leading @ names an
// abstract socket, not an empty password.
struct MpdHost {
    QString password;
    QString host;

    static MpdHost parse(const QString &text);
};

} // namespace settings
