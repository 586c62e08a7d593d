#pragma once

#include <QDeadlineTimer>
#include <QThread>
#include <functional>

// Polls until the condition holds; false when it never did within the time. Runs
// no event loop, so a window's timers stay quiet while it waits.
inline bool eventually(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}
