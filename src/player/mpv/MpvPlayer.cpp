#include "player/mpv/MpvPlayer.h"

#include "player/PlayableFile.h"
#include "player/PlaylistEdit.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mpv/client.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace player {

namespace {

// The peak of each block of what the engine outputs, read through the filter's label.
constexpr char LevelFilter[] =
    "@level:lavfi=[astats=metadata=1:reset=1:measure_perchannel=none:measure_overall=Peak_level]";
constexpr char LevelProperty[] = "af-metadata/level";

// An entry the engine skips at once: there is nothing in it to play.
constexpr char unplayableEntry[] = "memory://";

// The engine reads a name such as "av://..." as a device: it gets plain absolute file names
// only, and an unplayable entry otherwise: never another file, as a name that lost its bytes
// would be. Called for every entry added, so it asks the file system nothing but for such a
// name: a folder is caught when the engine opens it (LoadGuard).
QByteArray engineName(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')) || !PlayableFile::nameProblem(path).isEmpty())
        return unplayableEntry;
    return QFile::encodeName(path.startsWith(u'/') ? path : QFileInfo(path).absoluteFilePath());
}

Long toLongClamped(double value)
{
    if (!(value > 0))
        return 0;
    return Long(std::min<long long>(ui::roundHalfEven(value), std::numeric_limits<Long>::max()));
}

// On starting, the engine picks the first entry of a list it already holds: nothing may be
// appended before it has settled, idle.
bool waitUntilIdle(mpv_handle *mpv)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const mpv_event *event = mpv_wait_event(mpv, deadline.remainingTime() / 1000.0);
        if (event->event_id == MPV_EVENT_IDLE)
            return true;
        if (event->event_id == MPV_EVENT_SHUTDOWN)
            return false;
    }
    return false;
}

// The value under `key` in a map node; nullptr when there is none.
const mpv_node *field(const mpv_node &map, const char *key)
{
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (qstrcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    return nullptr;
}

// Why the engine passed over an entry, as the operator reads it. The engine opened a file
// it then found no sound in (an empty or cut file) as "no audio or video data played".
QString passedOver(int error)
{
    if (error == MPV_ERROR_NOTHING_TO_PLAY || error >= 0)
        return QStringLiteral("no audio could be decoded from it");
    return QString::fromUtf8(mpv_error_string(error));
}

} // namespace

MpvPlayer::MpvPlayer(QObject *parent, const QString &audioOutput) : Player(parent)
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &MpvPlayer::flush);
    start(audioOutput.isEmpty() ? qEnvironmentVariable("TARVIKA_MPV_AO") : audioOutput);
}

MpvPlayer::~MpvPlayer() { close(); }

void MpvPlayer::start(const QString &audioOutput)
{
    // The engine refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return;
    // No user configuration, terminal, video or key bindings; folders and playlist files
    // are never expanded, so the engine's list stays the one written to it.
    std::vector<std::pair<const char *, QByteArray>> options = {{"config", "no"},
                                                                {"terminal", "no"},
                                                                {"idle", "yes"},
                                                                {"vid", "no"},
                                                                {"demuxer", "lavf"},
                                                                {"keep-open", "no"},
                                                                {"input-default-bindings", "no"},
                                                                {"audio-display", "no"},
                                                                {"load-scripts", "no"},
                                                                {"resume-playback", "no"},
                                                                {"save-position-on-quit", "no"},
                                                                {"audio-client-name", "tarvika"}};
    // "pulse/<sink>" is a device of an output; "auto" lets the engine choose.
    if (!audioOutput.isEmpty())
        options.emplace_back(audioOutput.contains('/') || audioOutput == u"auto" ? "audio-device" : "ao",
                             audioOutput.toUtf8());
    bool ok = true;
    for (const auto &[name, value] : options)
        ok = ok && mpv_set_option_string(mpv, name, value.constData()) >= 0;
    // Built-in scripts, absent from some builds of the engine; and no search for subtitles, cover
    // art or audio beside each song, which reads its folder (thousands of files on a station's
    // disk) at every switch, while the listener hears silence.
    for (const char *name :
         {"osc", "ytdl", "load-stats-overlay", "load-osd-console", "load-auto-profiles", "autoload-files"})
        mpv_set_option_string(mpv, name, "no");
    // The output's level, measured after decoding; a build without the filter plays on unmeasured.
    mpv_set_option_string(mpv, "af", LevelFilter);
    m_gains.setFilters(LevelFilter);
    ok = ok && mpv_initialize(mpv) >= 0 && mpv_observe_property(mpv, 0, "eof-reached", MPV_FORMAT_FLAG) >= 0 &&
         waitUntilIdle(mpv) && m_loads.attach(mpv);
    if (!ok) {
        mpv_terminate_destroy(mpv);
        return;
    }
    m_mpv = mpv;
    mpv_set_wakeup_callback(m_mpv, &MpvPlayer::wakeUp, this);
}

