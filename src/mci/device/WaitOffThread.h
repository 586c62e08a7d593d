#pragma once

#include <functional>

// Runs `work` on a thread of its own and returns once it is done. Meanwhile the calling thread,
// when it is the application's thread, goes on handling its events: windows repaint, timers
// tick, and their handlers may send further commands. Elsewhere the work runs in place.
void waitOffThread(const std::function<void()> &work);
