#pragma once

#include <QString>

namespace asrun {

// Where a log is kept and whose it is.
struct LogPlace {
    QString folder;      // the as-run folder, which may be shared
    QString stateFolder; // this computer's own: where rows wait while the folder cannot be written
    QString console;     // the name in the rows' console column
};

} // namespace asrun