void MpvPlayer::close()
{
    if (!m_mpv)
        return;
    startNextAt(0, 0);
    mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
    mpv_terminate_destroy(std::exchange(m_mpv, nullptr));
    m_loads.join();
    m_entries.clear();
    m_ghost = -1;
    m_ghostEntry = {};
    m_onGhost = false;
    m_rewrite.reset();
    m_rows.clear();
    m_problems.clear();
    m_leaving.clear();
    m_lastLeaving.reset();
    // The engine is gone with the song it aired: no event will tell.
    if (const Started lost = std::exchange(m_started, {}); lost.began)
        QMetaObject::invokeMethod(
            this, [this, id = lost.id] { emit EntryLeft(id, LeftBecause::PlayerLost); }, Qt::QueuedConnection);
    m_position = 0;
    m_switching = false;
    m_stopAfterSong = false;
    m_startupOption = 0;
    std::fill(std::begin(m_flags), std::end(m_flags), 0);
}

void MpvPlayer::wakeUp(void *self)
{
    // Runs on any of the engine's threads: it only posts to ours.
    auto *player = static_cast<MpvPlayer *>(self);
    if (!player->m_drainQueued.exchange(true))
        QMetaObject::invokeMethod(player, &MpvPlayer::drainEvents, Qt::QueuedConnection);
}

void MpvPlayer::tagsLearned(const QStringList &paths)
{
    QMutexLocker lock(&m_learnedMutex);
    m_learned << paths;
    if (!std::exchange(m_learnedQueued, true))
        QMetaObject::invokeMethod(this, &MpvPlayer::announceLearned, Qt::QueuedConnection);
}

void MpvPlayer::announceLearned()
{
    QStringList paths;
    {
        QMutexLocker lock(&m_learnedMutex);
        m_learnedQueued = false;
        paths = std::exchange(m_learned, {});
    }
    flush();
    // One look at each entry: a file in the list several times is announced for each of its entries.
    const QSet<QString> learned(paths.cbegin(), paths.cend());
    QList<EntryId> ids;
    for (const Entry &entry : std::as_const(m_entries))
        if (learned.contains(entry.path))
            ids << entry.id;
    if (m_ghost >= 0 && learned.contains(m_ghostEntry.path))
        ids << m_ghostEntry.id;
    if (!ids.isEmpty())
        emit PlaylistInfoChange(ids);
}

void MpvPlayer::drainEvents()
{
    m_drainQueued = false;
    drainStartEvents();
    bool loaded = false, atEnd = false, expanded = false, shutDown = false;
    std::vector<Report> reports;
    while (m_mpv && !shutDown) {
        const mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_START_FILE:
            fileStarted(static_cast<const mpv_event_start_file *>(event->data)->playlist_entry_id);
            break;
        case MPV_EVENT_FILE_LOADED:
            m_started.partWay = m_startSet && m_started.engineId == m_startAtEngineId;
            startLoaded(m_started.engineId);
            loaded = true;
            m_started.loaded = m_started.engineId != 0;
            m_switching = false; // the engine tells the new file's time from here on
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            fileBegan(reports);
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<const mpv_event_end_file *>(event->data);
            expanded |= end->reason == MPV_END_FILE_REASON_REDIRECT;
            startLoaded(end->playlist_entry_id);
            fileEnded(end->playlist_entry_id, end->reason, end->error, reports);
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: { // eof-reached, the one property observed
            const auto *property = static_cast<const mpv_event_property *>(event->data);
            atEnd |= property->format == MPV_FORMAT_FLAG && *static_cast<const int *>(property->data);
            break;
        }
        case MPV_EVENT_SHUTDOWN:
            shutDown = true;
            break;
        default:
            break;
        }
    }
    if (shutDown)
        close();
    if (m_mpv) {
        flush();
        if (expanded)
            resyncEngine();
        if (atEnd && m_stopAfterSong && flag("eof-reached"))
            stopNow();
        if (loaded)
            probeLikelyNext();
    }
    emitReports(reports);
    if (loaded && m_mpv)
        emit SongChange();
}

