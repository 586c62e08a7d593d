/*
 * Carries the daemon's mixing settings over the command connection. applyMixing sends crossfade,
 * MixRamp level and delay as one command list, and readMixing reads the ReplayGain mode, then the
 * status. replayGainNotice compares the console's wish to normalise with what was read. Failures
 * go through the connection's check or fail.
 */
#include "player/mpd/MpdMixing.h"

#include "player/mpd/MpdConnection.h"

#include <cmath>
#include <mpd/client.h>

namespace player {

QString MpdMixingState::describe() const
{
    // A delay that is not positive reads as off, e.g. 0 gives "MixRamp off".
    const QString mixramp = mixrampDelaySeconds > 0
                                ? QStringLiteral("MixRamp at %1 dB less %2 s").arg(mixrampDb).arg(mixrampDelaySeconds)
                                : QStringLiteral("MixRamp off");
    return QStringLiteral("ReplayGain %1, crossfade %2 s, %3").arg(replayGainMode).arg(crossfadeSeconds).arg(mixramp);
}

void applyMixing(MpdConnection &connection, const MpdMixing &mixing)
{
    mpd_connection *c = connection.get();
    // The chained && stops at the first send that fails and hands false to check;
    // mpd_response_finish reads the single reply for the whole list.
    connection.check(mpd_command_list_begin(c, false) && mpd_send_crossfade(c, unsigned(mixing.crossfadeSeconds)) &&
                     mpd_send_mixrampdb(c, float(mixing.mixrampDb)) &&
                     mpd_send_mixrampdelay(c, float(mixing.mixrampDelaySeconds)) && mpd_command_list_end(c) &&
                     mpd_response_finish(c));
}

MpdMixingState readMixing(MpdConnection &connection)
{
    mpd_connection *c = connection.get();
    MpdMixingState state;
    const mpd_replay_gain_mode mode = mpd_run_replay_gain_status(c);
    // MPD_REPLAY_UNKNOWN fails only when the connection also holds an error.
    if (mode == MPD_REPLAY_UNKNOWN && mpd_connection_get_error(c) != MPD_ERROR_SUCCESS)
        connection.fail();
    const char *name = mpd_lookup_replay_gain_mode(mode);
    state.replayGainMode = name ? QString::fromLatin1(name) : QStringLiteral("unknown");
    mpd_status *status = mpd_run_status(c);
    if (!status)
        connection.fail();
    state.crossfadeSeconds = int(mpd_status_get_crossfade(status));
    state.mixrampDb = mpd_status_get_mixrampdb(status);
    const float delay = mpd_status_get_mixrampdelay(status);
    // A non-finite delay is kept as 0, which describe reads as MixRamp off.
    state.mixrampDelaySeconds = std::isfinite(delay) ? delay : 0;
    mpd_status_free(status);
    return state;
}

QString replayGainNotice(const MpdMixing &mixing, const MpdMixingState &state)
{
    // Empty unless the console normalises and the daemon's mode is exactly "off".
    if (!mixing.normalising || state.replayGainMode != u"off")
        return {};
    return QStringLiteral("The Music Player Daemon's ReplayGain mode is off: it plays every file as it is, at the "
                          "file's own loudness. Set replay_gain_mode in its configuration for songs at one "
                          "loudness, and write ReplayGain tags from the Playlist menu.");
}

} // namespace player
