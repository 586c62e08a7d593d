#pragma once

#include <exception>

namespace app {

// The error policies of the window's handlers. A handler without one lets a
// failure reach the guard at the window's event entry, which shows it.

// Errors ignored: a failing step is skipped and the next step runs.
template <typename Step> void skipOnError(Step &&step)
{
    try {
        step();
    } catch (const std::exception &) {
    }
}

// Stop on error: the first failing step ends the handler; the error is cleared, nothing is shown.
template <typename Body> void stopOnError(Body &&body) { skipOnError(body); }

} // namespace app
