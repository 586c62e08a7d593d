#pragma once

#include <QString>

namespace asrun {

// The name of this console in the log's rows: TARVIKA_CONSOLE_NAME when set, else the host's.
class ConsoleName {
public:
    static QString fromEnvironment();
    // The name as part of a file name: nothing that could leave the folder or hide the file.
    static QString forFileName(const QString &name);
};

} // namespace asrun
