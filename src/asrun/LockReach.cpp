/*
 * Decides from /proc/self/mountinfo whether advisory locks in a folder are shared between hosts.
 * reachesOtherHosts resolves the folder's canonical path and picks the mount whose mount point is
 * the longest match for it. It hands that mount's line to fromMountInfo, which judges by
 * file-system type and by the mount and super options. When mountinfo cannot be read or no mount
 * matches, the answer is true.
 */
#include "asrun/LockReach.h"

#include "asrun/TestSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace asrun {

namespace {

// Mount points in mountinfo escape blanks and backslashes as octal.
QByteArray unescaped(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash takes the next three characters as an octal byte, so \040 becomes a blank;
        // one with fewer than three characters after it is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            out += char(field.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool under(const QByteArray &path, const QByteArray &mountPoint)
{
    // The root mount holds every path; other mount points must match whole path components, so
    // /mnt/a does not hold /mnt/ab.
    return mountPoint == "/" || path == mountPoint || path.startsWith(mountPoint + '/');
}

} // namespace

bool LockReach::fromMountInfo(const QByteArray &line)
{
    // id parent major:minor root mount-point options [optional...] - type source super-options
    const qsizetype dash = line.indexOf(" - ");
    if (dash < 0)
        return true;
    const QList<QByteArray> tail = line.mid(dash + 3).trimmed().split(' ');
    const QByteArray type = tail.value(0);
    // The options are looked up both in the super options after the dash and in the per-mount
    // options, the sixth field before it.
    const QList<QByteArray> options = tail.value(2).split(',') + line.left(dash).split(' ').value(5).split(',');
    if (type == "nfs" || type == "nfs4")
        return !options.contains("local_lock=flock") && !options.contains("local_lock=all") &&
               !options.contains("nolock");
    if (type == "cifs" || type == "smb3")
        return !options.contains("nobrl");
    // Types not named here count as reaching other hosts; FUSE types, 9p and vboxsf count as local
    // to this host.
    return !(type.startsWith("fuse") || type == "9p" || type == "vboxsf");
}

bool LockReach::reachesOtherHosts(const QString &folder)
{
    if (TestSeam::locksReachOtherHosts)
        return *TestSeam::locksReachOtherHosts;
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return true;
    const QByteArray path = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
    QByteArray best, bestLine;
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QByteArray point = unescaped(line.split(' ').value(4));
        // The >= lets a later line with the same mount point win: a mount stacked on top of
        // another is listed after it.
        if (!point.isEmpty() && under(path, point) && point.size() >= best.size()) {
            best = point;
            bestLine = line;
        }
    }
    // A path that no mount matched is treated like an unreadable mountinfo, as reaching other
    // hosts.
    return bestLine.isEmpty() || fromMountInfo(bestLine);
}

} // namespace asrun
