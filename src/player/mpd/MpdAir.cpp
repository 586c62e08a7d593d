#include "player/mpd/MpdAir.h"

#include "player/FileNameTitle.h"
#include "player/PlayableFile.h"
#include "ui/Numeric.h"

#include <QFileInfo>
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

// Whether the daemon's error names the entry: by the name it was given, else by the file's name
// (the daemon names a file of its music folder relative to it).
bool names(const QString &error, const MpdQueue::Entry &e, bool byFileName)
{
    if (byFileName)
        return !e.path.isEmpty() && error.contains(QFileInfo(e.path).fileName());
    return (!e.path.isEmpty() && error.contains(e.path)) || (!e.uri.isEmpty() && error.contains(e.uri));
}

// Why an entry passed over without a word of the daemon's did not air.
QString passedOverProblem(const QString &path)
{
    if (QFileInfo(path).isAbsolute())
        if (QString local = PlayableFile::problem(path); !local.isEmpty())
            return local;
    return QStringLiteral("the Music Player Daemon passed over it: no audio could be decoded from it");
}

} // namespace

MpdAir::MpdAir(Tell notice) : m_notice(std::move(notice)) {}

bool MpdAir::take(const MpdStatus &status)
{
    m_status = status;
    m_statusAt = MpdSnapshot::now();
    if (std::exchange(m_connecting, false)) { // an error from before is no news: it goes unsaid
        m_errorTaken = status.error;
        m_errorToClear = !status.error.isEmpty();
    }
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
    const int failed = newError(queue);
    if (m_airKey)
        m_airIndex = queue.indexOfKey(m_airKey, m_airIndex);
    if (now == m_airKey && !(m_replaying && now)) {
        if (failed >= 0 && failed == m_airIndex) { // it leaves as it could not be played
            m_airFailed = true;
            m_problems.insert(m_airKey, m_status.error);
            m_problemsChanged = true;
        } else if (failed >= 0 && !m_lastPassed.contains(queue.at(failed).key)) {
            passedOver(queue, failed, m_status.error);
        } else if (failed >= 0) { // told already: the daemon's words are better than ours
            m_problems.insert(queue.at(failed).key, m_status.error);
            m_problemsChanged = true;
        }
        if (now) {
            m_passOver.heard(m_status);
            if (m_status.elapsedMs > 0)
                aired(now);
        }
        return;
    }
    m_lastPassed.clear();
    int from = -1;
    qint64 since = 0;
    if (m_airKey)
        leave(queue, failed, from, since);
    if (m_cause && m_target >= 0) {
        from = m_target;
        since = m_commandAt;
    }
    const int nowIndex = now ? m_status.onAirIndex(queue) : -1;
    if (from >= 0 && !m_status.random) {
        // The songs the daemon went past, up to the one on air or, stopped, the one it failed on.
        const int to = now ? nowIndex : std::max(failed + 1, from);
        std::vector<int> passed =
            MpdPassOver::unplayedBetween(queue, from, to, since, MpdPassOver::startOf(m_status, m_statusAt));
        if (failed >= from && failed < to && std::find(passed.begin(), passed.end(), failed) == passed.end())
            passed.push_back(failed);
        std::sort(passed.begin(), passed.end());
        for (const int index : passed)
            passedOver(queue, index, index == failed ? m_status.error : QString());
    } else if (failed >= 0 && failed != m_airIndex) {
        passedOver(queue, failed, m_status.error);
    }
    m_airKey = now;
    m_airIndex = nowIndex;
    m_airFailed = false;
    if (now) {
        m_airEvents.push_back({now, true});
        const MpdQueue::Entry &e = queue.at(nowIndex);
        m_passOver.began(m_status, e.tagged ? e.durationMs : 0, m_statusAt);
        if (m_status.elapsedMs > 0)
            aired(now);
    }
    m_replaying = false;
}

