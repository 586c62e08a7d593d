#pragma once

#include <QString>

namespace asrun {

// The system calls the log's promises rest on, with their failures as failures: a flush or a
// close that fails on a network share or a full disk is where a row gets lost.
class Disk {
public:
    // Opens without following a symbolic link; a new file gets the station's umask (0666 before it).
    static int open(const QString &path, int flags);
    static bool flush(int fd);
    static bool close(int fd);
    // Makes a create, rename or delete in `folder` last through a power cut.
    static bool syncFolder(const QString &folder);
    static bool makeFolder(const QString &folder, QString &error);
    // The reason of the last failed call.
    static QString error();
};

} // namespace asrun