// The position follows the engine from the moment it takes up another entry, before that
// entry has loaded: a command given meanwhile works from the entry the engine is at.
void MpvPlayer::fileStarted(qint64 engineId)
{
    const Entry *entry = findEngineId(engineId);
    m_started = {engineId, entry ? entry->id : 0};
    if (entry && entry != &m_ghostEntry) {
        m_position = int(entry - m_entries.constData());
        m_onGhost = false;
    }
}

// An entry goes on air at the engine's first restart of playback after it started it: that is
// when its decoded audio begins to reach the output, later than the load (the file opened, its
// headers read) and nearest the first sample heard. Later restarts (seeks) change nothing.
void MpvPlayer::fileBegan(std::vector<Report> &reports)
{
    if (!m_started.id || m_started.began || m_loads.passedOver(m_started.engineId))
        return;
    m_started.began = true;
    m_problems.remove(m_started.id);
    reports.push_back({m_started.id, std::nullopt});
}

void MpvPlayer::fileEnded(qint64 engineId, int reason, int error, std::vector<Report> &reports)
{
    const bool current = engineId == m_started.engineId;
    const Started ended = current ? std::exchange(m_started, {}) : Started{engineId, 0};
    if (current && !ended.began)
        m_switching = false; // what it switched to never loaded
    LeftBecause why = reason == MPV_END_FILE_REASON_EOF    ? LeftBecause::Finished
                      : reason == MPV_END_FILE_REASON_STOP ? stopReason(engineId)
                      : reason == MPV_END_FILE_REASON_QUIT ? LeftBecause::PlayerLost
                                                           : LeftBecause::Unplayable;
    // Started past its end: a song that began and ended at once, with no sample left to air.
    if (ended.partWay && error == MPV_ERROR_NOTHING_TO_PLAY)
        why = LeftBecause::Finished;
    // A load our command cut short ends as an error too, which says nothing of the file.
    const bool cutShort = m_leaving.remove(engineId) && why == LeftBecause::Unplayable;
    // Opened as the empty sound in its place: it ends at its "end" with nothing aired.
    const bool guarded = m_loads.passedOver(engineId);
    m_loads.forget(engineId);
    if (guarded && why == LeftBecause::Finished)
        why = LeftBecause::Unplayable;
    if (!ended.id)
        return;
    if (!ended.began) {
        if (why == LeftBecause::Finished && ended.loaded)
            reports.push_back({ended.id, std::nullopt}); // so short it ended before playback restarted
        else if ((why == LeftBecause::Finished || why == LeftBecause::Unplayable) && !cutShort)
            why = LeftBecause::Unplayable; // it never loaded
        else
            return; // stopped before a sample of it aired
    }
    if (why == LeftBecause::Unplayable) {
        const Entry *entry = guarded ? findEngineId(engineId) : nullptr;
        const QString refused = entry ? refusalOf(entry->path) : QString();
        m_problems.insert(ended.id, refused.isEmpty() ? passedOver(error) : refused);
    }
    reports.push_back({ended.id, why});
}

void MpvPlayer::emitReports(const std::vector<Report> &reports)
{
    for (const Report &report : reports) {
        if (report.left)
            emit EntryLeft(report.id, *report.left);
        else
            emit EntryBegan(report.id);
    }
}

// Before a command of ours ends the entry on air: the engine only says that something stopped it.
void MpvPlayer::markLeaving(LeftBecause why)
{
    // A song held at its end (40157) has played to its end, whatever ends it now.
    if (flag("eof-reached"))
        why = LeftBecause::Finished;
    // Both the entry the events named and the one the engine plays: they differ when the engine
    // moved on and its events are still on their way. The first reason given stands.
    for (const qint64 engineId : {m_started.engineId, engineIdAt(int(integer("playlist-playing-pos", -1)))})
        if (engineId > 0 && !m_leaving.contains(engineId))
            m_leaving.insert(engineId, why);
    m_lastLeaving = why;
}

LeftBecause MpvPlayer::stopReason(qint64 engineId) const
{
    return m_leaving.value(engineId, m_lastLeaving.value_or(LeftBecause::Stopped));
}

void MpvPlayer::flush()
{
    m_flushTimer.stop();
    if (m_mpv)
        dropStaleGhost();
    if (!m_rewrite)
        return;
    const Entries wanted = std::move(*m_rewrite);
    m_rewrite.reset();
    m_rows.clear();
    if (m_mpv) {
        rewrite(wanted);
        probeLikelyNext();
    }
    // What is said of an entry lasts while the player holds it.
    m_problems.removeIf([this](const auto &problem) {
        return rowOf(problem.key()) < 0 && !(m_ghost >= 0 && m_ghostEntry.id == problem.key());
    });
}