// The entry on air leaves: for the command's cause, or on its own, played or passed over. When
// it went on by itself to the queue's next song, from and since say where and when the daemon
// went on, so that what it went past is told.
void MpdAir::leave(const MpdQueue &queue, int failed, int &from, qint64 &since)
{
    LeftBecause why = m_cause.value_or(LeftBecause::Finished);
    if (!m_cause) {
        const bool unplayed =
            m_airFailed || (failed >= 0 && failed == m_airIndex) || m_passOver.leftUnplayed(m_status, m_statusAt);
        if (unplayed) {
            why = LeftBecause::Unplayable;
            if (failed >= 0 && failed == m_airIndex)
                m_problems.insert(m_airKey, m_status.error);
            else if (!m_airFailed)
                m_problems.insert(m_airKey, passedOverProblem(m_airIndex >= 0 ? queue.at(m_airIndex).path : QString()));
            m_problemsChanged = true;
            m_lastPassed.insert(m_airKey);
        }
        if (m_airIndex >= 0 && (unplayed || m_passOver.playedThrough(m_status, m_statusAt))) {
            from = m_airIndex + 1;
            since = m_passOver.endOfPlay(unplayed);
        }
    }
    if (why == LeftBecause::Finished)
        aired(m_airKey);
    m_airEvents.push_back({m_airKey, false, why});
}

// The daemon went past the entry without a sample of it aired.
void MpdAir::passedOver(const MpdQueue &queue, int index, const QString &problem)
{
    const MpdQueue::Entry &e = queue.at(index);
    m_problems.insert(e.key, problem.isEmpty() ? passedOverProblem(e.path) : problem);
    m_problemsChanged = true;
    m_lastPassed.insert(e.key);
    m_airEvents.push_back({e.key, false, LeftBecause::Unplayable});
}

void MpdAir::aired(EntryId entry)
{
    if (m_problems.remove(entry))
        m_problemsChanged = true;
}

void MpdAir::refused(EntryId entry, const QString &problem)
{
    m_problems.insert(entry, problem);
    m_problemsChanged = true;
}

// The queue's index of the entry a new error of the daemon's names; -1 when there is none. The
// daemon goes on in the queue's order: the entries from the one on air (or the command's) on
// are looked at first.
int MpdAir::newError(const MpdQueue &queue)
{
    if (m_status.error.isEmpty() || m_status.error == m_errorTaken) {
        m_errorTaken = m_status.error;
        return -1;
    }
    m_errorTaken = m_status.error;
    m_errorToClear = true;
    const int count = queue.size();
    const int first = std::max(m_airKey ? queue.indexOfKey(m_airKey, m_airIndex) : m_target, 0);
    for (const bool byFileName : {false, true}) {
        for (int k = 0; k < count; ++k) {
            const int index = (first + k) % count;
            if (queue.at(index).id >= 0 && names(m_status.error, queue.at(index), byFileName))
                return index;
        }
    }
    return -1;
}

void MpdAir::expect(LeftBecause cause, bool replay, int target)
{
    m_cause = cause;
    m_replaying = replay;
    m_target = target;
    m_commandAt = MpdSnapshot::now();
    m_lastPassed.clear(); // what it meets is told anew
}

void MpdAir::expectNothing()
{
    m_cause.reset();
    m_replaying = false;
    m_target = -1;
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
    m_airIndex = -1;
    m_airFailed = false;
    m_connecting = true;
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
    if (rowsChanged)
        forgetProblemsOfGone(queue);
    if (rowsChanged || std::exchange(m_problemsChanged, false)) {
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

MpdSnapshot::Row MpdAir::rowAt(const MpdQueue &queue, int index) const
{
    if (index < 0 || index >= queue.size())
        return {QString(), QString(), 0, QString(), 0, QString()};
    const MpdQueue::Entry &e = queue.at(index);
    if (e.shown.isNull()) // worded once: a long list is published after every call
        e.shown = entryTitle(e.artist, e.title, e.path);
    return {e.path, e.shown, seconds(e), e.refusal, e.key, e.refusal.isEmpty() ? m_problems.value(e.key) : e.refusal};
}

// What is said of an entry lasts while the queue holds it.
void MpdAir::forgetProblemsOfGone(const MpdQueue &queue)
{
    if (m_problems.isEmpty())
        return;
    QSet<EntryId> held;
    for (int index = 0; index < queue.size(); ++index)
        held.insert(queue.at(index).key);
    m_problems.removeIf([&held](const auto &problem) { return !held.contains(problem.key()); });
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
