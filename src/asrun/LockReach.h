#pragma once

#include <QByteArray>
#include <QString>

namespace asrun {

// Whether the advisory locks taken in a folder are seen by programs on other hosts. On some
// network mounts they are local to one host (NFS with local_lock or nolock, SMB with nobrl,
// most FUSE file systems): two consoles on two hosts would each hold "the" lock.
class LockReach {
public:
    static bool reachesOtherHosts(const QString &folder);
    // From the folder's line of /proc/self/mountinfo.
    static bool fromMountInfo(const QByteArray &line);
};

} // namespace asrun
