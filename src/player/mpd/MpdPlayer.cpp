#include "player/mpd/MpdPlayer.h"

#include "player/FileNameTitle.h"
#include "player/PlayableFile.h"
#include "player/mpd/MpdMusicFolder.h"
#include "player/mpd/MpdSession.h"

#include <QDeadlineTimer>
#include <QHash>

namespace player {

namespace {

constexpr unsigned kDefaultTimeoutMs = 3000; // libmpdclient's own default (30 s) would leave the daemon lost for long
constexpr qint64 kRefreshMs = 500;           // the time played is asked again at most this often
constexpr unsigned kExitMarginMs = 2000;     // beyond the timeout, for the session to close and end

unsigned baseTimeoutMs()
{
    const int seconds = qEnvironmentVariableIntValue("MPD_TIMEOUT");
    return seconds > 0 ? unsigned(seconds) * 1000 : kDefaultTimeoutMs;
}

} // namespace

MpdPlayer::MpdPlayer(QObject *parent, const MpdOptions &options)
    : Player(parent), m_musicFolder(options.musicFolder.isEmpty() ? MpdMusicFolder::fromEnvironment()
                                                                  : MpdMusicFolder(options.musicFolder)),
      m_timeoutMs(options.timeoutMs ? options.timeoutMs : baseTimeoutMs()), m_thread(new QThread)
{
    MpdConnection::useAddress(options.address);
    qRegisterMetaType<MpdSnapshot>();

    m_session = new MpdSession(m_timeoutMs, m_musicFolder);
    if (options.mixing)
        m_session->setMixing(*options.mixing);
    m_session->moveToThread(m_thread);
    connect(m_session, &MpdSession::published, this, &MpdPlayer::adopt);
    connect(m_session, &MpdSession::failed, this, &Player::Failure);
    connect(m_session, &MpdSession::noticed, this, &Player::Notice);
    m_thread->setObjectName(QStringLiteral("mpd"));
    m_thread->start();
    // The one wait: the program starts knowing whether the daemon is there, and what it plays.
    MpdSnapshot first;
    QMetaObject::invokeMethod(
        m_session, [&first, session = m_session] { first = session->start(); }, Qt::BlockingQueuedConnection);
    m_known = m_view = first;
}

// Exit waits for the session no longer than for the daemon: held longer (by a share that hangs),
// it is left to end on its own.
MpdPlayer::~MpdPlayer()
{
    close();
    QMetaObject::invokeMethod(m_session, [s = m_session] {
        delete s; // on its own thread, where its timers and notifier live
        QThread::currentThread()->quit();
    });
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    if (m_thread->wait(QDeadlineTimer(qint64(m_timeoutMs) + kExitMarginMs)))
        delete m_thread;
}

// ---- the calls, passed on in order ----

void MpdPlayer::make(Call::Kind kind, int value, EntryId entry, bool onAir)
{
    if (kind != Call::Select && !m_known.denied.isEmpty())
        throw PlayerError(m_known.denied.toStdString());
    passList();
    m_calls.push_back({kind, ++m_made, {}, value, false, entry, onAir, {}});
    m_viewStale = true;
    pass(m_calls.back());
}

// Rows written one at a time travel as one list, on the next turn of the event loop or
// before the next call, whichever comes first.
std::vector<MpdQueue::Wanted> &MpdPlayer::listBeingWritten()
{
    if (m_calls.empty() || m_calls.back().kind != Call::List || m_calls.back().passed) {
        std::vector<MpdQueue::Wanted> rows;
        std::vector<EntryId> base;
        rows.reserve(view().rows.size());
        base.reserve(view().rows.size());
        for (const MpdSnapshot::Row &r : view().rows) {
            rows.push_back({r.id, r.path});
            base.push_back(r.id);
        }
        m_calls.push_back({.kind = Call::List, .number = ++m_made, .list = std::move(rows), .base = std::move(base)});
        QMetaObject::invokeMethod(this, &MpdPlayer::passList, Qt::QueuedConnection);
    }
    m_viewStale = true;
    return m_calls.back().list;
}

void MpdPlayer::passList()
{
    if (!m_calls.empty() && m_calls.back().kind == Call::List && !m_calls.back().passed)
        pass(m_calls.back());
}

void MpdPlayer::pass(Call &call)
{
    call.passed = true;
    MpdSession *s = m_session;
    const quint64 n = call.number;
    const int v = call.value;
    const EntryId e = call.entry;
    const bool onAir = call.onAir;
    switch (call.kind) {
    case Call::List:
        QMetaObject::invokeMethod(s, [s, n, base = call.base, list = call.list]() mutable {
            s->writeList(n, std::move(base), std::move(list));
        });
        break;
    case Call::Select:
        QMetaObject::invokeMethod(s, [s, n, e] { s->select(n, e); });
        break;
    case Call::Play:
        QMetaObject::invokeMethod(s, [s, n, v, e] { s->play(n, e, v); });
        break;
    case Call::Stop:
        QMetaObject::invokeMethod(s, [s, n] { s->stop(n); });
        break;
    case Call::Pause:
        QMetaObject::invokeMethod(s, [s, n] { s->pause(n); });
        break;
    case Call::Step:
        QMetaObject::invokeMethod(s, [s, n, v, e, onAir] { s->step(n, v, e, onAir); });
        break;
    case Call::Finish:
        QMetaObject::invokeMethod(s, [s, n, e] { s->finish(n, e); });
        break;
    }
}

void MpdPlayer::close()
{
    if (m_closed)
        return;
    passList();
    m_closed = true;
    QMetaObject::invokeMethod(m_session, [s = m_session] { s->close(); });
}

void MpdPlayer::setCommandListLimit(qsizetype bytes)
{
    QMetaObject::invokeMethod(m_session, [s = m_session, bytes] { s->setCommandListLimit(bytes); });
}

// ---- what is known ----

void MpdPlayer::adopt(const MpdSnapshot &known)
{
    const bool songChanged = known.songChanges > m_known.songChanges;
    m_known = known;
    // A list still being written keeps its place: it is passed on later.
    std::erase_if(m_calls, [&](const Call &c) { return c.passed && c.number <= known.served; });
    m_viewStale = true;
    m_tagsAsked = QSet<EntryId>(m_tagsToAsk.begin(), m_tagsToAsk.end());
    m_refreshAsked = false;
    if (!m_refused.isEmpty())
        m_refused.removeIf([this](const auto &refused) { return !rowOf(refused.key()); });
    if (m_closed)
        return;
    // Told after the snapshot is adopted, so that reads in the handlers agree.
    for (const MpdSnapshot::AirEvent &e : known.airEvents) {
        if (e.began)
            emit EntryBegan(e.id);
        else
            emit EntryLeft(e.id, e.why);
    }
    if (known.listChanged)
        emit PlaylistChanged();
    if (songChanged)
        emit SongChange();
    if (!known.learned.isEmpty())
        emit PlaylistInfoChange(known.learned);
}

const MpdSnapshot &MpdPlayer::view()
{
    if (m_viewStale) {
        m_view = m_known;
        for (const Call &c : m_calls)
            predict(m_view, c);
        m_viewStale = false;
        m_rowOfIdStale = true;
    }
    return m_view;
}

// What a call will leave, as far as it can be told without the daemon; the session's
// next snapshot has the last word.
void MpdPlayer::predict(MpdSnapshot &s, const Call &call) const
{
    if (!s.running)
        return;
    const int count = int(s.rows.size());
    const auto at = [&s](int row) { return row >= 0 && row < s.rows.size() ? s.rows[row] : MpdSnapshot::Row{}; };
    const auto moveTo = [&](int row, bool onAir) {
        s.current = s.start = row;
        s.currentSong = at(row);
        if (onAir) {
            s.onAir = row;
            s.onAirEntry = at(row).id;
            s.timedSong = at(row);
            s.elapsedMs = 0;
            s.measuredAt = MpdSnapshot::now();
        } else if (s.state == Stopped) {
            s.timedSong = at(row);
        }
    };
    switch (call.kind) {
    case Call::List: {
        QHash<EntryId, int> known;
        known.reserve(count);
        for (int i = 0; i < count; ++i)
            known.insert(s.rows[i].id, i);
        const EntryId startEntry = at(s.start).id;
        QList<MpdSnapshot::Row> rows;
        rows.reserve(qsizetype(call.list.size()));
        s.onAir = -1;
        int start = -1;
        for (const MpdQueue::Wanted &w : call.list) {
            const int old = known.value(w.key, -1);
            const bool onAir = s.state != Stopped && w.key == s.onAirEntry;
            if (onAir)
                s.onAir = int(rows.size());
            if (w.key == startEntry)
                start = int(rows.size());
            if (old >= 0)
                rows.push_back(s.rows[old]);
            else if (onAir) // the ghost back in the list
                rows.push_back(s.timedSong);
            else
                rows.push_back({w.path, fileNameTitle(w.path), -1, {}, w.key, {}});
        }
        s.rows = std::move(rows);
        const int size = int(s.rows.size());
        s.current = s.start = s.onAir >= 0 ? s.onAir : start >= 0 ? start : std::min(s.start, size - 1);
        if (s.state == Stopped) {
            s.currentSong = s.timedSong = at(s.start);
        }
        break;
    }
    case Call::Select:
        if (call.value >= 0 && call.value < count) {
            moveTo(call.value, false);
        } else if (call.value < 0 && s.state != Stopped) {
            s.current = s.start = s.onAir;
            s.currentSong = s.timedSong;
        }
        break;
    case Call::Play:
        if (std::max(s.start, 0) < count) {
            s.state = Playing;
            moveTo(std::max(s.start, 0), true);
            s.elapsedMs = unsigned(call.value);
        }
        break;
    case Call::Stop:
        s.state = Stopped;
        s.onAir = -1;
        s.onAirEntry = 0;
        s.elapsedMs = 0;
        break;
    case Call::Pause:
        if (s.state == Playing) {
            s.elapsedMs += unsigned(MpdSnapshot::now() - s.measuredAt);
            s.state = Paused;
        } else if (s.state == Paused) {
            s.measuredAt = MpdSnapshot::now();
            s.state = Playing;
        }
        break;
    case Call::Step:
        if (s.state == Stopped) {
            if (s.start + call.value >= 0 && s.start + call.value < count)
                moveTo(s.start + call.value, false);
        } else {
            // The daemon passes over the files it refused; past the last row it stops.
            int row = s.onAir >= 0 ? s.onAir + call.value : (call.value > 0 ? s.start : s.start - 1);
            while (row >= 0 && row < count && !s.rows[row].refusal.isEmpty())
                row += call.value;
            if (row >= 0 && row < count) {
                moveTo(row, true);
            } else if (call.value > 0) {
                s.state = Stopped;
                s.onAirEntry = 0;
            }
        }
        break;
    case Call::Finish:
        break;
    }
}

const MpdSnapshot::Row *MpdPlayer::row(Long position)
{
    if (!running() || position < 0 || position >= view().rows.size())
        return nullptr;
    return &view().rows[int(position)];
}

const MpdSnapshot::Row *MpdPlayer::rowOf(EntryId id)
{
    const MpdSnapshot &s = view();
    if (!running() || id == 0)
        return nullptr;
    if (m_rowOfIdStale) {
        m_rowOfId.clear();
        m_rowOfId.reserve(s.rows.size());
        for (int i = 0; i < s.rows.size(); ++i)
            m_rowOfId.insert(s.rows[i].id, i);
        m_rowOfIdStale = false;
    }
    if (const auto it = m_rowOfId.constFind(id); it != m_rowOfId.cend())
        return &s.rows[*it];
    // The ghost: the song on air whose entry left the list.
    return s.state != Stopped && s.timedSong.id == id ? &s.timedSong : nullptr;
}

// Titles and lengths come from the daemon on demand, asked for together on the next turn
// of the event loop; the answer brings PlaylistInfoChange.
void MpdPlayer::askTags(EntryId id)
{
    if (id == 0 || m_tagsAsked.contains(id))
        return;
    m_tagsAsked.insert(id);
    m_tagsToAsk.push_back(id);
    if (m_tagsToAsk.size() == 1)
        QMetaObject::invokeMethod(this, &MpdPlayer::sendTagRequests, Qt::QueuedConnection);
}

void MpdPlayer::sendTagRequests()
{
    if (m_closed || m_tagsToAsk.isEmpty())
        return;
    passList(); // the entries may be in the list being written
    QMetaObject::invokeMethod(m_session,
                              [s = m_session, keys = std::exchange(m_tagsToAsk, {})] { s->learnTags(keys); });
}

// A name the daemon could not be sent, told before anything is sent, in the embedded engine's
// words. The file itself is looked at by the session: the disk may hang.
QString MpdPlayer::problemOf(const QString &path) const
{
    if (QString why = PlayableFile::nameProblem(path); !why.isEmpty())
        return why;
    return m_musicFolder.toDaemon(path, m_known.localSocket).refusal;
}

// A command given while the daemon is lost is told, each one, after the call: silence would
// read as a start. Once found again, the window shows what the daemon does.
bool MpdPlayer::reachable(const char *command)
{
    if (running())
        return true;
    if (!m_closed) {
        const QString text =
            QStringLiteral("The Music Player Daemon cannot be reached: %1 was not carried out.").arg(command);
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                if (!m_closed)
                    emit Failure(text);
            },
            Qt::QueuedConnection);
    }
    return false;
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
        if (reachable("\"Finish song && stop\""))
            make(Call::Finish, 0, OnAirEntry());
        break;
    default:
        break;
    }
}

