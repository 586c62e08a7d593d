#include "nowplaying/SongOnAir.h"

namespace nowplaying {

Song songOnAir(const broadcast::Broadcast &core, player::Player &player, int row, const QDateTime &now)
{
    Song song;
    song.started = now;
    song.id = core.onAir();
    const player::EntryInfo info = player.entryInfo(song.id);
    const auto &rows = core.rows();
    if (row >= 1 && row <= int(rows.size())) {
        const broadcast::Broadcast::Row &r = rows[size_t(row - 1)];
        song.file = r.path;
        song.title = r.title;
        song.seconds = r.known ? r.seconds : -1;
    }
    if (song.file.isEmpty())
        song.file = info.path;
    if (song.title.isEmpty())
        song.title = info.title;
    if (song.seconds < 0 && info.seconds >= 0)
        song.seconds = info.seconds;

    const broadcast::BroadcastClock::State clock = core.clockState(now, song.seconds, 0);
    if (clock.stopsAfterSong) {
        song.listEnds = song.ends();
        return song;
    }
    const int next = clock.onAir ? std::max(clock.nextRow, 0) : std::max(row, 0);
    if (size_t(next) < rows.size()) {
        const broadcast::Broadcast::Row &r = rows[size_t(next)];
        song.nextFile = r.path;
        song.nextTitle = r.title.isEmpty() ? player.entryInfo(r.id).title : r.title;
        song.nextSeconds = r.known ? r.seconds : -1;
    }
    long long rest = 0;
    bool known = song.seconds >= 0;
    for (size_t i = size_t(next); i < rows.size(); ++i) {
        rest += rows[i].known ? rows[i].seconds : 0;
        known = known && rows[i].known;
    }
    if (known)
        song.listEnds = now.addSecs(song.seconds + rest);
    return song;
}

} // namespace nowplaying