void MpvPlayer::rewrite(const Entries &wanted)
{
    if (integer("playlist-count", -1) != m_entries.size() + (m_ghost >= 0 ? 1 : 0))
        resyncEngine();
    const Entries from = engineList();
    const QList<quint64> fromKeys = keysOf(from);
    const int onAir = currentEntry();
    // The song on air plays on even when its entry has left the list: it stays as the ghost,
    // before the entry that took its place, so the engine goes on with that one.
    Entries target = wanted;
    QList<quint64> targetKeys = keysOf(wanted);
    int ghost = -1;
    if (onAir >= 0 && onAir < from.size()) {
        const PlaylistEdit probe = PlaylistEdit::plan(fromKeys, targetKeys, onAir);
        if (probe.replacesOnAir()) {
            ghost = probe.mapIndex(onAir);
            target.insert(ghost, from[onAir]);
            targetKeys.insert(ghost, fromKeys[onAir]);
        }
    }
    const PlaylistEdit edit = PlaylistEdit::plan(fromKeys, targetKeys, onAir);
    // What the edit keeps stays where it maps to, known to the engine as before.
    for (int i = 0; i < from.size(); ++i)
        if (const int kept = edit.mapIndex(i); kept < target.size() && targetKeys[kept] == fromKeys[i])
            target[kept].engineId = from[i].engineId;
    // The tags of new entries are read while the engine takes them, not after.
    QStringList added;
    for (const PlaylistEdit::Step &step : edit.steps())
        if (step.kind == PlaylistEdit::Kind::Append)
            added << target[step.index].path;
    m_tags.prefetch(added);
    const bool applied = apply(edit, target);

    // Into an empty list, the position stays on the first entry.
    const int position = from.isEmpty() ? 0 : edit.mapIndex(m_onGhost ? m_ghost : engineIndex(m_position));
    m_ghost = ghost;
    m_ghostEntry = ghost >= 0 ? target.takeAt(ghost) : Entry();
    m_entries = std::move(target);
    m_onGhost = ghost >= 0 && position == ghost;
    // After the ghost, the position may name the end: nothing took its place.
    m_position = m_onGhost ? ghost : validPosition(positionOf(position));
    if (!applied)
        resyncEngine();
}

MpvPlayer::Entries MpvPlayer::engineList() const
{
    Entries list = m_entries;
    if (m_ghost >= 0)
        list.insert(m_ghost, m_ghostEntry);
    return list;
}

int MpvPlayer::engineIndex(int position) const { return m_ghost >= 0 && position >= m_ghost ? position + 1 : position; }

int MpvPlayer::positionOf(int engineIndex) const
{
    return m_ghost >= 0 && engineIndex > m_ghost ? engineIndex - 1 : engineIndex;
}

EntryId MpvPlayer::entryAt(int engineIndex) const
{
    if (engineIndex >= 0 && engineIndex == m_ghost)
        return m_ghostEntry.id;
    const int position = positionOf(engineIndex);
    return position >= 0 && position < m_entries.size() ? m_entries[position].id : 0;
}

// Asked once per event of the engine: a look through the list costs nothing then.
const MpvPlayer::Entry *MpvPlayer::findEngineId(qint64 engineId) const
{
    if (engineId <= 0)
        return nullptr;
    if (m_ghost >= 0 && m_ghostEntry.engineId == engineId)
        return &m_ghostEntry;
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [engineId](const Entry &entry) { return entry.engineId == engineId; });
    return found == m_entries.cend() ? nullptr : &*found;
}

int MpvPlayer::rowOf(EntryId id)
{
    if (m_rows.isEmpty() && !m_entries.isEmpty()) {
        m_rows.reserve(m_entries.size());
        for (int row = 0; row < m_entries.size(); ++row)
            m_rows.insert(m_entries[row].id, row);
    }
    return m_rows.value(id, -1);
}

// Once the engine has left the ghost (the next song, a stop), nothing may play it again.
void MpvPlayer::dropStaleGhost()
{
    if (m_ghost < 0 || (onAir() && currentEntry() == m_ghost))
        return;
    const int ghost = std::exchange(m_ghost, -1);
    m_ghostEntry = {};
    m_onGhost = false; // m_position names the entry after it already
    command({"playlist-remove", QByteArray::number(ghost)});
}

