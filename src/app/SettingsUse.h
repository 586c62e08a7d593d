#pragma once

#include "asrun/AsRunLog.h"
#include "loudness/Measurement.h"
#include "loudness/Normalisation.h"
#include "mci/device/MediaDeviceOptions.h"
#include "nowplaying/OutputSetting.h"
#include "player/PlayerFactory.h"
#include "settings/Settings.h"
#include "watch/AirWatch.h"

namespace app {

// How the settings reach the parts they configure, which never read them themselves.
// An engine the settings misname is refused (PlayerError).
player::PlayerChoice playerChoice(const settings::Settings &settings);
MediaDeviceOptions mediaDeviceOptions(const settings::Settings &settings);
asrun::AsRunLog::Options asRunOptions(const settings::Settings &settings);
// The seconds before a song's end at which the screen reader is to say so; 0: never.
int endAlertSeconds(const settings::Settings &settings);
// The now-playing outputs the slots name, in the table's order; slots without a place are left out.
QList<nowplaying::OutputSetting> nowPlayingOutputs(const settings::Settings &settings);
watch::AirWatch::Options deadAirOptions(const settings::Settings &settings);
loudness::CueOptions cueOptions(const settings::Settings &settings);
// How loud songs air; none when the station plays files as they are.
std::optional<loudness::Normalisation> normalisation(const settings::Settings &settings);
// The daemon at host and port (empty: libmpdclient's default socket, then localhost; 6600).
player::MpdAddress daemonAddress(const QString &host, const QString &port, const QString &password);

} // namespace app
