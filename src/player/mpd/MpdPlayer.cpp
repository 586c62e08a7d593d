#include "player/mpd/MpdPlayer.h"

#include "player/FileNameTitle.h"
#include "player/PlaylistEdit.h"

#include "player/mpd/MpdConnection.h"
#include "player/mpd/MpdIndexing.h"
#include "player/mpd/MpdMusicFolder.h"
#include "player/mpd/QueuePlan.h"
#include "ui/Numeric.h"

#include <QHash>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <csignal>
#include <mpd/client.h>
#include <poll.h>

namespace player {

// The two connections, opened together off the UI thread when reconnecting.
struct MpdLinks {
    std::unique_ptr<MpdConnection> command;
    std::unique_ptr<MpdConnection> idle;
};

namespace {

constexpr unsigned kDefaultTimeoutMs = 3000; // libmpdclient's own default (30 s) would freeze the window
constexpr unsigned kPerAddMs = 2;            // a file outside the database is read by the daemon
constexpr int kRetryMs = 1000;
constexpr unsigned kTagChunk = 1000;
constexpr unsigned kResyncChunk = 2048;
constexpr qsizetype kListLimit = 1024 * 1024; // half the daemon's default max_command_list_size
constexpr int kMaxPathBytes = 3000;           // libmpdclient builds each command line in 4 KiB
constexpr int kRefusalsShown = 5;
constexpr auto kIdleMask = mpd_idle(MPD_IDLE_QUEUE | MPD_IDLE_PLAYER);

unsigned baseTimeoutMs()
{
    const int seconds = qEnvironmentVariableIntValue("MPD_TIMEOUT");
    return seconds > 0 ? unsigned(seconds) * 1000 : kDefaultTimeoutMs;
}

std::shared_ptr<MpdLinks> openLinks(unsigned timeoutMs)
{
    auto links = std::make_shared<MpdLinks>();
    try {
        links->command = std::make_unique<MpdConnection>(timeoutMs);
        links->idle = std::make_unique<MpdConnection>(timeoutMs);
    } catch (const std::exception &) {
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

QString refusalText(const QString &path, const QString &message)
{
    return message.contains(path) || message.contains(path.simplified()) ? message : path + ": " + message;
}

QString summary(const QStringList &refusals)
{
    QStringList shown = refusals.mid(0, kRefusalsShown);
    if (refusals.size() > kRefusalsShown)
        shown << QStringLiteral("(and %1 more)").arg(refusals.size() - kRefusalsShown);
    return shown.join('\n');
}

QString tag(const mpd_song *song, mpd_tag_type type) { return QString::fromUtf8(mpd_song_get_tag(song, type, 0)); }

std::function<bool(mpd_connection *)> sendSingle(int state)
{
    return [state](mpd_connection *c) { return mpd_send_single_state(c, mpd_single_state(state)); };
}

} // namespace

MpdPlayer::MpdPlayer(QObject *parent)
    : Player(parent), m_timeoutMs(baseTimeoutMs()), m_musicFolder(MpdMusicFolder::fromEnvironment()),
      m_listLimit(kListLimit)
{
    // libmpdclient writes without MSG_NOSIGNAL: a daemon gone mid-write must not end the program.
    std::signal(SIGPIPE, SIG_IGN);

    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &MpdPlayer::reconnect);
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &MpdPlayer::flushLater);
    connect(&m_connecting, &QFutureWatcherBase::finished, this, [this] { adopt(m_connecting.result()); });

