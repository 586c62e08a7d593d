#pragma once

#include <unistd.h>
#include <utility>

namespace asrun {

// Closes on leaving scope, unless taken back to be closed with its result checked.
struct FileDescriptor {
    int fd = -1;
    FileDescriptor(int f) : fd(f) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

} // namespace asrun
