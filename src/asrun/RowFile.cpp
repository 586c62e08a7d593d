#include "asrun/RowFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace asrun {

namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Closes the file, which also releases its lock.
struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool RowFile::append(const QString &path, const QByteArray &header, const QByteArray &row, QString &error)
{
    const FileDescriptor file{
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
    if (file.fd < 0) {
        error = systemError();
        return false;
    }
    int locked;
    while ((locked = ::flock(file.fd, LOCK_EX)) < 0 && errno == EINTR) {
    }
    struct stat status {};
    if (locked < 0 || ::fstat(file.fd, &status) < 0) {
        error = systemError();
        return false;
    }
    QByteArray out;
    if (status.st_size == 0) {
        out = header;
    } else {
        // A row cut short by a power loss would swallow this one: start on a line of its own.
        char last = '\n';
        if (::pread(file.fd, &last, 1, status.st_size - 1) == 1 && last != '\n')
            out = "\r\n";
    }
    out += row;
    ssize_t written;
    while ((written = ::write(file.fd, out.constData(), size_t(out.size()))) < 0 && errno == EINTR) {
    }
    if (written != out.size()) {
        error = written < 0 ? systemError() : QStringLiteral("the disk is full");
        if (written > 0 && ::ftruncate(file.fd, status.st_size) < 0) {
            // Nothing more can be done: the next row starts on a line of its own.
        }
        return false;
    }
    // The row is in the file: a failed flush is not a reason to write it twice.
    ::fdatasync(file.fd);
    return true;
}

} // namespace asrun