    // The first attempt waits, so that IsRunning is true at once when the daemon is there.
    adopt(openLinks(m_timeoutMs));
}

MpdPlayer::~MpdPlayer() = default;

// ---- connection life ----

void MpdPlayer::adopt(std::shared_ptr<MpdLinks> links)
{
    if (m_closed || m_command || !links->command) {
        if (!m_closed && !m_command)
            m_retry.start();
        return;
    }
    m_command = std::move(links->command);
    m_idle = std::move(links->idle);
    try {
        // Idle first: whatever changes after the snapshot below is reported.
        m_idle->check(mpd_send_idle_mask(m_idle->get(), kIdleMask));
        m_idleNotifier = std::make_unique<QSocketNotifier>(m_idle->fd(), QSocketNotifier::Read);
        connect(m_idleNotifier.get(), &QSocketNotifier::activated, this, &MpdPlayer::idleReadable);
        resync();
    } catch (const std::exception &) { // lost again, or the daemon refuses this client
        lose();
        return;
    }
    m_retry.stop();
    if (m_pending)
        m_flushTimer.start();
}

void MpdPlayer::reconnect()
{
    if (m_closed || m_command || m_connecting.isRunning())
        return;
    const unsigned timeoutMs = m_timeoutMs;
    m_connecting.setFuture(QtConcurrent::run([timeoutMs] { return openLinks(timeoutMs); }));
}

void MpdPlayer::lose()
{
    m_idleNotifier.reset();
    m_idle.reset();
    m_command.reset();
    m_queue.clear();
    m_refused = 0;
    m_selectedKey = 0;
    m_ghostKey = 0;
    m_ghost = -1;
    m_status = Status{};
    m_pending = m_haveWanted; // the list goes back to the daemon when it returns
    m_flushTimer.stop();
    if (!m_closed)
        m_retry.start();
}

void MpdPlayer::close()
{
    if (m_closed)
        return;
    if (m_command) {
        try { // leave the daemon with the list last written, and playing on
            pollIdle();
            flush();
        } catch (const std::exception &) {
        }
    }
    m_closed = true;
    m_retry.stop();
    lose();
}

void MpdPlayer::idleReadable()
{
    try {
        pollIdle();
    } catch (const MpdConnectionLost &) {
        lose();
    } catch (const std::exception &) { // no caller to tell: the next call asks the daemon again
    }
}

void MpdPlayer::flushLater()
{
    if (!m_command)
        return;
    try {
        pollIdle();
        flush();
    } catch (const MpdConnectionLost &) {
        lose();
    } catch (const std::exception &) {
        // Nobody asked: a later, unrelated call must not speak for this list. A refused file
        // keeps its refusal, which the call that plays it reports.
    }
}

template <typename T, typename Work> T MpdPlayer::attempt(T notRunning, Work work)
{
    if (!m_command)
        return notRunning;
    try {
        pollIdle();
        flush(); // what was written is the daemon's before any read or command
        return work();
    } catch (const MpdConnectionLost &) {
        lose();
        return notRunning;
    } catch (const MpdRefusal &refusal) {
        throw PlayerError(refusal.what());
    }
}

void MpdPlayer::attemptCommand(const std::function<void()> &work)
{
    attempt(0, [&] {
        work();
        return 0;
    });
}

// ---- daemon state ----

// Reads the events the idle connection holds. First, the command connection
// is opened again if the daemon closed it: it does so after connection_timeout
// (60 s by default) without a command; only idling clients are spared.
void MpdPlayer::pollIdle()
{
    if (m_command && readable(m_command->fd()))
        m_command = std::make_unique<MpdConnection>(m_timeoutMs);
    while (m_idle && readable(m_idle->fd())) {
        if (mpd_recv_idle(m_idle->get(), false) == 0)
            m_idle->fail();
        m_idle->check(mpd_send_idle_mask(m_idle->get(), kIdleMask));
        refreshStatus();
    }
}

MpdPlayer::Status MpdPlayer::receiveStatus(bool last)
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

MpdPlayer::Status MpdPlayer::toStatus(const mpd_status *raw)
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
    return s;
}

MpdPlayer::Status MpdPlayer::fetchStatus()
{
    ++m_roundTrips;
    m_command->check(mpd_send_status(m_command->get()));
    return receiveStatus();
}

// After an event, or for the time played: a changed queue is someone else's edit.
void MpdPlayer::refreshStatus()
{
    const Status s = fetchStatus();
    if (s.version != m_status.version || int(s.length) != heldCount())
        resync();
    else
        applyStatus(s);
}

