#pragma once

#include <QByteArray>
#include <QString>

namespace asrun {

// One row on its way to its day file.
struct LogRow {
    QString id;         // the airing's identity: a row found with it is not written again
    QString folder;     // the as-run folder
    QString console;    // whose day file it goes to where consoles cannot share one
    QString day;        // yyyy-MM-dd
    QByteArray row;     // the CSV record
    bool check = false; // it may be in the file already: look before writing
};

} // namespace asrun
