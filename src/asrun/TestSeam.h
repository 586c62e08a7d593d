#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace asrun {

// Where a test reaches into the log's disk work: faults at the system calls whose failures
// are rare on a local disk, the moments between steps (to stop or kill the writer there),
// and the verdict on a mount's locks. Empty in the program.
class TestSeam {
public:
    enum class Call { Flush, Close };
    // An errno value to fail the call on the file at `path` with, or 0 to carry it out.
    static std::function<int(Call, const QString &path)> fault;
    // Told each step as it is reached, on the thread that reaches it.
    static std::function<void(const char *step)> step;
    // Whether locks reach other hosts, instead of asking the mount.
    static std::optional<bool> locksReachOtherHosts;

    static void reached(const char *name)
    {
        if (step)
            step(name);
    }
};

} // namespace asrun