void MpdPlayer::applyStatus(const Status &status)
{
    m_status = status;
    const std::pair<int, int> song{status.songId, status.songPos};
    if (!m_reportedSong) {
        m_reportedSong = song;
    } else if (*m_reportedSong != song) {
        if (m_reportedSong->first != song.first)
            m_selectedKey = 0; // the daemon moved on: its song is the current entry again
        m_reportedSong = song;
        queueSongChange();
    }
    dropStaleGhost();
    followFinishing();
}

// Once the daemon has left the ghost (the next song, a stop), nothing may play it again:
// the next rewrite deletes it.
void MpdPlayer::dropStaleGhost()
{
    if (m_ghost < 0 || (m_status.state != Stopped && m_queue[m_ghost].id == m_status.songId))
        return;
    m_pending = true;
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

// Finish-and-stop: single oneshot makes the daemon pause at the start of the
// next song; stop there and give single back its value.
void MpdPlayer::followFinishing()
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

std::optional<int> MpdPlayer::stopFinishing()
{
    if (!m_finishing)
        return std::nullopt;
    const int single = m_finishing->savedSingle;
    m_finishing.reset();
    return single;
}

// Sends the commands and a status request as one command list.
void MpdPlayer::perform(const std::vector<Command> &commands)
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
void MpdPlayer::resync()
{
    mpd_connection *c = m_command->get();
    std::vector<Entry> fresh;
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
                    Entry e;
                    e.id = int(mpd_song_get_id(song));
                    e.path = m_musicFolder.toLocal(QString::fromUtf8(mpd_song_get_uri(song)));
                    setTags(e, song);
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

    QHash<int, const Entry *> known;
    for (const Entry &e : m_queue)
        if (e.id >= 0)
            known.insert(e.id, &e);
    for (Entry &e : fresh) {
        const Entry *old = known.value(e.id);
        e.key = old ? old->key : m_nextKey++;
        if (old)
            e.path = old->path;
    }
    m_queue = std::move(fresh);
    m_refused = 0;
    locateGhost();
    applyStatus(status);
}

void MpdPlayer::setTags(Entry &e, const mpd_song *song)
{
    e.title = tag(song, MPD_TAG_TITLE);
    e.artist = tag(song, MPD_TAG_ARTIST);
    e.durationMs = mpd_song_get_duration_ms(song);
    e.tagged = true;
}

// ---- the rewrite ----

void MpdPlayer::flush()
{
    if (!m_pending || !m_command)
        return;
    // New entries: their titles and lengths can be asked for now.
    const auto announce = qScopeGuard([this, keys = m_nextKey] {
        if (m_nextKey != keys)
            queueInfoChange();
    });
    m_pending = false;
    m_flushTimer.stop();
    m_indexed.clear();
    QStringList refusals;
    for (int unknown = 0;;) {
        const Applied applied = applyPlan(makePlan());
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
    if (!refusals.isEmpty())
        throw PlayerError(summary(refusals).toStdString());
}

QueuePlan MpdPlayer::makePlan()
{
    std::vector<QString> paths;
    std::vector<bool> onDaemon;
    paths.reserve(m_queue.size());
    onDaemon.reserve(m_queue.size());
    for (const Entry &e : m_queue) {
        paths.push_back(e.path);
        onDaemon.push_back(e.id >= 0);
    }
    const int onAir = onAirIndex();
    // The song on air plays on even when its file has left the list: it stays as the ghost,
    // before the entry that took its place, so the daemon goes on with that one.
    m_target = m_wanted;
    m_ghostSlot = -1;
    if (onAir >= 0 && std::find(m_wanted.begin(), m_wanted.end(), paths[onAir]) == m_wanted.end()) {
        const QStringList from(paths.begin(), paths.end());
        const QStringList to(m_wanted.begin(), m_wanted.end());
        m_ghostSlot = PlaylistEdit::plan(from, to, onAir).mapIndex(onAir);
        m_target.insert(m_target.begin() + m_ghostSlot, paths[onAir]);
    }
    return QueuePlan::make(paths, onDaemon, onAir, m_target);
}

int MpdPlayer::onAirIndex() const
{
    return m_status.state == Stopped ? -1 : indexOfSong(m_status.songId, m_status.songPos);
}

void MpdPlayer::locateGhost()
{
    const auto it =
        std::find_if(m_queue.begin(), m_queue.end(), [this](const Entry &e) { return e.key == m_ghostKey; });
    if (!m_ghostKey || it == m_queue.end()) {
        m_ghostKey = 0;
        m_ghost = -1;
    } else {
        m_ghost = int(it - m_queue.begin());
    }
}

// Sends the edits in as few command lists as the size limit allows, then
// rebuilds the queue from the plan. Stops at the first edit the daemon refuses:
// a refused file becomes an entry the daemon does not hold.
MpdPlayer::Applied MpdPlayer::applyPlan(const QueuePlan &plan)
{
    const std::vector<QueueEdit> &edits = plan.edits;
    if (edits.empty()) { // nothing to send; entries refused before may be dropped
        rebuildQueue(plan, {}, -1, false, false, {});
        return {};
    }
    mpd_connection *c = m_command->get();
    std::vector<int> ids(edits.size(), -1);
    int failed = -1;
    int failedCode = 0;
    QString message;
    std::optional<Status> last;

    for (size_t done = 0; done < edits.size() && failed < 0;) {
        size_t end = done;
        qsizetype bytes = 0;
        unsigned adds = 0;
        QString localRefusal;
        ++m_roundTrips;
        m_command->check(mpd_command_list_begin(c, true));
        for (; end < edits.size(); ++end) {
            const QueueEdit &e = edits[end];
            QByteArray utf8;
            if (e.kind == QueueEdit::Add) {
                const MpdMusicFolder::Name name = m_musicFolder.toDaemon(m_target[e.wanted], m_command->isLocal());
                utf8 = name.uri.toUtf8();
                localRefusal = name.refusal.isEmpty() ? pathProblem(m_target[e.wanted], utf8) : name.refusal;
                if (!localRefusal.isEmpty())
                    break;
            }
            const qsizetype size = utf8.size() + 32;
            if (end > done && bytes + size > m_listLimit)
                break;
            bytes += size;
            switch (e.kind) {
            case QueueEdit::Delete:
                m_command->check(mpd_send_delete_range(c, unsigned(e.from), unsigned(e.to)));
                break;
            case QueueEdit::Move:
                m_command->check(mpd_send_move_range(c, unsigned(e.from), unsigned(e.from + e.count), unsigned(e.to)));
                break;
            case QueueEdit::Add:
                ++adds;
                m_command->check(mpd_send_add_id_to(c, utf8.constData(), unsigned(e.to)));
                break;
            }
        }
        m_command->check(mpd_send_status(c) && mpd_command_list_end(c));
        // The daemon answers a list as a whole, after reading every file it adds.
        m_command->setTimeout(m_timeoutMs + adds * kPerAddMs);
        try {
            for (size_t k = done; k < end; ++k) {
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
            failed = int(done) + refusal.index;
            failedCode = refusal.code;
            message = QString::fromStdString(refusal.what());
        }
        m_command->setTimeout(m_timeoutMs);
        done = end;
    }

    if (failed >= 0 && edits[failed].kind != QueueEdit::Add)
        return {Outcome::Unknown, message}; // the queue is not what it was thought to be

    const bool full = failed >= 0 && failedCode == MPD_SERVER_ERROR_PLAYLIST_MAX;
    const QString refusedPath = failed >= 0 ? m_target[edits[failed].wanted] : QString();
    const bool indexed = failedCode == MPD_SERVER_ERROR_NO_EXIST &&
                         indexNewFile(m_musicFolder.toDaemon(refusedPath, m_command->isLocal()).uri);
    rebuildQueue(plan, ids, failed, full, indexed, message);

    // The version these edits leave is ours: later events about it change nothing.
    const Status s = failed < 0 && last ? *last : fetchStatus();
    if (int(s.length) != heldCount())
        resync(); // someone else edited the queue meanwhile
    else
        applyStatus(s);

    if (failed < 0)
        return {};
    if (indexed)
        return {Outcome::Indexed, {}};
    return {full ? Outcome::Full : Outcome::Refused, full ? message : refusalText(refusedPath, message)};
}

// The queue after the plan's edits up to the one that failed: kept entries,
// added ones, and the refused file (all files from it on when the queue is
// full; none when it is to be sent again). Entries appended but not yet moved
// into place stand at the end.
void MpdPlayer::rebuildQueue(const QueuePlan &plan, const std::vector<int> &ids, int failed, bool full, bool retry,
                             const QString &message)
{
    const auto applied = [failed](int edit) { return failed < 0 || edit < failed; };
    std::vector<int> addOf(m_target.size(), -1);
    for (size_t k = 0; k < plan.edits.size(); ++k)
        if (plan.edits[k].kind == QueueEdit::Add)
            addOf[plan.edits[k].wanted] = int(k);

    quint64 ghostKey = 0;
    std::vector<Entry> next;
    std::vector<Entry> unplaced;
    next.reserve(m_target.size());
    for (size_t j = 0; j < m_target.size(); ++j) {
        const int source = plan.source[j];
        const int k = addOf[j];
        if (source >= 0) {
            if (int(j) == m_ghostSlot)
                ghostKey = m_queue[source].key;
            next.push_back(std::move(m_queue[source]));
            continue;
        }
        if (!applied(k) && (k != failed || retry) && !full)
            continue; // not sent: the next plan adds it
        Entry e;
        e.key = m_nextKey++;
        e.path = m_target[j];
        if (!applied(k)) {
            e.refusal = refusalText(m_target[j], message);
        } else {
            e.id = ids[k];
            if (!applied(plan.edits[k].placedBy)) {
                unplaced.push_back(std::move(e));
                continue;
            }
        }
        next.push_back(std::move(e));
    }
    std::move(unplaced.begin(), unplaced.end(), std::back_inserter(next));
    m_queue = std::move(next);
    m_refused = int(std::count_if(m_queue.begin(), m_queue.end(), [](const Entry &e) { return e.id < 0; }));
    m_ghostKey = ghostKey;
    locateGhost();
}

bool MpdPlayer::indexNewFile(const QString &path)
{
    if (m_indexed.contains(path))
        return false;
    m_indexed.insert(path);
    return MpdIndexing::index(*m_command, path, m_timeoutMs);
}

// Titles and lengths of entries added here are read when first asked for, a
// thousand at a time: the rewrite itself stays one round trip.
void MpdPlayer::ensureTags(int index)
{
    if (index < 0 || index >= int(m_queue.size()) || m_queue[index].id < 0 || m_queue[index].tagged)
        return;
    mpd_connection *c = m_command->get();
    const unsigned first = unsigned(daemonPosition(index));
    ++m_roundTrips;
    m_command->check(mpd_send_list_queue_range_meta(c, first, first + kTagChunk));
    bool matches = true;
    size_t i = size_t(index);
    while (mpd_song *song = mpd_recv_song(c)) {
        while (i < m_queue.size() && m_queue[i].id < 0)
            ++i;
        if (i < m_queue.size() && m_queue[i].id == int(mpd_song_get_id(song))) {
            setTags(m_queue[i++], song);
        } else {
            matches = false;
        }
        mpd_song_free(song);
    }
    m_command->check(mpd_response_finish(c));
    if (!matches)
        resync();
}

// ---- positions ----

int MpdPlayer::daemonPosition(int index) const
{
    if (m_refused == 0)
        return index;
    return int(std::count_if(m_queue.begin(), m_queue.begin() + index, [](const Entry &e) { return e.id >= 0; }));
}

int MpdPlayer::indexOfSong(int id, int daemonPosition) const
{
    if (id < 0)
        return -1;
    if (m_refused == 0 && daemonPosition >= 0 && daemonPosition < int(m_queue.size()) &&
        m_queue[daemonPosition].id == id)
        return daemonPosition;
    const auto it = std::find_if(m_queue.begin(), m_queue.end(), [id](const Entry &e) { return e.id == id; });
    return it == m_queue.end() ? -1 : int(it - m_queue.begin());
}

// The entry PlaylistPosition names: the one written last, else the daemon's current song.
int MpdPlayer::currentIndex()
{
    if (m_selectedKey) {
        if (m_selectedIndex < int(m_queue.size()) && m_queue[m_selectedIndex].key == m_selectedKey)
            return m_selectedIndex;
        const auto it =
            std::find_if(m_queue.begin(), m_queue.end(), [this](const Entry &e) { return e.key == m_selectedKey; });
        if (it != m_queue.end())
            return m_selectedIndex = int(it - m_queue.begin());
        m_selectedKey = 0;
    }
    return indexOfSong(m_status.songId, m_status.songPos);
}

// The entry StartPlayback plays: the current one, or after the ghost the entry that took its place.
int MpdPlayer::startIndex()
{
    const int index = currentIndex();
    return index >= 0 && index == m_ghost ? index + 1 : index;
}

QString MpdPlayer::entryTitle(int index)
{
    ensureTags(index);
    if (index < 0 || index >= int(m_queue.size()))
        return {};
    const Entry &e = m_queue[index];
    return player::entryTitle(e.artist, e.title, e.path);
}

void MpdPlayer::queueSongChange()
{
    if (m_songChangeQueued)
        return;
    m_songChangeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_songChangeQueued = false;
            emit SongChange();
        },
        Qt::QueuedConnection);
}

void MpdPlayer::queueInfoChange()
{
    if (std::exchange(m_infoChangeQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_infoChangeQueued = false;
            emit PlaylistInfoChange();
        },
        Qt::QueuedConnection);
}

// ---- transport ----

void MpdPlayer::playCurrent()
{
    const int index = std::max(startIndex(), 0);
    if (index >= int(m_queue.size()))
        return;
    const Entry &e = m_queue[index];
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
    perform(commands);
    // Playing at a position is a song change even when the daemon's current song stays the same
    // (stopped on it after finish-and-stop): the window selects the row on air.
    queueSongChange();
}

void MpdPlayer::step(int delta)
{
    if (m_status.state != Stopped) {
        perform({delta > 0 ? mpd_send_next : mpd_send_previous});
        return;
    }
    // The daemon skips only while playing; stopped, the position moves.
    const int row = rowOf(startIndex()) + delta;
    if (row < 0 || row >= rowCount())
        return;
    m_selectedIndex = indexOfRow(row);
    m_selectedKey = m_queue[m_selectedIndex].key;
    queueSongChange();
}

void MpdPlayer::finishCurrent()
{
    if (m_status.state == Stopped || m_status.songId < 0)
        return;
    if (!m_finishing)
        m_finishing = Finishing{0, m_status.single == MPD_SINGLE_UNKNOWN ? MPD_SINGLE_OFF : m_status.single};
    m_finishing->songId = m_status.songId;
    if (mpd_connection_cmp_server_version(m_command->get(), 0, 21, 0) < 0)
        perform({[](mpd_connection *c) { return mpd_send_single(c, true); }}); // before 0.21: stops after the song
    else
        perform({sendSingle(MPD_SINGLE_ONESHOT)});
}

// ---- the operations ----

void MpdPlayer::SendCommand(Long command)
{
    switch (command) {
    case CloseCommand:
        close();
        break;
    case PlayCommand:
        StartPlayback();
        break;
    case StopAfterCurrentCommand:
        attemptCommand([this] { finishCurrent(); });
        break;
    default:
        break;
    }
}

Long MpdPlayer::IsRunning()
{
    if (m_command) {
        try {
            pollIdle();
        } catch (const MpdConnectionLost &) {
            lose();
        } catch (const std::exception &) {
        }
    }
    return m_command ? 1 : 0;
}

void MpdPlayer::ClearPlaylist()
{
    if (m_closed)
        return;
    m_wanted.clear();
    m_pending = m_haveWanted = true;
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void MpdPlayer::AppendFile(const QString &path)
{
    if (m_closed)
        return;
    if (!m_pending) { // an append on its own adds to the list as it stands
        m_wanted.clear();
        for (int i = 0; i < int(m_queue.size()); ++i)
            if (i != m_ghost)
                m_wanted.push_back(m_queue[i].path);
    }
    m_wanted.push_back(path);
    m_pending = m_haveWanted = true;
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void MpdPlayer::StartPlayback()
{
    attemptCommand([this] { playCurrent(); });
}

void MpdPlayer::StopPlayback()
{
    attemptCommand([this] {
        std::vector<Command> commands;
        if (const auto single = stopFinishing())
            commands.push_back(sendSingle(*single));
        commands.push_back(mpd_send_stop);
        perform(commands);
    });
}

void MpdPlayer::PausePlayback()
{
    attemptCommand([this] {
        if (m_status.state != Stopped) {
            const bool pause = m_status.state == Playing;
            perform({[pause](mpd_connection *c) { return mpd_send_pause(c, pause); }});
        }
    });
}

void MpdPlayer::NextTrack()
{
    attemptCommand([this] { step(1); });
}

void MpdPlayer::PreviousTrack()
{
    attemptCommand([this] { step(-1); });
}

Long MpdPlayer::PlayState()
{
    return attempt<Long>(0, [this] {
        refreshStatus(); // the daemon's word, not the last idle report: a play just sent counts
        return Long(m_status.state);
    });
}

Long MpdPlayer::Position()
{
    return attempt<Long>(0, [this] {
        refreshStatus();
        if (m_status.state == Stopped)
            return Long(0);
        return Long(std::min<unsigned>(m_status.elapsedMs, std::numeric_limits<Long>::max()));
    });
}

Long MpdPlayer::PlaylistPosition()
{
    return attempt<Long>(0, [this] { return Long(std::max(rowOf(currentIndex()), 0)); });
}

Long MpdPlayer::OnAirPosition()
{
    return attempt<Long>(-1, [this] {
        refreshStatus();
        const int index = onAirIndex();
        return Long(index < 0 || index == m_ghost ? -1 : rowOf(index));
    });
}

void MpdPlayer::setPlaylistPosition(Long position)
{
    attemptCommand([this, position] {
        if (position < 0 || position >= rowCount())
            return;
        m_selectedIndex = indexOfRow(int(position));
        m_selectedKey = m_queue[m_selectedIndex].key;
    });
}

QString MpdPlayer::PlaylistTitle(Long position)
{
    return attempt<QString>({}, [this, position] {
        if (position < 0 || position >= rowCount())
            return QString();
        return entryTitle(indexOfRow(int(position)));
    });
}

QString MpdPlayer::CurrentFileName()
{
    return attempt<QString>({}, [this] {
        const int index = currentIndex();
        return index < 0 ? QString() : m_queue[index].path;
    });
}

QString MpdPlayer::PlaylistFileName(Long position)
{
    return attempt<QString>({}, [this, position] {
        return position < 0 || position >= rowCount() ? QString() : m_queue[indexOfRow(int(position))].path;
    });
}

QString MpdPlayer::CurrentTitle()
{
    return attempt<QString>({}, [this] { return entryTitle(currentIndex()); });
}

Long MpdPlayer::PlaylistLength()
{
    return attempt<Long>(0, [this] { return Long(rowCount()); });
}

Long MpdPlayer::SongLength()
{
    return attempt<Long>(0, [this] {
        // The song Position times: the one on air, else the one StartPlayback would play.
        const int onAir = onAirIndex();
        const int index = onAir >= 0 ? onAir : startIndex();
        ensureTags(index);
        if (index < 0 || index >= int(m_queue.size()))
            return Long(0);
        const Entry &e = m_queue[index];
        if (e.id >= 0 && e.id == m_status.songId && m_status.state != Stopped && m_status.totalSeconds > 0)
            return Long(m_status.totalSeconds);
        return seconds(e);
    });
}

Long MpdPlayer::PlaylistSongLength(Long position)
{
    return attempt<Long>(0, [this, position] {
        if (position < 0 || position >= rowCount())
            return Long(0);
        const int index = indexOfRow(int(position));
        ensureTags(index);
        return seconds(m_queue[index]);
    });
}

// A file the daemon refused, or one without a length, counts 0.
Long MpdPlayer::seconds(const Entry &e)
{
    if (e.durationMs == 0)
        return 0;
    return std::max<Long>(1, ui::roundHalfEven(e.durationMs / 1000.0)); // 0 would read as no song
}

} // namespace player
