#pragma once

#include "player/Player.h"

#include <QString>

struct mpd_status;

namespace player {

class MpdConnection;
class MpdQueue;

// The daemon's word on its player and queue, as one status answer tells it.
struct MpdStatus {
    State state = Stopped;
    int songId = -1;
    int songPos = -1;
    unsigned elapsedMs = 0;
    unsigned totalSeconds = 0;
    unsigned version = 0;
    unsigned length = 0;
    int single = 0; // mpd_single_state
    bool consume = false;
    bool random = false;
    bool repeat = false;
    QString error; // the daemon's last failure to play, kept until cleared or until it plays another song

    static MpdStatus from(const mpd_status *raw);
    // Reads the status that answers a command sent; last: it ends the answer.
    static MpdStatus receive(MpdConnection &connection, bool last = true);
    static MpdStatus fetch(MpdConnection &connection);

    // The queue's index of the song on air, playing or paused; -1 when stopped.
    int onAirIndex(const MpdQueue &queue) const;
};

} // namespace player
