#include "broadcast/Broadcast.h"

#include "player/PlayableFile.h"

#include <QFileInfo>
#include <algorithm>

namespace broadcast {

Broadcast::Broadcast(player::Player &player, QObject *parent) : QObject(parent), m_player(player)
{
    connect(&player, &player::Player::EntryBegan, this, &Broadcast::entryBegan);
    connect(&player, &player::Player::EntryLeft, this, &Broadcast::entryLeft);
    connect(&player, &player::Player::PlaylistInfoChange, this,
            [this](const QList<EntryId> &ids) { infoLearned(ids, true); });
    // A player that checks the file after the call returned (the daemon's) refuses it here.
    connect(&player, &player::Player::Failure, this, [this] { markRefused(m_asked); });
}

int Broadcast::rowOf(EntryId id) const { return id ? m_rowOf.value(id) : 0; }

void Broadcast::reindex()
{
    m_rowOf.clear();
    m_rowOf.reserve(qsizetype(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rowOf.insert(m_rows[i].id, int(i + 1));
}

// The entry that took the place of one that left the rows: the first entry after it in the
// old rows that is still there; 0 when none is.
EntryId Broadcast::successor(const std::vector<Row> &old, EntryId gone) const
{
    auto at = std::find_if(old.begin(), old.end(), [gone](const Row &r) { return r.id == gone; });
    if (at == old.end())
        return 0;
    for (++at; at != old.end(); ++at)
        if (rowOf(at->id))
            return at->id;
    return 0;
}

void Broadcast::setRows(std::vector<Row> rows)
{
    const QHash<EntryId, int> before = follow(std::move(rows));
    m_player.ClearPlaylist();
    for (const Row &row : m_rows)
        m_player.AppendEntry(row.id, row.path);
    learnNewRows(before);
}

void Broadcast::followRows(std::vector<Row> rows) { follow(std::move(rows)); }

QHash<EntryId, int> Broadcast::follow(std::vector<Row> rows)
{
    const std::vector<Row> old = std::exchange(m_rows, std::move(rows));
    QHash<EntryId, int> before = std::exchange(m_rowOf, {});
    reindex();
    m_skipped.removeIf([this](EntryId id) { return !rowOf(id); }); // the mark went with its row
    // What follows the song on air and where "Play" goes on are entries: when theirs leave
    // the rows, the entries that took their places stand in.
    if (m_onAir && !rowOf(m_onAir)) {
        if (before.contains(m_onAir))
            m_onAirNext = successor(old, m_onAir);
        else if (m_onAirNext && !rowOf(m_onAirNext))
            m_onAirNext = successor(old, m_onAirNext);
    }
    if (m_resume && *m_resume && !rowOf(*m_resume)) {
        m_resume = successor(old, *m_resume);
        m_resumeAt = true;
    }
    emit changed();
    return before;
}

// Rows new to the list ask the player what it knows of them: what it knows already is
// shown at once, the rest follows with PlaylistInfoChange.
void Broadcast::learnNewRows(const QHash<EntryId, int> &before)
{
    QList<EntryId> fresh;
    for (const Row &row : m_rows)
        if (!row.known && !before.contains(row.id))
            fresh << row.id;
    if (!fresh.isEmpty())
        infoLearned(fresh, false);
}

std::vector<Broadcast::Row> Broadcast::playerRows() const
{
    std::vector<Row> rows;
    const Long n = m_player.PlaylistLength();
    rows.reserve(size_t(std::max<Long>(0, n)));
    for (Long p = 0; p < n; ++p) {
        const EntryId id = m_player.PlaylistEntry(p);
        if (const int row = rowOf(id)) {
            rows.push_back(m_rows[size_t(row - 1)]);
            continue;
        }
        const player::EntryInfo info = m_player.entryInfo(id);
        // A length not known yet counts as a row added from a path does, until it is learned.
        rows.push_back({id, info.path, info.seconds < 0 ? 1 : info.seconds, info.seconds >= 0, info.title});
    }
    return rows;
}

std::vector<Broadcast::Row> Broadcast::followPlayer()
{
    follow(playerRows());
    return m_rows;
}

std::vector<Broadcast::Row> Broadcast::takeOver()
{
    m_rows.clear();
    m_rowOf.clear();
    std::vector<Row> rows = playerRows();
    m_rows = rows;
    reindex();
    m_onAir = m_player.OnAirEntry();
    m_onAirNext = 0;
    if (m_onAir) {
        m_resume = m_onAir;
        m_resumeAt = false;
    }
    emit changed();
    return rows;
}

void Broadcast::startQueue()
{
    m_stopArmed = false;
    m_player.setPlaylistPosition(0);
    playAsked(0, [this] { m_player.StartPlayback(); });
    m_queue = Queue::Playing;
}

// The call that plays the row's entry; a refusal of its file marks the row, a refusal for any
// other cause (the player lost or not answering) marks nothing.
void Broadcast::playAsked(int index, const std::function<void()> &call)
{
    m_asked = index >= 0 && index < int(m_rows.size()) ? m_rows[size_t(index)].id : 0;
    try {
        call();
    } catch (const player::PlayerError &) {
        markRefused(m_asked);
        throw;
    }
}

// The player says why it refused the entry's file until the entry airs: the command's own
// failure names the file, so the mark comes without a word.
void Broadcast::markRefused(EntryId id)
{
    if (!rowOf(id) || m_skipped.contains(id) || id == m_player.OnAirEntry() || m_player.entryInfo(id).problem.isEmpty())
        return;
    m_skipped.insert(id);
    emit refused(id);
}

void Broadcast::stop()
{
    m_stopArmed = false;
    m_player.StopPlayback();
    m_queue = Queue::Stopped;
}

QString Broadcast::queueStatus() const
{
    switch (m_queue) {
    case Queue::Playing:
        return m_player.IsRunning() ? QStringLiteral("Playing queue.")
                                    : QStringLiteral("Player lost: the queue is not playing.");
    case Queue::Stopped:
        return QStringLiteral("Stopped queue.");
    case Queue::NotQueued:
        break;
    }
    return QStringLiteral("Not queued.");
}

int Broadcast::finishAndStop()
{
    // The player's word, not the last event: a song may have begun since.
    EntryId at = m_player.OnAirEntry();
    if (!at)
        at = m_player.StartEntry(); // stopped: the song a start would play
    m_finishing = true;
    if (at && !rowOf(at)) {
        // Its row is gone: "Play" starts the row that took its place.
        m_resume = at == m_onAir ? m_onAirNext : 0;
        m_resumeAt = true;
    } else {
        m_resume = at;
        m_resumeAt = !at;
    }
    m_player.SendCommand(player::StopAfterCurrentCommand);
    m_stopArmed = m_player.OnAirEntry() != 0;
    emit changed();
    return rowOf(at);
}

int Broadcast::resumeRow() const
{
    if (!m_resume)
        return 0;
    const int end = int(m_rows.size()) + 1;
    const int row = rowOf(*m_resume);
    if (!row)
        return end;
    return m_resumeAt ? row : row + 1;
}

Broadcast::PlayResult Broadcast::play()
{
    const int row = m_resume ? resumeRow() : 2;
    // Past the end the player would keep its position and play a song that has aired.
    if (m_resume && row > int(m_rows.size()))
        return PlayResult::NoNextSong;
    m_finishing = false;
    emit changed();
    if (row <= int(m_rows.size()) && m_rows[size_t(row - 1)].id == m_player.OnAirEntry())
        return PlayResult::AlreadyOnAir;
    m_stopArmed = false;
    m_player.setPlaylistPosition(row - 1);
    playAsked(row - 1, [this] { m_player.SendCommand(player::PlayCommand); });
    return PlayResult::Started;
}

bool Broadcast::playRow(int row)
{
    // Position -1 would restart the song on air.
    if (row < 1 || row > int(m_rows.size()))
        return false;
    m_stopArmed = false;
    m_player.setPlaylistPosition(row - 1);
    playAsked(row - 1, [this] { m_player.StartPlayback(); });
    return true;
}

BroadcastClock::State Broadcast::clockState(const QDateTime &now, Long songSeconds, Long positionMs) const
{
    BroadcastClock::State state;
    state.now = now;
    state.onAir = m_player.PlayState() != player::Stopped;
    state.stopsAfterSong = state.onAir && m_stopArmed;
    if (state.onAir) {
        state.songSeconds = songSeconds;
        state.positionMs = positionMs;
        const EntryId id = m_player.OnAirEntry();
        if (const int row = rowOf(id))
            state.nextRow = row;
        else if (id && id == m_onAir)
            state.nextRow = m_onAirNext ? rowOf(m_onAirNext) - 1 : int(m_rows.size());
        else
            state.nextRow = int(m_player.PlaylistPosition());
    }
    state.rows.reserve(m_rows.size());
    for (const Row &row : m_rows)
        state.rows.push_back({row.seconds, row.known});
    return state;
}

Broadcast::Memory Broadcast::memory() const
{
    return {m_onAir, m_onAirNext, m_resume, m_resumeAt, m_finishing, m_stopArmed};
}

void Broadcast::restore(std::vector<Row> rows, const Memory &memory)
{
    m_onAir = 0;
    m_onAirNext = 0;
    m_resume = memory.resume;
    m_resumeAt = memory.resumeAt;
    m_finishing = memory.finishing;
    m_stopArmed = false;
    setRows(std::move(rows));
}

bool Broadcast::resumeRow(int row, const Memory &memory, Long positionMs)
{
    if (row < 1 || row > int(m_rows.size()))
        return false;
    // finishAndStop moves the memory: it stays as it was kept.
    const std::optional<EntryId> resume = m_resume;
    const bool resumeAt = m_resumeAt, finishing = m_finishing;
    m_stopArmed = false;
    m_player.setPlaylistPosition(row - 1);
    m_player.StartPlaybackAt(positionMs);
    if (memory.stopArmed)
        finishAndStop();
    m_resume = resume;
    m_resumeAt = resumeAt;
    m_finishing = finishing;
    emit changed();
    return true;
}

void Broadcast::entryBegan(EntryId id)
{
    m_onAir = id;
    m_onAirNext = 0;
    if (m_skipped.remove(id))
        emit skipCleared(id);
    if (m_finishing) {
        m_resume = id;
        m_resumeAt = false;
    }
    emit changed();
    emit began(rowOf(id));
}

void Broadcast::entryLeft(EntryId id, player::LeftBecause why)
{
    m_stopArmed = false; // the player has stopped, or something else took the air
    if (id == m_onAir)
        m_onAir = 0;
    emit changed();
    const int row = rowOf(id);
    if (why != player::LeftBecause::Unplayable || !row)
        return;
    m_skipped.insert(id);
    QString reason = m_player.entryInfo(id).problem;
    if (reason.isEmpty())
        reason = QStringLiteral("the player could not play it");
    const QString name = player::PlayableFile::shown(QFileInfo(m_rows[size_t(row - 1)].path).fileName());
    emit skipped(id, QStringLiteral("\u201c%1\u201d was skipped: %2").arg(name, reason));
}

void Broadcast::infoLearned(const QList<EntryId> &ids, bool announced)
{
    QList<EntryId> known;
    for (const EntryId id : ids) {
        const int row = rowOf(id);
        if (!row)
            continue;
        const player::EntryInfo info = m_player.entryInfo(id);
        if (!announced && info.seconds < 0)
            continue; // its tags are still being read
        Row &r = m_rows[size_t(row - 1)];
        r.title = info.title;
        if (info.seconds >= 0) {
            r.seconds = info.seconds;
            r.known = true;
        }
        known << id;
    }
    if (!known.isEmpty())
        emit learned(known);
}

} // namespace broadcast
