#pragma once

#include "settings/Setting.h"

#include <QList>

namespace settings {

// The keys of the file, as the program reads them.
namespace keys {
inline constexpr char PlayerEngine[] = "player/engine";
inline constexpr char PlayerAudioOutput[] = "player/audio-output";
inline constexpr char MediaQueueAudioOutput[] = "media-queue/audio-output";
inline constexpr char DaemonHost[] = "daemon/host";
inline constexpr char DaemonPort[] = "daemon/port";
inline constexpr char DaemonPassword[] = "daemon/password";
inline constexpr char DaemonTimeout[] = "daemon/timeout";
inline constexpr char DaemonMusicFolder[] = "daemon/music-folder";
inline constexpr char DaemonCrossfade[] = "daemon/crossfade";
inline constexpr char DaemonMixRampDb[] = "daemon/mixramp-db";
inline constexpr char DaemonMixRampDelay[] = "daemon/mixramp-delay";
inline constexpr char AsRunFolder[] = "as-run/folder";
inline constexpr char AsRunConsole[] = "as-run/console";
inline constexpr char ResumeOnAir[] = "broadcast/resume-on-air";
inline constexpr char EndAlert[] = "broadcast/end-alert";
inline constexpr char EndAlertSeconds[] = "broadcast/end-alert-seconds";
inline constexpr char MediaControls[] = "now-playing/media-controls";
inline constexpr char NowPlayingTimeout[] = "now-playing/timeout";
// The now-playing outputs: a few numbered slots of each kind, so that the dialog and the documents
// list every key.
inline constexpr int NowPlayingSlots = 3;
// "now-playing/<kind>-<slot>/<what>": file (path, text), http (url, body), udp (address, text).
QString nowPlaying(const char *kind, int slot, const char *what);
inline constexpr char RunsDryWarning[] = "dead-air/runs-dry-warning";
inline constexpr char StallSeconds[] = "dead-air/stall";
inline constexpr char SilenceSeconds[] = "dead-air/silence";
inline constexpr char SilenceLevel[] = "dead-air/silence-level";
inline constexpr char DaemonStream[] = "dead-air/daemon-stream";
inline constexpr char DeadAirFallback[] = "dead-air/fallback";
inline constexpr char FallbackSeconds[] = "dead-air/fallback-after";
inline constexpr char FallbackFile[] = "dead-air/fallback-file";
inline constexpr char Normalise[] = "loudness/normalise";
inline constexpr char LoudnessTarget[] = "loudness/target";
inline constexpr char TruePeakCeiling[] = "loudness/ceiling";
inline constexpr char CueIn[] = "loudness/cue-in";
inline constexpr char CueOut[] = "loudness/cue-out";
inline constexpr char Segue[] = "loudness/segue";
inline constexpr char LongestOverlap[] = "loudness/longest-overlap";
inline constexpr char ShortestSegue[] = "loudness/shortest-segue";
} // namespace keys

// Every setting, in the order the dialog and the documents show them. A new setting is a new row
// here: the file, the environment, the dialog, --help, the manual page and the README follow.
const QList<Setting> &settingsTable();
// The row of key; nullptr when there is none.
const Setting *findSetting(const QString &key);

} // namespace settings
