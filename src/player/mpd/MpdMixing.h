#pragma once

#include <QString>

namespace player {

class MpdConnection;

// How the daemon joins its songs and at what gain it plays them: its own crossfade and MixRamp,
// which the console sets as it connects, and its ReplayGain mode, which the console only reads.
struct MpdMixing {
    int crossfadeSeconds = 0;    // 0: none, the songs join gaplessly
    int mixrampDb = 0;           // the level at which MixRamp overlaps two songs
    int mixrampDelaySeconds = 0; // 0: no MixRamp (a plain crossfade, if any)
    bool normalising = false;    // the console wants every song at one loudness

    bool operator==(const MpdMixing &) const = default;
};

// What the daemon does now.
struct MpdMixingState {
    QString replayGainMode; // "off", "track", "album" or "auto"
    int crossfadeSeconds = 0;
    double mixrampDb = 0;
    double mixrampDelaySeconds = 0; // not positive: no MixRamp

    // "ReplayGain off, crossfade 0 s, MixRamp off"
    QString describe() const;
};

// Sets the crossfade and MixRamp on the daemon. Throws MpdRefusal or MpdConnectionLost.
void applyMixing(MpdConnection &connection, const MpdMixing &mixing);
// Reads them back, with the ReplayGain mode. Throws as above.
MpdMixingState readMixing(MpdConnection &connection);
// What the operator must know when the daemon plays files as they are while the console normalises; empty when nothing.
QString replayGainNotice(const MpdMixing &mixing, const MpdMixingState &state);

} // namespace player