// Carries the edit out on the engine; each entry appended learns its identity in the engine.
bool MpvPlayer::apply(const PlaylistEdit &edit, Entries &target)
{
    using Kind = PlaylistEdit::Kind;
    bool ok = true;
    for (const PlaylistEdit::Step &step : edit.steps()) {
        switch (step.kind) {
        case Kind::ClearOthers:
            ok &= command({"playlist-clear"});
            break;
        case Kind::Remove:
            ok &= command({"playlist-remove", QByteArray::number(step.index)});
            break;
        case Kind::Append:
            target[step.index].engineId = appendToEngine(engineName(target[step.index].path));
            ok &= target[step.index].engineId > 0;
            break;
        case Kind::Move:
            ok &= command({"playlist-move", QByteArray::number(step.index), QByteArray::number(step.to)});
            break;
        }
    }
    return ok;
}

qint64 MpvPlayer::appendToEngine(const QByteArray &name)
{
    const char *argv[] = {"loadfile", name.constData(), "append", nullptr};
    mpv_node result;
    if (mpv_command_ret(m_mpv, argv, &result) < 0)
        return 0;
    const mpv_node *id = field(result, "playlist_entry_id");
    const qint64 engineId = id && id->format == MPV_FORMAT_INT64 ? id->u.int64 : 0;
    mpv_free_node_contents(&result);
    return engineId;
}

void MpvPlayer::resyncEngine()
{
    // The engine's list drifted from ours (it expanded a file that has become a folder, or
    // refused a step): edit it back, sparing the entry on air.
    Entries wanted = engineList();
    QList<quint64> held;
    for (const EngineEntry &entry : readEngineList())
        held << quint64(entry.id);
    QList<quint64> wantedKeys;
    wantedKeys.reserve(wanted.size());
    for (const Entry &entry : std::as_const(wanted))
        wantedKeys << quint64(entry.engineId);
    apply(PlaylistEdit::plan(held, wantedKeys, currentEntry()), wanted);
    if (m_ghost >= 0)
        m_ghostEntry = wanted.takeAt(m_ghost);
    m_entries = std::move(wanted);
}

QList<MpvPlayer::EngineEntry> MpvPlayer::readEngineList()
{
    QList<EngineEntry> entries;
    mpv_node list;
    if (mpv_get_property(m_mpv, "playlist", MPV_FORMAT_NODE, &list) < 0)
        return entries;
    if (list.format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < list.u.list->num; ++i) {
            EngineEntry entry;
            if (const mpv_node *id = field(list.u.list->values[i], "id"); id && id->format == MPV_FORMAT_INT64)
                entry.id = id->u.int64;
            if (const mpv_node *name = field(list.u.list->values[i], "filename");
                name && name->format == MPV_FORMAT_STRING)
                entry.file = QString::fromUtf8(name->u.string);
            entries << entry;
        }
    }
    mpv_free_node_contents(&list);
    return entries;
}

QList<quint64> MpvPlayer::keysOf(const Entries &entries)
{
    QList<quint64> keys;
    keys.reserve(entries.size());
    for (const Entry &entry : entries)
        keys << entry.id;
    return keys;
}

qint64 MpvPlayer::engineIdAt(int engineIndex)
{
    return engineIndex < 0 ? 0 : integer(("playlist/" + QByteArray::number(engineIndex) + "/id").constData(), 0);
}

QStringList MpvPlayer::engineFiles()
{
    flush();
    QStringList files;
    if (m_mpv)
        for (const EngineEntry &entry : readEngineList())
            files << entry.file;
    return files;
}

int MpvPlayer::engineOnAir()
{
    flush();
    return m_mpv ? currentEntry() : -1;
}

void MpvPlayer::setGain(const QString &path, double db) { m_gains.setGain(engineName(path), db); }

int MpvPlayer::currentEntry() { return int(integer("playlist-current-pos", -1)); }

bool MpvPlayer::onAir() { return m_mpv && !flag("idle-active") && currentEntry() >= 0; }

int MpvPlayer::validPosition(int index) const
{
    return m_entries.isEmpty() ? 0 : std::clamp(index, 0, int(m_entries.size()) - 1);
}

// Asked before a switch: the engine lets go of the song on air before it finds out that it
// cannot play the next one, and then goes on to another.
QString MpvPlayer::refusal(int position) { return refusalOf(m_entries[position].path); }

QString MpvPlayer::refusalOf(const QString &path)
{
    if (QString why = PlayableFile::problem(path); !why.isEmpty())
        return why;
    const QString problem = m_probe.problem(engineName(path));
    return problem.isEmpty() ? QString()
                             : QStringLiteral("%1: the player cannot play this file (%2).").arg(path, problem);
}

