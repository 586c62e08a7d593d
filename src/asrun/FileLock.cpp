/*
 * Takes an exclusive flock on a file at a path and keeps the descriptor open while the object
 * lives, so closing the descriptor is what lets the lock go. take loops: it opens the file, locks
 * it, then compares the locked file's device and inode with what is at the path now, and retries
 * when they differ. Moves hand the descriptor over and leave the source at -1, so only one object
 * closes it.
 */
#include "asrun/FileLock.h"

#include "asrun/Disk.h"
#include "asrun/TestSeam.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace asrun {

namespace {

// True only when the descriptor and the path name the same device and inode; lstat does not follow
// a symbolic link, so a link at the path never counts as the locked file.
bool sameFile(int fd, const QString &path)
{
    struct stat held {
    }, there{};
    return ::fstat(fd, &held) == 0 && ::lstat(QFile::encodeName(path).constData(), &there) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

} // namespace

FileLock::FileLock(FileLock &&other) noexcept : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)) {}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    // Without this guard a self-move would close the descriptor and then take back the -1 it had
    // just set.
    if (this != &other) {
        release();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileLock::~FileLock() { release(); }

bool FileLock::take(const QString &path, bool wait, bool &busy, QString &error)
{
    // Drops any lock this object held before, so one object holds at most one lock.
    release();
    busy = false;
    for (;;) {
        int fd = Disk::open(path, O_RDWR | O_CREAT);
        if (fd < 0 && errno == EACCES) // another user's lock in a shared folder: reading is enough to lock
            fd = Disk::open(path, O_RDONLY);
        if (fd < 0) {
            error = Disk::error();
            return false;
        }
        TestSeam::reached("lock opened");
        int locked;
        // Retries only when a signal interrupts the call; with LOCK_NB a lock held elsewhere fails
        // at once with EWOULDBLOCK.
        while ((locked = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB))) < 0 && errno == EINTR) {
        }
        if (locked < 0) {
            busy = errno == EWOULDBLOCK;
            error = Disk::error();
            ::close(fd);
            return false;
        }
        if (sameFile(fd, path)) {
            m_path = path;
            m_fd = fd;
            return true;
        }
        ::close(fd); // removed or replaced while we waited: lock the one there now
    }
}

void FileLock::remove()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    // Unlinks before closing, so the file goes while still locked; a program waiting on it then
    // finds through sameFile that its lock is on a removed file, and opens afresh.
    release();
}

void FileLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace asrun
