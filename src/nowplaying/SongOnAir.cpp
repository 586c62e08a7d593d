/*
 * Gathers what the outputs tell about the song on air. The player's entry info comes first, the
 * core's row fills its gaps, and then the clock's state gives the following row and the list's
 * end. row counts from 1, while rows is indexed from 0.
 */
#include "nowplaying/SongOnAir.h"

namespace nowplaying {

Song songOnAir(const broadcast::Broadcast &core, player::Player &player, int row, const QDateTime &now)
{
    Song song;
    song.started = now;
    song.id = core.onAir();
    // The player's word on the song first: a row shows a placeholder until its title is learned.
    const player::EntryInfo info = player.entryInfo(song.id);
    song.file = info.path;
    song.title = info.title;
    song.seconds = info.seconds;
    const auto &rows = core.rows();
    // row 3 reads rows[2]; a row out of range leaves only the player's values.
    if (row >= 1 && row <= int(rows.size())) {
        const broadcast::Broadcast::Row &r = rows[size_t(row - 1)];
        if (song.file.isEmpty())
            song.file = r.path;
        if (song.title.isEmpty())
            song.title = r.title;
        if (song.seconds < 0 && r.known)
            song.seconds = r.seconds;
    }

    const broadcast::BroadcastClock::State clock = core.clockState(now, song.seconds, 0);
    // When the clock says the list stops after this song, no next song is given and the list ends
    // when this song does.
    if (clock.stopsAfterSong) {
        song.listEnds = song.ends();
        return song;
    }
    // Since row counts from 1, rows[row] is the row after the one that began; while on air the
    // clock's next row is used instead. Negative values are raised to 0.
    const int next = clock.onAir ? std::max(clock.nextRow, 0) : std::max(row, 0);
    if (size_t(next) < rows.size()) {
        const broadcast::Broadcast::Row &r = rows[size_t(next)];
        song.nextFile = r.path;
        const QString title = player.entryInfo(r.id).title;
        song.nextTitle = title.isEmpty() ? r.title : title;
        song.nextSeconds = r.known ? r.seconds : -1;
    }
    long long rest = 0;
    bool known = song.seconds >= 0;
    // For a 180 s song with 200 s and 240 s rows left, all known, the list ends at now + 620 s;
    // one unknown row leaves listEnds invalid.
    for (size_t i = size_t(next); i < rows.size(); ++i) {
        rest += rows[i].known ? rows[i].seconds : 0;
        known = known && rows[i].known;
    }
    if (known)
        song.listEnds = now.addSecs(song.seconds + rest);
    return song;
}

} // namespace nowplaying