// When the list reaches an entry by itself, only what is known at once: the engine waits.
bool MpvPlayer::refusedAtLoad(const QByteArray &file)
{
    struct stat info;
    return file == unplayableEntry || ::stat(file.constData(), &info) != 0 || S_ISDIR(info.st_mode) ||
           !m_probe.knownProblem(file).isEmpty();
}

// Start, Play and Next then find their file probed: the entry StartPlayback plays, and the
// neighbours of the song on air (from the ghost, next is the entry that took its place).
void MpvPlayer::probeLikelyNext()
{
    QList<int> positions{m_position};
    if (onAir()) {
        const int entry = currentEntry();
        for (const int target : {entry + 1, entry - 1})
            if (target >= 0 && target != m_ghost)
                positions << positionOf(target);
    }
    QList<QByteArray> files;
    for (const int position : std::as_const(positions))
        if (position >= 0 && position < m_entries.size() && PlayableFile::problem(m_entries[position].path).isEmpty())
            files << engineName(m_entries[position].path);
    m_probe.prefetch(files);
}

void MpvPlayer::playEntry(int position, Long fromMs)
{
    if (const QString why = refusal(position); !why.isEmpty()) {
        m_problems.insert(m_entries[position].id, why);
        // The song on air plays on, and stays the entry the program reads as current.
        if (onAir()) {
            const int entry = currentEntry();
            m_onGhost = entry == m_ghost;
            m_position = m_onGhost ? m_ghost : validPosition(positionOf(entry));
        }
        throw PlayerError(why.toStdString());
    }
    switchTo(engineIndex(position), fromMs);
    // Only after the switch: a song held at its end would go on to the next entry once released,
    // and the song that is leaving would be heard again for a moment.
    disarmStopAfterSong();
    setEngineProperty("pause", "no");
    m_position = position;
    m_onGhost = false;
}

// Our command puts another entry on air: the one on air is skipped.
void MpvPlayer::switchTo(int engineIndex, Long fromMs)
{
    if (onAir())
        markLeaving(LeftBecause::Skipped);
    startNextAt(fromMs > 0 ? engineIdAt(engineIndex) : 0, fromMs);
    command({"playlist-play-index", QByteArray::number(engineIndex)});
    m_switching = true;
}

// The start is set for the load of that entry alone, as the engine opens it, before a sample of it
// reaches the output: its start option set for the engine would hold for the next file too when
// this one ends at once, and a loadfile's own options stay with the entry for every later start.
void MpvPlayer::startNextAt(qint64 engineId, Long fromMs)
{
    if (m_startClient)
        mpv_destroy(std::exchange(m_startClient, nullptr)); // its hold on a load, if any, goes with it
    m_startAtEngineId = engineId;
    m_startAtMs = fromMs;
    m_startSet = false;
    if (!engineId)
        return;
    m_startClient = mpv_create_client(m_mpv, "start-at");
    if (!m_startClient)
        return;
    mpv_set_wakeup_callback(m_startClient, &MpvPlayer::wakeUp, this);
    mpv_hook_add(m_startClient, 0, "on_load", 0);
}

void MpvPlayer::drainStartEvents()
{
    while (m_startClient) {
        const mpv_event *event = mpv_wait_event(m_startClient, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id != MPV_EVENT_HOOK)
            continue;
        const quint64 hook = static_cast<const mpv_event_hook *>(event->data)->id;
        const bool ours = engineIdAt(int(integer("playlist-playing-pos", -1))) == m_startAtEngineId;
        if (ours) {
            const QByteArray seconds = QByteArray::number(m_startAtMs / 1000.0, 'f', 3);
            m_startSet = mpv_set_property_string(m_startClient, "file-local-options/start", seconds.constData()) >= 0;
        }
        mpv_hook_continue(m_startClient, hook);
        if (ours)
            mpv_destroy(std::exchange(m_startClient, nullptr));
    }
}

// The entry started part-way has loaded, or ended before it could: no load is held for it any more.
void MpvPlayer::startLoaded(qint64 engineId)
{
    if (engineId && engineId == m_startAtEngineId)
        startNextAt(0, 0);
}

void MpvPlayer::stopAfterSong()
{
    flush();
    if (!onAir())
        return;
    m_stopAfterSong = true;
    // The engine then holds at the end of the song instead of going on. Without gapless audio it
    // reaches that end only once its output has played the last sample: with it, the end comes
    // while the output still holds a few hundred milliseconds of the song, and the hold cuts them.
    setEngineProperty("gapless-audio", "no");
    setEngineProperty("keep-open", "always");
    if (flag("eof-reached"))
        stopNow();
}