Long MpdPlayer::IsRunning() { return running() ? 1 : 0; }

void MpdPlayer::ClearPlaylist()
{
    if (!m_closed)
        listBeingWritten().clear();
}

void MpdPlayer::AppendEntry(EntryId id, const QString &path)
{
    if (!m_closed)
        listBeingWritten().push_back({id, path});
}

void MpdPlayer::StartPlayback() { StartPlaybackAt(0); }

void MpdPlayer::StartPlaybackAt(Long ms)
{
    if (!reachable("Play"))
        return;
    const MpdSnapshot &s = view();
    const int start = std::max(s.start, 0);
    if (start < s.rows.size()) {
        const MpdSnapshot::Row &r = s.rows[start];
        // The song on air plays on.
        const QString local = problemOf(r.path);
        const QString problem = local.isEmpty() ? r.refusal : local;
        if (!problem.isEmpty()) {
            if (!local.isEmpty())
                m_refused.insert(r.id, local);
            if (s.state != Stopped)
                make(Call::Select, -1); // the song on air is the current entry again
            throw PlayerError(problem.toStdString());
        }
    }
    make(Call::Play, int(std::max<Long>(ms, 0)), StartEntry());
}

// From the entry on air as this console sees it: the daemon may have moved on meanwhile.
void MpdPlayer::step(int delta)
{
    const bool onAir = view().state != Stopped;
    make(Call::Step, delta, onAir ? view().onAirEntry : StartEntry(), onAir);
}

