/*
 * Turns one status answer from the daemon into an MpdStatus value and places the song on air in
 * the console's queue. fetch sends the status command and hands over to receive, which reads the
 * answer, copies it through from, frees the raw struct and then ends or advances the response.
 */
#include "player/mpd/MpdStatus.h"

#include "player/mpd/MpdConnection.h"
#include "player/mpd/MpdQueue.h"

#include <mpd/client.h>

namespace player {

MpdStatus MpdStatus::from(const mpd_status *raw)
{
    MpdStatus s;
    switch (mpd_status_get_state(raw)) {
    case MPD_STATE_PLAY:
        s.state = Playing;
        break;
    case MPD_STATE_PAUSE:
        s.state = Paused;
        break;
    // Any other state the library reports reads as Stopped.
    default:
        s.state = Stopped;
        break;
    }
    s.songId = mpd_status_get_song_id(raw);
    s.songPos = mpd_status_get_song_pos(raw);
    s.elapsedMs = mpd_status_get_elapsed_ms(raw);
    s.totalSeconds = mpd_status_get_total_time(raw);
    s.version = mpd_status_get_queue_version(raw);
    s.length = mpd_status_get_queue_length(raw);
    s.single = mpd_status_get_single_state(raw);
    s.consume = mpd_status_get_consume(raw);
    s.random = mpd_status_get_random(raw);
    s.repeat = mpd_status_get_repeat(raw);
    // Without a reported error the field stays empty.
    if (const char *error = mpd_status_get_error(raw))
        s.error = QString::fromUtf8(error);
    return s;
}

MpdStatus MpdStatus::receive(MpdConnection &connection, bool last)
{
    mpd_connection *c = connection.get();
    mpd_status *raw = mpd_recv_status(c);
    if (!raw)
        connection.fail();
    const MpdStatus s = from(raw);
    mpd_status_free(raw);
    // With last false, more answers of a command list follow the status, so mpd_response_next
    // moves on to them instead of finishing the response.
    connection.check(last ? mpd_response_finish(c) : mpd_response_next(c));
    return s;
}

MpdStatus MpdStatus::fetch(MpdConnection &connection)
{
    connection.check(mpd_send_status(connection.get()));
    return receive(connection);
}

int MpdStatus::onAirIndex(const MpdQueue &queue) const
{
    // When stopped this gives -1, even if the daemon still names a current song.
    return state == Stopped ? -1 : queue.indexOfSong(songId, songPos);
}

} // namespace player