void MpvPlayer::stopNow()
{
    // Plain "stop" would empty the playlist. The stop comes first: a song held at its end
    // goes on to the next entry as soon as it is no longer held.
    if (onAir())
        markLeaving(LeftBecause::Stopped);
    command({"stop", "keep-playlist"});
    startNextAt(0, 0);
    m_switching = false;
    disarmStopAfterSong();
}

void MpvPlayer::disarmStopAfterSong()
{
    if (!m_stopAfterSong)
        return;
    m_stopAfterSong = false;
    setEngineProperty("keep-open", "no");
    setEngineProperty("gapless-audio", "weak");
}

bool MpvPlayer::command(std::initializer_list<QByteArray> args)
{
    std::vector<const char *> argv;
    argv.reserve(args.size() + 1);
    for (const QByteArray &arg : args)
        argv.push_back(arg.constData());
    argv.push_back(nullptr);
    return mpv_command(m_mpv, argv.data()) >= 0;
}

void MpvPlayer::setEngineProperty(const char *name, const char *value) { mpv_set_property_string(m_mpv, name, value); }

bool MpvPlayer::flag(const char *name)
{
    int value = 0;
    return mpv_get_property(m_mpv, name, MPV_FORMAT_FLAG, &value) >= 0 && value;
}

qint64 MpvPlayer::integer(const char *name, qint64 fallback)
{
    int64_t value = 0;
    return mpv_get_property(m_mpv, name, MPV_FORMAT_INT64, &value) >= 0 ? value : fallback;
}

double MpvPlayer::number(const char *name)
{
    double value = 0;
    return mpv_get_property(m_mpv, name, MPV_FORMAT_DOUBLE, &value) >= 0 ? value : 0;
}

// --- the operations ---

void MpvPlayer::SendCommand(Long command)
{
    switch (command) {
    case PlayCommand:
        StartPlayback();
        break;
    case StopAfterCurrentCommand:
        stopAfterSong();
        break;
    case CloseCommand:
        close();
        break;
    default:
        break;
    }
}

Long MpvPlayer::IsRunning() { return m_mpv ? 1 : 0; }