void MpdPlayer::StopPlayback()
{
    if (reachable("Stop"))
        make(Call::Stop);
}

void MpdPlayer::PausePlayback()
{
    if (reachable("Pause"))
        make(Call::Pause);
}

void MpdPlayer::NextTrack()
{
    if (reachable("Next"))
        step(1);
}

void MpdPlayer::PreviousTrack()
{
    if (reachable("Prev"))
        step(-1);
}

void MpdPlayer::setPlaylistPosition(Long position)
{
    if (running() && position >= 0 && position < view().rows.size())
        make(Call::Select, int(position), view().rows[int(position)].id);
}

Long MpdPlayer::PlayState() { return running() ? Long(view().state) : 0; }

Long MpdPlayer::Position()
{
    if (!running())
        return 0;
    if (!m_refreshAsked && MpdSnapshot::now() - m_known.measuredAt > kRefreshMs) {
        m_refreshAsked = true;
        QMetaObject::invokeMethod(m_session, [s = m_session] { s->refresh(); });
    }
    const MpdSnapshot &s = view();
    if (s.state == Stopped)
        return 0;
    const qint64 played = qint64(s.elapsedMs) + (s.state == Playing ? MpdSnapshot::now() - s.measuredAt : 0);
    return Long(std::clamp<qint64>(played, 0, std::numeric_limits<Long>::max()));
}

