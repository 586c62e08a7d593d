#pragma once

#include "mci/device/MediaDeviceOptions.h"
#include "player/PlayerFactory.h"
#include "settings/Settings.h"

namespace app {

// How the settings reach the parts they configure, which never read them themselves.
player::PlayerChoice playerChoice(const settings::Settings &settings);
MediaDeviceOptions mediaDeviceOptions(const settings::Settings &settings);
// The daemon at host and port (empty: libmpdclient's default socket, then localhost; 6600).
player::MpdAddress daemonAddress(const QString &host, const QString &port, const QString &password);

} // namespace app