void MpvPlayer::ClearPlaylist()
{
    if (!m_mpv)
        return;
    m_rewrite.emplace();
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void MpvPlayer::AppendEntry(EntryId id, const QString &path)
{
    if (!m_mpv)
        return;
    if (!m_rewrite) {
        m_rewrite = m_entries;
        if (!m_flushTimer.isActive())
            m_flushTimer.start();
    }
    m_rewrite->append({id, path});
}

void MpvPlayer::StartPlayback() { StartPlaybackAt(0); }

void MpvPlayer::StartPlaybackAt(Long ms)
{
    flush();
    if (m_mpv && m_position < m_entries.size())
        playEntry(m_position, ms);
}

Long MpvPlayer::PlayState()
{
    flush();
    if (!m_mpv || flag("idle-active"))
        return Stopped;
    return flag("pause") ? Paused : Playing;
}

Long MpvPlayer::Position()
{
    flush();
    if (!m_mpv || m_switching || flag("idle-active"))
        return 0;
    return toLongClamped(number("time-pos") * 1000);
}

Long MpvPlayer::SongLength()
{
    flush();
    if (!m_mpv || m_switching || flag("idle-active"))
        return 0;
    const double seconds = number("duration");
    return seconds > 0 ? std::max<Long>(1, toLongClamped(seconds)) : 0;
}

Long MpvPlayer::PlaylistSongLength(Long position)
{
    flush();
    return position >= 0 && position < m_entries.size() ? m_tags.seconds(m_entries[position].path) : 0;
}

Long MpvPlayer::PlaylistPosition()
{
    flush();
    return m_position;
}

void MpvPlayer::setPlaylistPosition(Long position)
{
    flush();
    if (position >= 0 && position < m_entries.size()) {
        m_position = position;
        m_onGhost = false;
    }
}

QString MpvPlayer::PlaylistTitle(Long position)
{
    flush();
    return position >= 0 && position < m_entries.size() ? m_tags.title(m_entries[position].path) : QString();
}

QString MpvPlayer::CurrentFileName()
{
    flush();
    if (m_onGhost)
        return m_ghostEntry.path;
    return m_position < m_entries.size() ? m_entries[m_position].path : QString();
}

QString MpvPlayer::CurrentTitle()
{
    const QString path = CurrentFileName();
    return path.isEmpty() ? QString() : m_tags.title(path);
}

Long MpvPlayer::PlaylistLength()
{
    flush();
    return Long(m_entries.size());
}

void MpvPlayer::StopPlayback()
{
    flush();
    if (m_mpv)
        stopNow();
}

void MpvPlayer::PausePlayback()
{
    flush();
    if (onAir())
        command({"cycle", "pause"});
}

void MpvPlayer::NextTrack() { step(1); }

void MpvPlayer::PreviousTrack() { step(-1); }

void MpvPlayer::step(int delta)
{
    flush();
    if (!m_mpv || m_entries.isEmpty())
        return;
    if (!onAir()) {
        m_position = validPosition(m_position + delta);
        return;
    }
    // In the engine's list: from the ghost, next is the entry that took its place. Entries the
    // engine cannot play are passed over, as the daemon passes over files it refused.
    const int count = int(m_entries.size()) + (m_ghost >= 0 ? 1 : 0);
    int target = currentEntry() + delta;
    QList<std::pair<EntryId, QString>> passed;
    for (; target >= 0 && target < count && target != m_ghost; target += delta) {
        const int position = positionOf(target);
        const QString why = refusal(position);
        if (why.isEmpty())
            break;
        passed.append({m_entries[position].id, why});
    }
    if (target < 0 || target >= count)
        return;
    switchTo(target);
    m_position = positionOf(target);
    m_onGhost = false;
    // Told like an entry the engine itself passed over, once the command has returned.
    for (const auto &[id, why] : std::as_const(passed)) {
        m_problems.insert(id, why);
        QMetaObject::invokeMethod(
            this, [this, id] { emit EntryLeft(id, LeftBecause::Unplayable); }, Qt::QueuedConnection);
    }
}

Long MpvPlayer::StartupOption() { return m_startupOption; }

void MpvPlayer::setStartupOption(Long value)
{
    if (m_mpv)
        m_startupOption = value;
}

Long MpvPlayer::FlagA() { return m_flags[0]; }

void MpvPlayer::setFlagA(Long value)
{
    if (m_mpv)
        m_flags[0] = value;
}

Long MpvPlayer::FlagB() { return m_flags[1]; }

void MpvPlayer::setFlagB(Long value)
{
    if (m_mpv)
        m_flags[1] = value;
}

Long MpvPlayer::FlagC() { return m_flags[2]; }

void MpvPlayer::setFlagC(Long value)
{
    if (m_mpv)
        m_flags[2] = value;
}

Long MpvPlayer::FlagD() { return m_flags[3]; }

void MpvPlayer::setFlagD(Long value)
{
    if (m_mpv)
        m_flags[3] = value;
}

EntryId MpvPlayer::PlaylistEntry(Long position)
{
    flush();
    return position >= 0 && position < m_entries.size() ? m_entries[position].id : 0;
}

EntryId MpvPlayer::OnAirEntry()
{
    flush();
    return onAir() ? entryAt(currentEntry()) : 0;
}

EntryId MpvPlayer::StartEntry()
{
    flush();
    return m_mpv ? PlaylistEntry(m_position) : 0;
}

double MpvPlayer::OutputLevelDb()
{
    const double unknown = std::nan("");
    if (!m_mpv)
        return unknown;
    mpv_node stats;
    if (mpv_get_property(m_mpv, LevelProperty, MPV_FORMAT_NODE, &stats) < 0)
        return unknown;
    double level = unknown;
    if (stats.format == MPV_FORMAT_NODE_MAP)
        for (int i = 0; i < stats.u.list->num; ++i)
            if (std::strcmp(stats.u.list->keys[i], "lavfi.astats.Overall.Peak_level") == 0 &&
                stats.u.list->values[i].format == MPV_FORMAT_STRING)
                level = std::strtod(stats.u.list->values[i].u.string, nullptr); // "-inf" for digital silence
    mpv_free_node_contents(&stats);
    return level;
}

EntryInfo MpvPlayer::entryInfo(EntryId id)
{
    flush();
    const Entry *entry = nullptr;
    if (id && m_ghost >= 0 && m_ghostEntry.id == id)
        entry = &m_ghostEntry;
    else if (const int row = id ? rowOf(id) : -1; row >= 0)
        entry = &m_entries[row];
    if (!entry)
        return {};
    return {entry->path, m_tags.title(entry->path), m_tags.seconds(entry->path), m_problems.value(id)};
}

} // namespace player
