#include "player/mpd/MpdSession.h"

#include "player/FileNameTitle.h"
#include "player/PlayableFile.h"
#include "player/mpd/MpdConnection.h"
#include "player/mpd/MpdIndexing.h"
#include "player/mpd/QueueMerge.h"
#include "ui/Numeric.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <mpd/client.h>
#include <poll.h>

namespace player {

// The two connections, opened together when reconnecting.
struct MpdLinks {
    std::unique_ptr<MpdConnection> command;
    std::unique_ptr<MpdConnection> idle;
    QString denied; // the daemon's text, when it refused this client
};

namespace {

constexpr unsigned kPerAddMs = 2; // a file outside the database is read by the daemon
constexpr int kRetryMs = 1000;
constexpr unsigned kTagChunk = 1000;
constexpr unsigned kResyncChunk = 2048;
constexpr qsizetype kListLimit = 1024 * 1024; // half the daemon's default max_command_list_size
constexpr int kMaxPathBytes = 3000;           // libmpdclient builds each command line in 4 KiB
constexpr int kRefusalsShown = 5;
constexpr auto kIdleMask = mpd_idle(MPD_IDLE_QUEUE | MPD_IDLE_PLAYER | MPD_IDLE_OPTIONS);

std::shared_ptr<MpdLinks> openLinks(unsigned timeoutMs)
{
    auto links = std::make_shared<MpdLinks>();
    try {
        links->command = std::make_unique<MpdConnection>(timeoutMs);
        links->idle = std::make_unique<MpdConnection>(timeoutMs);
    } catch (const std::exception &e) {
        if (dynamic_cast<const MpdDenied *>(&e))
            links->denied = QString::fromUtf8(e.what());
        links->command.reset();
        links->idle.reset();
    }
    return links;
}

bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// A path that cannot travel as one argument of one command line is refused
// here: a line break would end the command and start another.
QString pathProblem(const QString &path, const QByteArray &utf8)
{
    if (path.contains('\n') || path.contains('\r') || path.contains(QChar(0)))
        return QStringLiteral("The path contains a line break or a null character: %1").arg(path.simplified());
    if (utf8.size() > kMaxPathBytes)
        return QStringLiteral("The path is too long: %1").arg(path.left(80) + "...");
    return {};
}

QString summary(const QStringList &refusals)
{
    QStringList shown = refusals.mid(0, kRefusalsShown);
    if (refusals.size() > kRefusalsShown)
        shown << QStringLiteral("(and %1 more)").arg(refusals.size() - kRefusalsShown);
    return shown.join('\n');
}

std::function<bool(mpd_connection *)> sendSingle(int state)
{
    return [state](mpd_connection *c) { return mpd_send_single_state(c, mpd_single_state(state)); };
}

// The single mode a finish-and-stop gives back. A oneshot (another finish's, here or on
// another console) ends with the song on air: given back, it would stop a later song.
int singleToRestore(int single)
{
    return single == MPD_SINGLE_ONESHOT || single == MPD_SINGLE_UNKNOWN ? MPD_SINGLE_OFF : single;
}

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

MpdSession::MpdSession(unsigned timeoutMs, MpdMusicFolder musicFolder)
    : m_timeoutMs(timeoutMs), m_musicFolder(std::move(musicFolder)), m_retry(this), m_connecting(this),
      m_listLimit(kListLimit)
{
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &MpdSession::reconnect);
    connect(&m_connecting, &QFutureWatcherBase::finished, this, [this] {
        adopt(m_connecting.result());
        publish();
    });
}

MpdSession::~MpdSession() = default;

MpdSnapshot MpdSession::start()
{
    adopt(openLinks(m_timeoutMs));
    return snapshot();
}

// ---- the calls ----

// Carries out one call: the list written before it first, then the call, then what it left is
// published. A command that finds the daemon lost, or loses it, is reported: the operator must
// not take silence for a start. A daemon that only hung may still carry out what it had read.
void MpdSession::serve(quint64 call, bool isCommand, const std::function<void()> &work)
{
    QString failure;
    if (m_command) {
        try {
            pollIdle();
            flushQuietly();
            work();
            learnTimedTags();
        } catch (const MpdConnectionLost &) {
            lose();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (!m_command && !m_closed)
        failure = QStringLiteral("The Music Player Daemon did not answer in time: the command may not have been "
                                 "carried out. The window shows what the daemon does once it answers again.");
    m_served = std::max(m_served, call);
    publish(); // first: whoever hears of the failure reads the state it left
    if (isCommand && !failure.isEmpty())
        emit failed(failure);
}

// A file the daemon refused keeps its refusal, which the call that plays it reports: a
// list that went out on its own speaks through no other call.
void MpdSession::flushQuietly()
{
    try {
        flush();
    } catch (const PlayerError &) {
    }
}

void MpdSession::writeList(quint64 call, const std::vector<EntryId> &base, const std::vector<MpdQueue::Wanted> &mine)
{
    if (m_closed)
        return;
    // Lists not sent yet add up: the first one's base, the last one's entries.
    if (m_edit)
        m_edit->mine = mine;
    else
        m_edit = ListEdit{base, mine};
    m_told.clear();
    m_told.reserve(mine.size());
    for (const MpdQueue::Wanted &w : mine)
        m_told.push_back(w.key);
    serve(call, false, [] {});
}

void MpdSession::select(quint64 call, EntryId entry)
{
    serve(call, false, [this, entry] {
        m_selectedKey = entry; // 0: the daemon's song is the current entry again
        m_selectedIndex = entry ? m_queue.indexOfKey(entry, m_selectedIndex) : 0;
    });
}

void MpdSession::play(quint64 call, EntryId entry)
{
    serve(call, true, [this, entry] { playEntry(entry); });
}

void MpdSession::stop(quint64 call)
{
    serve(call, true, [this] {
        std::vector<Command> commands;
        if (const auto single = stopFinishing())
            commands.push_back(sendSingle(*single));
        commands.push_back(mpd_send_stop);
        m_cause = LeftBecause::Stopped;
        const auto done = qScopeGuard([this] { m_cause.reset(); });
        perform(commands);
    });
}

void MpdSession::pause(quint64 call)
{
    serve(call, true, [this] {
        if (m_status.state != Stopped) {
            const bool pause = m_status.state == Playing;
            perform({[pause](mpd_connection *c) { return mpd_send_pause(c, pause); }});
        }
    });
}

void MpdSession::step(quint64 call, int delta, EntryId from, bool onAir)
{
    serve(call, true, [this, delta, from, onAir] { moveBy(delta, from, onAir); });
}

void MpdSession::finish(quint64 call, EntryId onAir)
{
    serve(call, true, [this, onAir] { finishCurrent(onAir); });
}

// A command given for an entry that no longer stands where it did is not carried out on another.
void MpdSession::dropped(const QString &why) { emit noticed(why); }

void MpdSession::learnTags(const QList<EntryId> &keys)
{
    if (!m_command)
        return;
    const QSet<EntryId> asked(keys.begin(), keys.end());
    const auto unknown = [&](int index) {
        const MpdQueue::Entry &e = m_queue.at(index);
        return !e.tagged && e.id >= 0 && asked.contains(e.key);
    };
    bool any = m_edit.has_value(); // the list on its way may hold them
    for (int i = 0; i < m_queue.size() && !any; ++i)
        any = unknown(i);
    if (!any) // learned since they were asked for: the snapshot on its way tells it
        return;
    serve(m_served, false, [this, unknown] {
        for (int i = 0; i < m_queue.size(); ++i)
            if (unknown(i))
                ensureTags(i);
    });
}

// The song on air, or the one a start would play, is timed and logged by its tags at once.
void MpdSession::learnTimedTags()
{
    const int onAir = onAirIndex();
    ensureTags(onAir >= 0 ? onAir : startIndex());
    ensureTags(currentIndex());
}

void MpdSession::refresh()
{
    serve(m_served, false, [this] { refreshStatus(); });
}

void MpdSession::close()
{
    if (m_closed)
        return;
    if (m_command) {
        try {
            pollIdle();
            flush();
        } catch (const std::exception &) {
        }
    }
    m_closed = true;
    m_retry.stop();
    lose();
}

void MpdSession::publish() { emit published(snapshot()); }

MpdSnapshot MpdSession::snapshot()
{
    MpdSnapshot s;
    s.served = m_served;
    s.running = m_command != nullptr;
    s.songChanges = m_songChanges;
    s.roundTrips = m_roundTrips;
    s.airEvents = std::exchange(m_airEvents, {});
    if (!s.running)
        return s;
    if (m_rowsDirty) {
        m_rows.clear();
        m_rows.reserve(m_queue.rowCount());
        for (int index = 0; index < m_queue.size(); ++index)
            if (index != m_queue.ghost())
                m_rows.push_back(rowAt(index));
        noteLearned(s.learned);
        m_rowsDirty = false;
        // Rows other than the console's own list: another writer's edits, or the daemon's refusal.
        if (!m_edit && !std::equal(m_told.begin(), m_told.end(), m_rows.begin(), m_rows.end(),
                                   [](EntryId told, const MpdSnapshot::Row &r) { return told == r.id; })) {
            s.listChanged = true;
            m_told.clear();
            for (const MpdSnapshot::Row &r : m_rows)
                m_told.push_back(r.id);
        }
    }
    s.onAirEntry = m_airKey;
    s.localSocket = m_localSocket;
    s.denied = m_denied;
    s.state = m_status.state;
    s.rows = m_rows;
    const int current = currentIndex();
    const int start = startIndex();
    const int onAir = onAirIndex();
    s.current = current < 0 ? -1 : m_queue.rowOf(current);
    s.start = start < 0 || start >= m_queue.size() ? -1 : m_queue.rowOf(start);
    s.onAir = onAir < 0 || onAir == m_queue.ghost() ? -1 : m_queue.rowOf(onAir);
    s.currentSong = rowAt(current);
    // The song Position times: the one on air, else the one StartPlayback would play.
    s.timedSong = rowAt(onAir >= 0 ? onAir : start);
    if (onAir >= 0 && m_status.totalSeconds > 0)
        s.timedSong.seconds = Long(m_status.totalSeconds);
    s.elapsedMs = m_status.state == Stopped ? 0 : m_status.elapsedMs;
    s.measuredAt = m_statusAt;
    return s;
}

MpdSnapshot::Row MpdSession::rowAt(int index) const
{
    if (index < 0 || index >= m_queue.size())
        return {QString(), QString(), 0, QString()};
    const MpdQueue::Entry &e = m_queue.at(index);
    if (e.shown.isNull()) // worded once: a long list is published after every call
        e.shown = entryTitle(e.artist, e.title, e.path);
    return {e.path, e.shown, seconds(e), e.refusal, e.key};
}

// The entries whose titles and lengths are known and were not in the snapshot before (a
// refused file counts 0 at once).
void MpdSession::noteLearned(QList<EntryId> &learned)
{
    QSet<EntryId> known;
    known.reserve(m_queue.size());
    for (int index = 0; index < m_queue.size(); ++index) {
        const MpdQueue::Entry &e = m_queue.at(index);
        if (seconds(e) < 0)
            continue;
        known.insert(e.key);
        if (!m_knownInfo.contains(e.key))
            learned.push_back(e.key);
    }
    m_knownInfo = std::move(known);
}

// ---- connection life ----

void MpdSession::adopt(std::shared_ptr<MpdLinks> links)
{
    if (!links->denied.isEmpty() && !m_closed)
        tellRefusal(links->denied);
    if (m_closed || m_command || !links->command) {
        if (!m_closed && !m_command)
            m_retry.start();
        return;
    }
    m_command = std::move(links->command);
    m_idle = std::move(links->idle);
    m_localSocket = m_command->isLocal();
    try {
        // Idle first: whatever changes after the snapshot below is reported.
        m_idle->check(mpd_send_idle_mask(m_idle->get(), kIdleMask));
        m_idleNotifier = std::make_unique<QSocketNotifier>(m_idle->fd(), QSocketNotifier::Read);
        connect(m_idleNotifier.get(), &QSocketNotifier::activated, this, &MpdSession::idleReadable);
        m_denied = deniedCommand();
        if (m_localSocket) // before the queue is read: its names are relative to it
            m_musicFolder.learn(m_command->musicDirectory());
        resync();
        // A daemon that came back empty was restarted: it gets the list it had back, with
        // what was written meanwhile. Otherwise its queue stands, edited by what was written.
        if (m_queue.size() == 0 && (!m_beforeLoss.empty() || m_edit))
            m_edit = ListEdit{{}, m_edit ? m_edit->mine : m_beforeLoss};
        m_beforeLoss.clear();
        flushQuietly();
    } catch (const MpdRefusal &refusal) { // the daemon refuses this client what it needs
        lose();
        tellRefusal(QString::fromUtf8(refusal.what()));
        return;
    } catch (const std::exception &) { // lost again
        lose();
        return;
    }
    m_refusalTold.clear();
    m_retry.stop();
}

// Said once, not at every attempt to connect: the daemon answers the same until its settings change.
void MpdSession::tellRefusal(const QString &daemonText)
{
    if (daemonText == m_refusalTold)
        return;
    m_refusalTold = daemonText;
    emit failed(QStringLiteral("The Music Player Daemon refuses this program: %1").arg(daemonText));
}

void MpdSession::reconnect()
{
    if (m_closed || m_command || m_connecting.isRunning())
        return;
    const unsigned timeoutMs = m_timeoutMs;
    m_connecting.setFuture(QtConcurrent::run([timeoutMs] { return openLinks(timeoutMs); }));
}

void MpdSession::lose()
{
    if (m_airKey)
        m_airEvents.push_back({m_airKey, false, LeftBecause::PlayerLost});
    m_airKey = 0;
    if (m_command)
        m_beforeLoss = m_queue.rows();
    m_knownInfo.clear(); // found again, every entry is told anew
    m_idleNotifier.reset();
    m_idle.reset();
    m_command.reset();
    m_queue.clear();
    changed();
    m_selectedKey = 0;
    m_status = Status{};
    if (!m_closed)
        m_retry.start();
}

void MpdSession::idleReadable()
{
    if (!m_command)
        return;
    try {
        pollIdle();
        flush(); // a ghost the daemon has left goes
        learnTimedTags();
    } catch (const MpdConnectionLost &) {
        lose();
    } catch (const std::exception &) { // no caller to tell: the next call asks the daemon again
    }
    publish();
}

// ---- daemon state ----

// Reads the events the idle connection holds. First, the command connection
// is opened again if the daemon closed it: it does so after connection_timeout
// (60 s by default) without a command; only idling clients are spared.
void MpdSession::pollIdle()
{
    if (m_command && readable(m_command->fd()))
        m_command = std::make_unique<MpdConnection>(m_timeoutMs);
    while (m_idle && readable(m_idle->fd())) {
        const unsigned events = mpd_recv_idle(m_idle->get(), false);
        if (events == 0)
            m_idle->fail();
        m_idle->check(mpd_send_idle_mask(m_idle->get(), kIdleMask));
        refreshStatus();
    }
}

MpdSession::Status MpdSession::receiveStatus(bool last)
{
    mpd_connection *c = m_command->get();
    mpd_status *raw = mpd_recv_status(c);
    if (!raw)
        m_command->fail();
    const Status s = toStatus(raw);
    mpd_status_free(raw);
    m_command->check(last ? mpd_response_finish(c) : mpd_response_next(c));
    return s;
}

MpdSession::Status MpdSession::toStatus(const mpd_status *raw)
{
    Status s;
    switch (mpd_status_get_state(raw)) {
    case MPD_STATE_PLAY:
        s.state = Playing;
        break;
    case MPD_STATE_PAUSE:
        s.state = Paused;
        break;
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
    return s;
}

MpdSession::Status MpdSession::fetchStatus()
{
    ++m_roundTrips;
    m_command->check(mpd_send_status(m_command->get()));
    return receiveStatus();
}

// After an event, or for the time played: a changed queue is someone else's edit.
void MpdSession::refreshStatus()
{
    const Status s = fetchStatus();
    if (s.version != m_status.version || int(s.length) != m_queue.heldCount())
        resync();
    else
        applyStatus(s);
}

void MpdSession::applyStatus(const Status &status)
{
    m_status = status;
    m_statusAt = MpdSnapshot::now();
    noticeModes(); // every answer may tell a mode another client changed
    const std::pair<int, int> song{status.songId, status.songPos};
    if (!m_reportedSong) {
        m_reportedSong = song;
    } else if (*m_reportedSong != song) {
        if (m_reportedSong->first != song.first)
            m_selectedKey = 0; // the daemon moved on: its song is the current entry again
        m_reportedSong = song;
        ++m_songChanges;
    }
    followAir();
    dropStaleGhost();
    followFinishing();
}

// The entry the daemon airs, playing or paused; not the next one, where a finish-and-stop
// left it paused before stopping it.
EntryId MpdSession::airingKey() const
{
    if (m_status.state == Stopped ||
        (m_finishing && m_status.state == Paused && m_status.songId != m_finishing->songId))
        return 0;
    const int index = m_queue.indexOfSong(m_status.songId, m_status.songPos);
    return index < 0 ? 0 : m_queue.at(index).key;
}

// The daemon does not say who changed its song: a change outside our commands is its own.
void MpdSession::followAir()
{
    const EntryId now = airingKey();
    if (now == m_airKey && !(m_replaying && now))
        return;
    if (m_airKey)
        m_airEvents.push_back({m_airKey, false, m_cause.value_or(LeftBecause::Finished)});
    m_airKey = now;
    if (now)
        m_airEvents.push_back({now, true});
    m_replaying = false;
}

// Once the daemon has left the ghost (the next song, a stop), nothing may play it again:
// the next rewrite deletes it.
void MpdSession::dropStaleGhost()
{
    const int ghost = m_queue.ghost();
    if (ghost >= 0 && (m_status.state == Stopped || m_queue.at(ghost).id != m_status.songId))
        m_tidy = true;
}

// Modes another client set are the station's choice and stay on; each breaks something the
// operator counts on, so it is told each time it is turned on.
void MpdSession::noticeModes()
{
    const std::array<std::pair<bool, const char *>, 3> modes{{
        {m_status.consume, "The daemon's consume mode is on: each song leaves the list when it has played."},
        {m_status.random, "The daemon's random mode is on: songs play out of the list's order."},
        {m_status.repeat, "The daemon's repeat mode is on: the list starts again after its last song."},
    }};
    for (size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].first && !m_modes[i])
            emit noticed(QString::fromLatin1(modes[i].second));
        m_modes[i] = modes[i].first;
    }
}

// Finish-and-stop: single oneshot makes the daemon pause at the start of the
// next song; stop there and give single back its value.
void MpdSession::followFinishing()
{
    if (!m_finishing)
        return;
    if (m_status.state == Playing) {
        m_finishing->songId = m_status.songId; // next or previous: the new song is the one to finish
    } else if (m_status.state == Paused && m_status.songId != m_finishing->songId) {
        perform({mpd_send_stop, sendSingle(*stopFinishing())});
    } else if (m_status.state == Stopped) {
        const int single = *stopFinishing();
        if (m_status.single != single)
            perform({sendSingle(single)});
    }
}

std::optional<int> MpdSession::stopFinishing()
{
    if (!m_finishing)
        return std::nullopt;
    const int single = m_finishing->savedSingle;
    m_finishing.reset();
    return single;
}

// Sends the commands and a status request as one command list.
void MpdSession::perform(const std::vector<Command> &commands)
{
    mpd_connection *c = m_command->get();
    ++m_roundTrips;
    m_command->check(mpd_command_list_begin(c, true));
    for (const Command &command : commands)
        m_command->check(command(c));
    m_command->check(mpd_send_status(c) && mpd_command_list_end(c));
    for (size_t i = 0; i < commands.size(); ++i)
        m_command->check(mpd_response_next(c));
    applyStatus(receiveStatus());
}

// Reads the whole queue again. Paths as appended and selection survive by id;
// entries the daemon refused are forgotten.
void MpdSession::resync()
{
    mpd_connection *c = m_command->get();
    std::vector<MpdQueue::Entry> fresh;
    Status status;
    for (int attempt = 0;; ++attempt) {
        fresh.clear();
        bool consistent = true;
        try {
            // In pieces, within the daemon's output buffer; one status per piece tells a change apart.
            for (unsigned start = 0;; start += kResyncChunk) {
                ++m_roundTrips;
                m_command->check(mpd_command_list_begin(c, true) && mpd_send_status(c) &&
                                 mpd_send_list_queue_range_meta(c, start, start + kResyncChunk) &&
                                 mpd_command_list_end(c));
                const Status piece = receiveStatus(false);
                while (mpd_song *song = mpd_recv_song(c)) {
                    MpdQueue::Entry e;
                    e.id = int(mpd_song_get_id(song));
                    e.uri = QString::fromUtf8(mpd_song_get_uri(song));
                    e.path = m_musicFolder.toLocal(e.uri);
                    MpdQueue::setTags(e, song);
                    fresh.push_back(std::move(e));
                    mpd_song_free(song);
                }
                m_command->check(mpd_response_finish(c));
                if (start == 0)
                    status = piece;
                else if (piece.version != status.version)
                    consistent = false;
                if (!consistent || start + kResyncChunk >= piece.length)
                    break;
            }
        } catch (const MpdRefusal &) { // the queue shrank between two pieces
            consistent = false;
        }
        if (consistent || attempt >= 3)
            break;
    }
    m_queue.replace(std::move(fresh), [this](const QString &path) { return uriOf(path); });
    changed();
    applyStatus(status);
}

// A daemon that lets this client look but not act (its default_permissions, no password)
// is told to the operator when the first command is given.
QString MpdSession::deniedCommand()
{
    mpd_connection *c = m_command->get();
    ++m_roundTrips;
    m_command->check(mpd_send_disallowed_commands(c));
    QStringList denied;
    while (mpd_pair *pair = mpd_recv_command_pair(c)) {
        denied << QString::fromUtf8(pair->value);
        mpd_return_pair(c, pair);
    }
    m_command->check(mpd_response_finish(c));
    if (denied.contains(QLatin1String("status")))
        fetchStatus(); // refused: a client that cannot even look is told so in the daemon's words
    for (const char *needed : {"playid", "stop", "addid"})
        if (denied.contains(QLatin1String(needed)))
            return QStringLiteral("The Music Player Daemon gives this program no permission for \"%1\".").arg(needed);
    return {};
}

QString MpdSession::uriOf(const QString &path) const { return m_musicFolder.toDaemon(path, m_localSocket).uri; }

// ---- the rewrite ----

void MpdSession::flush()
{
    if ((!m_edit && !m_tidy) || !m_command)
        return;
    m_tidy = false;
    m_indexed.clear();
    QStringList refusals;
    for (int unknown = 0;;) {
        // Planned anew after each answer: the queue it starts from may have changed.
        const Applied applied = applyPlan(m_queue.plan(target(), onAirIndex()));
        if (applied.outcome == Outcome::Done)
            break;
        if (applied.outcome == Outcome::Indexed)
            continue; // each file once, so this ends
        refusals << applied.message;
        if (applied.outcome == Outcome::Full)
            break;
        if (applied.outcome == Outcome::Unknown) {
            if (++unknown > 2)
                break;
            resync();
        }
    }
    m_edit.reset(); // kept when the daemon is lost meanwhile: it is merged again when found
    if (!refusals.isEmpty())
        throw PlayerError(summary(refusals).toStdString());
}

// The rows the daemon is to hold: the console's edit merged with the queue as it stands.
std::vector<MpdQueue::Wanted> MpdSession::target() const
{
    std::vector<MpdQueue::Wanted> theirs = m_queue.rows();
    if (!m_edit)
        return theirs;
    std::vector<EntryId> theirKeys;
    theirKeys.reserve(theirs.size());
    for (const MpdQueue::Wanted &w : theirs)
        theirKeys.push_back(w.key);
    if (theirKeys == m_edit->base) // nobody else wrote meanwhile
        return m_edit->mine;
    QHash<EntryId, const MpdQueue::Wanted *> byKey;
    std::vector<EntryId> mine;
    for (const MpdQueue::Wanted &w : m_edit->mine) {
        byKey.insert(w.key, &w);
        mine.push_back(w.key);
    }
    for (const MpdQueue::Wanted &w : theirs)
        byKey.insert(w.key, &w);
    std::vector<MpdQueue::Wanted> rows;
    for (EntryId key : QueueMerge::merge(m_edit->base, mine, theirKeys))
        rows.push_back(*byKey.value(key));
    return rows;
}

// Sends the edits in as few command lists as the size limit allows, then
// rebuilds the queue from the plan. Stops at the first edit the daemon refuses:
// a refused file becomes an entry the daemon does not hold.
MpdSession::Applied MpdSession::applyPlan(const MpdQueue::Rewrite &rewrite)
{
    const std::vector<QueueEdit> &edits = rewrite.plan.edits;
    if (edits.empty()) { // nothing to send; entries refused before may be dropped
        m_queue.rebuild(rewrite, {}, -1, false, false, {});
        changed();
        return {};
    }
    mpd_connection *c = m_command->get();
    // Deletes and moves name the daemon's songs, not positions: another writer may have moved
    // them since, and a position would then hit another song, perhaps the one on air.
    std::vector<int> heldIds;
    heldIds.reserve(size_t(m_queue.heldCount()));
    for (int i = 0; i < m_queue.size(); ++i)
        if (m_queue.at(i).id >= 0)
            heldIds.push_back(m_queue.at(i).id);
    std::vector<int> ids(edits.size(), -1);
    int failed = -1;
    int failedCode = 0;
    QString message;
    std::optional<Status> last;

    for (size_t done = 0; done < edits.size() && failed < 0;) {
        size_t end = done;
        qsizetype bytes = 0;
        unsigned adds = 0;
        std::vector<size_t> editOf; // for each command sent: its edit
        QString localRefusal;
        ++m_roundTrips;
        m_command->check(mpd_command_list_begin(c, true));
        for (; end < edits.size(); ++end) {
            const QueueEdit &e = edits[end];
            QByteArray utf8;
            if (e.kind == QueueEdit::Add) {
                const QString &path = rewrite.target[e.wanted].path;
                const MpdMusicFolder::Name name = m_musicFolder.toDaemon(path, m_localSocket);
                utf8 = name.uri.toUtf8();
                localRefusal = name.refusal.isEmpty() ? pathProblem(path, utf8) : name.refusal;
                if (!localRefusal.isEmpty())
                    break;
            }
            const qsizetype size = utf8.size() + 32 * (e.kind == QueueEdit::Delete ? e.to - e.from : 1);
            if (end > done && bytes + size > m_listLimit)
                break;
            bytes += size;
            switch (e.kind) {
            case QueueEdit::Delete: // from the end: the positions before are the queue's as known
                for (int position = e.to - 1; position >= e.from; --position) {
                    m_command->check(mpd_send_delete_id(c, unsigned(heldIds[size_t(position)])));
                    editOf.push_back(end);
                }
                break;
            case QueueEdit::Move:
                if (e.item >= 0)
                    m_command->check(mpd_send_move_id(c, unsigned(m_queue.at(e.item).id), unsigned(e.to)));
                else // the entries just added at the end, into their places
                    m_command->check(
                        mpd_send_move_range(c, unsigned(e.from), unsigned(e.from + e.count), unsigned(e.to)));
                editOf.push_back(end);
                break;
            case QueueEdit::Add:
                ++adds;
                m_command->check(mpd_send_add_id_to(c, utf8.constData(), unsigned(e.to)));
                editOf.push_back(end);
                break;
            }
        }
        m_command->check(mpd_send_status(c) && mpd_command_list_end(c));
        // The daemon answers a list as a whole, after reading every file it adds.
        m_command->setTimeout(m_timeoutMs + adds * kPerAddMs);
        try {
            for (const size_t k : editOf) {
                if (edits[k].kind == QueueEdit::Add) {
                    ids[k] = mpd_recv_song_id(c);
                    if (ids[k] < 0)
                        m_command->fail();
                }
                m_command->check(mpd_response_next(c));
            }
            last = receiveStatus();
            if (!localRefusal.isEmpty()) {
                failed = int(end);
                failedCode = MPD_SERVER_ERROR_ARG;
                message = localRefusal;
            }
        } catch (const MpdRefusal &refusal) {
            failed = int(editOf[std::min(size_t(refusal.index), editOf.size() - 1)]);
            failedCode = refusal.code;
            message = QString::fromStdString(refusal.what());
        }
        m_command->setTimeout(m_timeoutMs);
        done = end;
    }

    if (failed >= 0 && edits[failed].kind != QueueEdit::Add)
        return {Outcome::Unknown, message}; // the queue is not what it was thought to be

    const bool full = failed >= 0 && failedCode == MPD_SERVER_ERROR_PLAYLIST_MAX;
    const QString refusedPath = failed >= 0 ? rewrite.target[edits[failed].wanted].path : QString();
    const bool indexed =
        failedCode == MPD_SERVER_ERROR_NO_EXIST && indexNewFile(m_musicFolder.toDaemon(refusedPath, m_localSocket).uri);
    // A file this machine can look at is refused in the words the embedded engine would use.
    if (failed >= 0 && !full && !indexed && QFileInfo(refusedPath).isAbsolute())
        if (const QString local = PlayableFile::problem(refusedPath); !local.isEmpty())
            message = local;
    m_queue.rebuild(rewrite, ids, failed, full, indexed, message);
    changed();

    // The version these edits leave is ours: later events about it change nothing.
    const Status s = failed < 0 && last ? *last : fetchStatus();
    if (int(s.length) != m_queue.heldCount())
        resync(); // someone else edited the queue meanwhile
    else
        applyStatus(s);

    if (failed < 0)
        return {};
    if (indexed)
        return {Outcome::Indexed, {}};
    return {full ? Outcome::Full : Outcome::Refused, full ? message : refusalText(refusedPath, message)};
}

bool MpdSession::indexNewFile(const QString &path)
{
    if (m_indexed.contains(path))
        return false;
    m_indexed.insert(path);
    return MpdIndexing::index(*m_command, path, m_timeoutMs);
}

// Titles and lengths of entries added here are read when first asked for, a
// thousand at a time: the rewrite itself stays one round trip.
void MpdSession::ensureTags(int index)
{
    if (index < 0 || index >= m_queue.size() || m_queue.at(index).id < 0 || m_queue.at(index).tagged)
        return;
    mpd_connection *c = m_command->get();
    const unsigned first = unsigned(m_queue.daemonPosition(index));
    ++m_roundTrips;
    m_command->check(mpd_send_list_queue_range_meta(c, first, first + kTagChunk));
    bool matches = true;
    int i = index;
    while (mpd_song *song = mpd_recv_song(c)) {
        while (i < m_queue.size() && m_queue.at(i).id < 0)
            ++i;
        if (i < m_queue.size() && m_queue.at(i).id == int(mpd_song_get_id(song)))
            m_queue.setTags(i++, song);
        else
            matches = false;
        mpd_song_free(song);
    }
    m_command->check(mpd_response_finish(c));
    changed();
    if (!matches)
        resync();
    else
        shareTags(index, i);
}

// Every copy of a file learned has the same title and length: the window shows them all at once.
void MpdSession::shareTags(int first, int end)
{
    QHash<QString, int> learned;
    for (int i = first; i < end; ++i)
        if (m_queue.at(i).tagged)
            learned.insert(m_queue.at(i).path, i);
    for (int i = 0; i < m_queue.size(); ++i) {
        const MpdQueue::Entry &e = m_queue.at(i);
        if (e.tagged || e.id < 0)
            continue;
        if (const auto it = learned.constFind(e.path); it != learned.cend())
            m_queue.copyTags(i, m_queue.at(*it));
    }
}

// ---- positions ----

// The entry PlaylistPosition names: the one written last, else the daemon's current song.
int MpdSession::currentIndex()
{
    if (m_selectedKey) {
        const int index = m_queue.indexOfKey(m_selectedKey, m_selectedIndex);
        if (index >= 0)
            return m_selectedIndex = index;
        m_selectedKey = 0;
    }
    return m_queue.indexOfSong(m_status.songId, m_status.songPos);
}

// The entry StartPlayback plays: the current one, or after the ghost the entry that took its place.
int MpdSession::startIndex()
{
    const int index = currentIndex();
    return index >= 0 && index == m_queue.ghost() ? index + 1 : index;
}

int MpdSession::onAirIndex() const
{
    return m_status.state == Stopped ? -1 : m_queue.indexOfSong(m_status.songId, m_status.songPos);
}

// ---- transport ----

// The file is looked at here, not on the window's thread: a share that hangs holds only this one.
void MpdSession::refuseUnreadableFile(int index)
{
    if (!QFileInfo(m_queue.at(index).path).isAbsolute()) // the daemon's name, a stream
        return;
    const QString problem = PlayableFile::problem(m_queue.at(index).path);
    if (problem.isEmpty())
        return;
    if (m_status.state != Stopped)
        m_selectedKey = 0; // the song on air plays on, and stays the current entry
    throw PlayerError(problem.toStdString());
}

void MpdSession::playEntry(EntryId entry)
{
    if (!entry)
        return;
    const int index = m_queue.indexOfKey(entry, m_selectedIndex);
    if (index < 0) {
        dropped(QStringLiteral("The song to play was removed from the list by another client meanwhile: "
                               "nothing was started."));
        return;
    }
    refuseUnreadableFile(index);
    const MpdQueue::Entry &e = m_queue.at(index);
    if (e.id < 0) {
        // The song on air plays on, and stays the entry the program reads as current.
        if (m_status.state != Stopped)
            m_selectedKey = 0;
        throw PlayerError(e.refusal.toStdString());
    }
    const int id = e.id;
    m_selectedKey = 0;
    std::vector<Command> commands;
    if (const auto single = stopFinishing())
        commands.push_back(sendSingle(*single));
    commands.push_back([id](mpd_connection *c) { return mpd_send_play_id(c, unsigned(id)); });
    m_cause = LeftBecause::Skipped;
    m_replaying = true; // the daemon plays it from the start, even the song on air
    const auto done = qScopeGuard([this] {
        m_cause.reset();
        m_replaying = false;
    });
    perform(commands);
    // Playing at a position is a song change even when the daemon's current song stays the same
    // (stopped on it after finish-and-stop): the window selects the row on air.
    ++m_songChanges;
}

void MpdSession::moveBy(int delta, EntryId from, bool onAir)
{
    const QString command = delta > 0 ? QStringLiteral("Next") : QStringLiteral("Prev");
    if (onAir != (m_status.state != Stopped) || (onAir && m_airKey != from)) {
        dropped(
            QStringLiteral("%1 was not carried out: the song it was given for had already left the air.").arg(command));
        return;
    }
    if (onAir) {
        m_cause = LeftBecause::Skipped;
        m_replaying = true; // previous at the first entry plays it again
        const auto done = qScopeGuard([this] {
            m_cause.reset();
            m_replaying = false;
        });
        perform({delta > 0 ? mpd_send_next : mpd_send_previous});
        return;
    }
    // The daemon skips only while playing; stopped, the position moves.
    const int index = m_queue.indexOfKey(from, m_selectedIndex);
    if (index < 0) {
        dropped(QStringLiteral("%1 was not carried out: its song was removed from the list by another client.")
                    .arg(command));
        return;
    }
    const int row = m_queue.rowOf(index) + delta;
    if (row < 0 || row >= m_queue.rowCount())
        return;
    m_selectedIndex = m_queue.indexOfRow(row);
    m_selectedKey = m_queue.at(m_selectedIndex).key;
    ++m_songChanges;
}

void MpdSession::finishCurrent(EntryId onAir)
{
    if (m_status.state == Stopped || m_status.songId < 0 || m_airKey != onAir) {
        if (onAir)
            dropped(QStringLiteral("\"Finish song && stop\" was not carried out: the song it was given for "
                                   "had already left the air."));
        return;
    }
    if (!m_finishing)
        m_finishing = Finishing{0, singleToRestore(m_status.single)};
    m_finishing->songId = m_status.songId;
    if (mpd_connection_cmp_server_version(m_command->get(), 0, 21, 0) < 0)
        perform({[](mpd_connection *c) { return mpd_send_single(c, true); }}); // before 0.21: stops after the song
    else
        perform({sendSingle(MPD_SINGLE_ONESHOT)});
}

} // namespace player
