#pragma once

#include "asrun/LogPlace.h"
#include "asrun/LogTask.h"

#include <functional>
#include <memory>

namespace asrun {

// Carries out the log's tasks off the window's thread, in the order they were handed over:
// one thread keeps each row on this computer's disk at once, another writes to the as-run
// folder, which may be a network share that is full, refuses or hangs. Handing a task over
// never waits on a disk.
class LogWriter {
public:
    using Report = std::function<void(const QString &)>; // called on the writer's thread
    LogWriter(LogPlace place, const QString &run, Report report);
    // Waits for the folder at most `exitPatienceMs`: what it could not take by then waits on
    // this computer's disk for the next start.
    ~LogWriter();
    LogWriter(const LogWriter &) = delete;
    LogWriter &operator=(const LogWriter &) = delete;

    void hand(LogTask task);
    // Waits until every task handed over has been carried out; false when patience ran out.
    bool settle(int patienceMs);

    int exitPatienceMs = 5000;

private:
    struct Core;
    std::shared_ptr<Core> m_core;
};

} // namespace asrun