Long MpdPlayer::PositionHeard() { return running() && m_known.state != Stopped ? m_known.elapsedMs : 0; }

Long MpdPlayer::PlaylistPosition() { return running() ? Long(std::max(view().current, 0)) : 0; }

QString MpdPlayer::PlaylistTitle(Long position)
{
    const MpdSnapshot::Row *r = row(position);
    if (r && r->seconds < 0)
        askTags(r->id);
    return r ? r->title : QString();
}

QString MpdPlayer::CurrentFileName() { return running() ? view().currentSong.path : QString(); }

QString MpdPlayer::CurrentTitle()
{
    if (!running())
        return {};
    if (view().currentSong.seconds < 0)
        askTags(view().currentSong.id);
    return view().currentSong.title;
}

Long MpdPlayer::PlaylistLength() { return running() ? Long(view().rows.size()) : 0; }

Long MpdPlayer::SongLength()
{
    if (!running())
        return 0;
    const MpdSnapshot &s = view();
    if (s.timedSong.seconds >= 0)
        return s.timedSong.seconds;
    askTags(s.timedSong.id);
    return 0;
}

Long MpdPlayer::PlaylistSongLength(Long position)
{
    const MpdSnapshot::Row *r = row(position);
    if (r && r->seconds < 0)
        askTags(r->id);
    return r ? r->seconds : 0;
}

EntryId MpdPlayer::PlaylistEntry(Long position)
{
    const MpdSnapshot::Row *r = row(position);
    return r ? r->id : 0;
}

EntryId MpdPlayer::OnAirEntry() { return running() && view().state != Stopped ? view().onAirEntry : 0; }

EntryId MpdPlayer::StartEntry()
{
    if (!running())
        return 0;
    const MpdSnapshot &s = view();
    const int start = std::max(s.start, 0);
    return start < s.rows.size() ? s.rows[start].id : 0;
}

EntryInfo MpdPlayer::entryInfo(EntryId id)
{
    const MpdSnapshot::Row *r = rowOf(id);
    if (!r)
        return {};
    if (r->seconds < 0)
        askTags(id);
    return {r->path, r->title, r->seconds, r->problem.isEmpty() ? m_refused.value(id) : r->problem};
}

} // namespace player
