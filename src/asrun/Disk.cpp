/*
 * Wraps the POSIX calls the log writes through, so each failure reaches the caller as false or -1,
 * with errno left for error(). open retries on EINTR and does not follow a symbolic link. flush
 * and close first ask TestSeam::fault, naming the file through /proc/self/fd, and a nonzero answer
 * becomes errno and a failure. syncFolder fsyncs a directory descriptor, and makeFolder creates
 * every missing parent.
 */
#include "asrun/Disk.h"

#include "asrun/TestSeam.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace asrun {

namespace {

// False with errno set when the test seam fails `call`.
bool faulted(TestSeam::Call call, int fd)
{
    if (!TestSeam::fault)
        return false;
    // The descriptor's path is read from /proc so the seam can pick out which file to fail.
    const int e = TestSeam::fault(call, QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)));
    if (e == 0)
        return false;
    errno = e;
    return true;
}

} // namespace

int Disk::open(const QString &path, int flags)
{
    int fd;
    while ((fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0666)) < 0 &&
           errno == EINTR) {
    }
    return fd;
}

bool Disk::flush(int fd)
{
    if (faulted(TestSeam::Call::Flush, fd))
        return false;
    return ::fdatasync(fd) == 0;
}

bool Disk::close(int fd)
{
    if (faulted(TestSeam::Call::Close, fd)) {
        // errno is saved because the real close may overwrite it.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    // The descriptor is gone even when close fails: never close it again.
    return ::close(fd) == 0 || errno == EINTR;
}

bool Disk::syncFolder(const QString &folder)
{
    const int fd = open(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    // Saving errno before the close keeps error() reporting the fsync failure.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return flushed;
}

bool Disk::makeFolder(const QString &folder, QString &error)
{
    std::error_code failure;
    // A folder that already exists is not a failure, and error is set only when creation fails.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), failure);
    if (failure)
        error = QString::fromLocal8Bit(failure.message());
    return !failure;
}

QString Disk::error()
{
    // open reports ELOOP when O_NOFOLLOW meets a symbolic link as the last part of the path.
    if (errno == ELOOP)
        return QStringLiteral("a symbolic link stands where a file of the log should be");
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace asrun
