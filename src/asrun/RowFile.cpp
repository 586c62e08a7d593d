/*
 * Appends CSV rows to files that several programs share. append opens or makes the file and takes
 * an exclusive flock. It then reads what the file gained since this object last looked, remembered
 * per path in m_seen by device, inode and size. From that it learns whether the file ends inside a
 * quote or in the middle of a line. With check, it searches the whole file for the row's id. It
 * then writes any header or closing bytes together with the row in one write, and on a short write
 * it truncates back to the size before.
 */
#include "asrun/RowFile.h"

#include "asrun/Disk.h"
#include "asrun/FileDescriptor.h"
#include "asrun/TestSeam.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace asrun {

namespace {

// Opens the file, making it when it is not there; `made` says which.
int openOrMake(const QString &path, bool &made)
{
    // O_EXCL tells whether this call made the file, which decides whether the folder is synced
    // after writing.
    int fd = Disk::open(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL);
    made = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = Disk::open(path, O_RDWR | O_APPEND);
    return fd;
}

} // namespace

bool RowFile::readTail(int fd, qint64 size, Seen &seen, const QByteArray &id, bool &found, bool check)
{
    // Only what others appended since our last look, unless the whole file must be searched.
    const qint64 from = check ? 0 : seen.size;
    // A full search starts the quote count afresh and keeps only which file this is.
    if (check)
        seen = Seen{seen.device, seen.inode};
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    QByteArray carry; // the end of the chunk before, so an id across two chunks is found
    for (qint64 at = from; at < size;) {
        const ssize_t n = ::pread(fd, chunk.data(), size_t(std::min<qint64>(chunk.size(), size - at)), at);
        if (n <= 0)
            return false;
        const QByteArrayView got(chunk.constData(), n);
        // Each quote flips the state, and a doubled quote inside a field flips it twice, so an odd
        // total count means the file ends inside a quoted field.
        seen.inQuotes ^= (got.count('"') % 2) != 0;
        seen.last = got.back();
        if (check && !found) {
            const QByteArray window = carry + got.toByteArray();
            found = window.contains(id);
            // Keeps the last id.size() bytes, so an id split across two chunks is found in the
            // next window.
            carry = window.right(id.size());
        }
        at += n;
    }
    seen.size = size;
    return true;
}

bool RowFile::append(const QString &path, const QByteArray &header, const QByteArray &row, const QByteArray &id,
                     bool check, QString &error)
{
    bool made = false;
    FileDescriptor file(openOrMake(path, made));
    if (file.fd < 0) {
        error = Disk::error();
        return false;
    }
    int locked;
    while ((locked = ::flock(file.fd, LOCK_EX)) < 0 && errno == EINTR) {
    }
    struct stat status {};
    if (locked < 0 || ::fstat(file.fd, &status) < 0) {
        error = Disk::error();
        return false;
    }
    Seen &seen = m_seen[path];
    // A different device or inode, or a file shorter than what was seen, means the file was
    // replaced or cut, so it is read again from the start.
    if (seen.device != quint64(status.st_dev) || seen.inode != quint64(status.st_ino) || seen.size > status.st_size)
        seen = Seen{quint64(status.st_dev), quint64(status.st_ino)};
    bool found = false;
    if (!readTail(file.fd, status.st_size, seen, id, found, check)) {
        error = Disk::error();
        return false;
    }
    if (found)
        return true;
    QByteArray out;
    if (status.st_size == 0) {
        out = header;
    } else {
        // A file left inside an open quote gets a closing quote and a line end; one that ends
        // mid-line gets just the line end. For example, a torn row ending in "abc is followed by
        // "\r\n before the new row.
        if (seen.inQuotes)
            out = "\"";
        if (seen.inQuotes || seen.last != '\n')
            out += "\r\n";
    }
    out += row;
    ssize_t written;
    while ((written = ::write(file.fd, out.constData(), size_t(out.size()))) < 0 && errno == EINTR) {
    }
    if (written != out.size()) {
        error = written < 0 ? Disk::error() : QStringLiteral("the disk is full");
        // Truncating back to the size before the write takes back the part that got in.
        if (written > 0 && ::ftruncate(file.fd, status.st_size) < 0) {
            // Nothing more can be done: the next row closes this one.
        }
        // Forgetting what was seen makes the next append read the file from the start, whatever
        // the truncate left.
        seen = Seen{}; // read it again
        return false;
    }
    // Updated from what was written, so the next append reads only what others add after it.
    seen.size = status.st_size + out.size();
    seen.inQuotes = false;
    seen.last = '\n';
    if (!Disk::flush(file.fd) || (made && !Disk::syncFolder(QFileInfo(path).path())) || !Disk::close(file.release())) {
        error = Disk::error();
        return false;
    }
    TestSeam::reached("row written");
    return true;
}

} // namespace asrun
