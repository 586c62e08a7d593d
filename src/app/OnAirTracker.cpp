#include "app/OnAirTracker.h"

#include <QFile>
#include <QScopeGuard>

namespace app {

namespace {

// A player may still show the old song for a moment after a command: its end is expected
// that long, no longer, so that a later natural end is not taken for the command's.
constexpr qint64 ExpectMs = 2000;
// A position read back by more than this is the song started again, not a late reading...
constexpr player::Long RestartMs = 250;
// ...unless the song has just begun: right after a switch the player may still give the
// position of the song that left.
constexpr qint64 SettleMs = 1000;

} // namespace

OnAirTracker::OnAirTracker(player::Player &player, std::function<QString(Long)> rowFile)
    : m_player(player), m_rowFile(std::move(rowFile))
{
}

void OnAirTracker::keep(asrun::AsRunLog &log)
{
    m_log = &log;
    log.recover();
    look();
}

void OnAirTracker::look()
{
    if (!m_log || m_looking)
        return;
    m_looking = true;
    const auto done = qScopeGuard([this] { m_looking = false; });
    std::optional<Air> now;
    try {
        now = read();
    } catch (const std::exception &) {
        return; // a refused read tells nothing: the next look will
    }
    if (now)
        observe(*now);
}

OnAirTracker::Command OnAirTracker::command(asrun::EndReason reason)
{
    look();
    if (m_log && m_last) {
        m_expected = reason;
        m_expectedAiring = m_airing;
        m_expectedAt = m_log->now();
    }
    return Command(*this);
}

void OnAirTracker::programEnds()
{
    look();
    if (m_log && m_last)
        m_log->end(asrun::EndReason::ProgramEnded);
    m_last.reset();
    m_log = nullptr;
}

std::optional<OnAirTracker::Air> OnAirTracker::read()
{
    Air air;
    const Long state = m_player.PlayState();
    if (state == player::Stopped) {
        air.playerLost = m_last && m_player.IsRunning() == 0;
        return air;
    }
    Sighting song;
    // The player's current entry may have been moved off the song on air without playing it.
    const Long onAir = m_player.OnAirPosition();
    const bool moved = onAir >= 0 && onAir != m_player.PlaylistPosition();
    if (moved) {
        song.file = m_rowFile(onAir);
        song.title = m_player.PlaylistTitle(onAir);
    }
    if (song.file.isEmpty()) {
        song.file = m_player.CurrentFileName();
        song.title = m_player.CurrentTitle();
    }
    if (song.file.isEmpty())
        return air;
    // The entry's own length: the player's length of the song playing may already be the next
    // song's near the end (a daemon decoding ahead), or still the last song's just after a switch.
    const Long entryLength = onAir >= 0 ? m_player.PlaylistSongLength(onAir) : 0;
    song.lengthSure = entryLength > 0;
    song.length = song.lengthSure ? entryLength : m_player.SongLength();
    song.positionMs = m_player.Position();
    song.paused = state == player::Paused;
    // At a song's border the reads may describe two songs: then this look tells nothing.
    if (m_player.OnAirPosition() != onAir || (!moved && m_player.CurrentFileName() != song.file))
        return std::nullopt;
    air.song = song;
    return air;
}

bool OnAirTracker::sameSong(const Sighting &now) const
{
    if (!m_last || now.file != m_last->file)
        return false;
    return now.positionMs + RestartMs >= m_last->positionMs || m_begun.msecsTo(m_log->now()) < SettleMs;
}

asrun::EndReason OnAirTracker::endReason(const Air &now)
{
    if (now.playerLost)
        return asrun::EndReason::PlayerLost;
    if (m_expected && m_expectedAiring == m_airing)
        return *std::exchange(m_expected, std::nullopt);
    return asrun::EndReason::Finished;
}

void OnAirTracker::observe(const Air &now)
{
    if (m_last && !(now.song && sameSong(*now.song))) {
        m_log->end(endReason(now));
        m_last.reset();
    }
    if (m_expected && m_expectedAt.msecsTo(m_log->now()) > ExpectMs)
        m_expected.reset();
    if (!now.song)
        return;
    if (!m_last) {
        begin(*now.song);
        return;
    }
    // Title and length may come after the song began.
    Sighting &last = *m_last;
    if (!now.song->title.isEmpty())
        last.title = now.song->title;
    // Without the entry's length, the player's is taken once the song has settled.
    if (now.song->lengthSure || (!last.lengthSure && !last.lengthSettled && now.song->length > 0)) {
        last.length = now.song->length;
        last.lengthSure = now.song->lengthSure;
        last.lengthSettled = m_begun.msecsTo(m_log->now()) >= SettleMs;
    }
    last.positionMs = now.song->positionMs;
    last.paused = now.song->paused;
    m_log->update({QFile::encodeName(last.file), last.title, int(last.length)});
    m_log->setPaused(last.paused);
    m_log->seen();
}

void OnAirTracker::begin(const Sighting &song)
{
    m_last = song;
    ++m_airing;
    m_begun = m_log->now();
    m_log->begin({QFile::encodeName(song.file), song.title, int(std::max<Long>(0, song.length))});
    m_log->setPaused(song.paused);
}

} // namespace app
