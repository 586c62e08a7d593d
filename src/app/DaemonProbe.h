#pragma once

#include "player/mpd/MpdConnection.h"

#include <QString>

namespace app {

// Connects to the daemon at address and says what it answered: its version, its ReplayGain mode,
// crossfade and MixRamp, or why it did not.
// Blocks for at most timeoutMs: call it off the UI thread. The words never hold the password.
QString probeDaemon(const player::MpdAddress &address, unsigned timeoutMs);

} // namespace app
