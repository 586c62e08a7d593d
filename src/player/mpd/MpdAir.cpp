#include "player/mpd/MpdAir.h"

#include "player/FileNameTitle.h"
#include "ui/Numeric.h"

#include <algorithm>

namespace player {

namespace {

// A file the daemon refused, or one without a length, counts 0.
Long seconds(const MpdQueue::Entry &e)
{
    if (!e.tagged)
        return e.id < 0 ? 0 : -1;
    if (e.durationMs == 0)
        return 0;
    return std::max<Long>(1, ui::roundHalfEven(e.durationMs / 1000.0)); // 0 would read as no song
}

} // namespace

MpdAir::MpdAir(Tell notice) : m_notice(std::move(notice)) {}

bool MpdAir::take(const MpdStatus &status)
{
    m_status = status;
    m_statusAt = MpdSnapshot::now();
    noticeModes(); // every answer may tell a mode another client changed
    const std::pair<int, int> song{status.songId, status.songPos};
    bool moved = false;
    if (!m_reportedSong) {
        m_reportedSong = song;
    } else if (*m_reportedSong != song) {
        moved = m_reportedSong->first != song.first;
        m_reportedSong = song;
        ++m_songChanges;
    }
    return moved;
}

// Modes another client set are the station's choice and stay on; each breaks something the
// operator counts on, so it is told each time it is turned on.
void MpdAir::noticeModes()
{
    const std::array<std::pair<bool, const char *>, 3> modes{{
        {m_status.consume, "The daemon's consume mode is on: each song leaves the list when it has played."},
        {m_status.random, "The daemon's random mode is on: songs play out of the list's order."},
        {m_status.repeat, "The daemon's repeat mode is on: the list starts again after its last song."},
    }};
    for (size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].first && !m_modes[i])
            m_notice(QString::fromLatin1(modes[i].second));
        m_modes[i] = modes[i].first;
    }
}

// The entry the daemon airs, playing or paused; not the next one, where a finish-and-stop
// left it paused before stopping it.
EntryId MpdAir::airingKey(const MpdQueue &queue, std::optional<int> finishingSong) const
{
    if (m_status.state == Stopped || (finishingSong && m_status.state == Paused && m_status.songId != *finishingSong))
        return 0;
    const int index = queue.indexOfSong(m_status.songId, m_status.songPos);
    return index < 0 ? 0 : queue.at(index).key;
}

void MpdAir::follow(const MpdQueue &queue, std::optional<int> finishingSong)
{
    const EntryId now = airingKey(queue, finishingSong);
    if (now == m_airKey && !(m_replaying && now))
        return;
    if (m_airKey)
        m_airEvents.push_back({m_airKey, false, m_cause.value_or(LeftBecause::Finished)});
    m_airKey = now;
    if (now)
        m_airEvents.push_back({now, true});
    m_replaying = false;
}

void MpdAir::expect(LeftBecause cause, bool replay)
{
    m_cause = cause;
    m_replaying = replay;
}

void MpdAir::expectNothing()
{
    m_cause.reset();
    m_replaying = false;
}

void MpdAir::told(const std::vector<MpdQueue::Wanted> &rows)
{
    m_told.clear();
    m_told.reserve(rows.size());
    for (const MpdQueue::Wanted &w : rows)
        m_told.push_back(w.key);
}

void MpdAir::lost()
{
    if (m_airKey)
        m_airEvents.push_back({m_airKey, false, LeftBecause::PlayerLost});
    m_airKey = 0;
    m_knownInfo.clear(); // found again, every entry is told anew
    m_status = MpdStatus{};
}

void MpdAir::describeEvents(MpdSnapshot &s)
{
    s.songChanges = m_songChanges;
    s.airEvents = std::exchange(m_airEvents, {});
}

void MpdAir::describe(MpdSnapshot &s, const MpdQueue &queue, bool rowsChanged, bool editPending, Places places)
{
    if (rowsChanged) {
        m_rows.clear();
        m_rows.reserve(queue.rowCount());
        for (int index = 0; index < queue.size(); ++index)
            if (index != queue.ghost())
                m_rows.push_back(rowAt(queue, index));
        noteLearned(queue, s.learned);
        // Rows other than the console's own list: another writer's edits, or the daemon's refusal.
        if (!editPending && !std::equal(m_told.begin(), m_told.end(), m_rows.begin(), m_rows.end(),
                                        [](EntryId told, const MpdSnapshot::Row &r) { return told == r.id; })) {
            s.listChanged = true;
            m_told.clear();
            for (const MpdSnapshot::Row &r : m_rows)
                m_told.push_back(r.id);
        }
    }
    s.onAirEntry = m_airKey;
    s.state = m_status.state;
    s.rows = m_rows;
    const int onAir = m_status.onAirIndex(queue);
    s.current = places.current < 0 ? -1 : queue.rowOf(places.current);
    s.start = places.start < 0 || places.start >= queue.size() ? -1 : queue.rowOf(places.start);
    s.onAir = onAir < 0 || onAir == queue.ghost() ? -1 : queue.rowOf(onAir);
    s.currentSong = rowAt(queue, places.current);
    // The song Position times: the one on air, else the one StartPlayback would play.
    s.timedSong = rowAt(queue, onAir >= 0 ? onAir : places.start);
    if (onAir >= 0 && m_status.totalSeconds > 0)
        s.timedSong.seconds = Long(m_status.totalSeconds);
    s.elapsedMs = m_status.state == Stopped ? 0 : m_status.elapsedMs;
    s.measuredAt = m_statusAt;
}

MpdSnapshot::Row MpdAir::rowAt(const MpdQueue &queue, int index)
{
    if (index < 0 || index >= queue.size())
        return {QString(), QString(), 0, QString()};
    const MpdQueue::Entry &e = queue.at(index);
    if (e.shown.isNull()) // worded once: a long list is published after every call
        e.shown = entryTitle(e.artist, e.title, e.path);
    return {e.path, e.shown, seconds(e), e.refusal, e.key};
}

// The entries whose titles and lengths are known and were not in the snapshot before (a
// refused file counts 0 at once).
void MpdAir::noteLearned(const MpdQueue &queue, QList<EntryId> &learned)
{
    QSet<EntryId> known;
    known.reserve(queue.size());
    for (int index = 0; index < queue.size(); ++index) {
        const MpdQueue::Entry &e = queue.at(index);
        if (seconds(e) < 0)
            continue;
        known.insert(e.key);
        if (!m_knownInfo.contains(e.key))
            learned.push_back(e.key);
    }
    m_knownInfo = std::move(known);
}

} // namespace player
