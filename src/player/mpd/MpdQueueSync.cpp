#include "player/mpd/MpdQueueSync.h"

#include "player/PlayableFile.h"
#include "player/mpd/MpdConnection.h"
#include "player/mpd/MpdIndexing.h"
#include "player/mpd/MpdLink.h"
#include "player/mpd/QueueMerge.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <mpd/client.h>

namespace player {

namespace {

constexpr unsigned kPerAddMs = 2; // a file outside the database is read by the daemon
constexpr unsigned kTagChunk = 1000;
constexpr unsigned kResyncChunk = 2048;
constexpr qsizetype kListLimit = 1024 * 1024; // half the daemon's default max_command_list_size
constexpr int kMaxPathBytes = 3000;           // libmpdclient builds each command line in 4 KiB
constexpr int kRefusalsShown = 5;

// A name that cannot travel as one argument of one command line is refused
// here: a line break would end the command and start another.
QString pathProblem(const QString &path, const QByteArray &utf8)
{
    if (utf8.contains('\n') || utf8.contains('\r') || utf8.contains('\0'))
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

} // namespace

MpdQueueSync::MpdQueueSync(MpdLink &link, const MpdStatus &status, MpdMusicFolder musicFolder, Heard heard)
    : m_link(link), m_status(status), m_musicFolder(std::move(musicFolder)), m_heard(std::move(heard)),
      m_listLimit(kListLimit)
{
}

void MpdQueueSync::write(std::vector<EntryId> base, std::vector<MpdQueue::Wanted> mine)
{
    // Lists not sent yet add up: the first one's base, the last one's entries.
    if (m_edit)
        m_edit->mine = std::move(mine);
    else
        m_edit = ListEdit{std::move(base), std::move(mine)};
}

void MpdQueueSync::found()
{
    if (m_link.isLocal()) // before the queue is read: its names are relative to it
        m_musicFolder.learn(m_link.command().musicDirectory());
    resync();
    // A daemon that came back empty was restarted: it gets the list it had back, with
    // what was written meanwhile. Otherwise its queue stands, edited by what was written.
    if (m_queue.size() == 0 && (!m_beforeLoss.empty() || m_edit))
        m_edit = ListEdit{{}, m_edit ? m_edit->mine : m_beforeLoss};
    m_beforeLoss.clear();
    flushQuietly();
}

void MpdQueueSync::lost()
{
    m_beforeLoss = m_queue.rows();
    m_queue.clear();
    changed();
}

// Once the daemon has left the ghost (the next song, a stop), nothing may play it again:
// the next rewrite deletes it.
void MpdQueueSync::followGhost()
{
    const int ghost = m_queue.ghost();
    if (ghost >= 0 && (m_status.state == Stopped || m_queue.at(ghost).id != m_status.songId))
        m_tidy = true;
}

void MpdQueueSync::refresh()
{
    const MpdStatus s = MpdStatus::fetch(m_link.roundTrip());
    if (s.version != m_status.version || int(s.length) != m_queue.heldCount())
        resync();
    else
        m_heard(s);
}

// Paths as appended and selection survive by id; entries the daemon refused are forgotten.
void MpdQueueSync::resync()
{
    MpdConnection &connection = m_link.command();
    mpd_connection *c = connection.get();
    std::vector<MpdQueue::Entry> fresh;
    MpdStatus status;
    for (int attempt = 0;; ++attempt) {
        fresh.clear();
        bool consistent = true;
        try {
            // In pieces, within the daemon's output buffer; one status per piece tells a change apart.
            for (unsigned start = 0;; start += kResyncChunk) {
                m_link.roundTrip().check(mpd_command_list_begin(c, true) && mpd_send_status(c) &&
                                         mpd_send_list_queue_range_meta(c, start, start + kResyncChunk) &&
                                         mpd_command_list_end(c));
                const MpdStatus piece = MpdStatus::receive(connection, false);
                while (mpd_song *song = mpd_recv_song(c)) {
                    MpdQueue::Entry e;
                    e.id = int(mpd_song_get_id(song));
                    e.uri = QString::fromUtf8(mpd_song_get_uri(song));
                    e.path = m_musicFolder.toLocal(e.uri);
                    MpdQueue::setTags(e, song);
                    fresh.push_back(std::move(e));
                    mpd_song_free(song);
                }
                connection.check(mpd_response_finish(c));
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
    m_heard(status);
}

QString MpdQueueSync::uriOf(const QString &path) const { return m_musicFolder.toDaemon(path, m_link.isLocal()).uri; }

// A file the daemon refused keeps its refusal, which the call that plays it reports: a
// list that went out on its own speaks through no other call.
void MpdQueueSync::flushQuietly()
{
    try {
        flush();
    } catch (const PlayerError &) {
    }
}

void MpdQueueSync::flush()
{
    if ((!m_edit && !m_tidy) || !m_link.connected())
        return;
    m_tidy = false;
    m_indexed.clear();
    QStringList refusals;
    for (int unknown = 0;;) {
        // Planned anew after each answer: the queue it starts from may have changed.
        const Applied applied = applyPlan(m_queue.plan(target(), m_status.onAirIndex(m_queue)));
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
std::vector<MpdQueue::Wanted> MpdQueueSync::target() const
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
// rebuilds the queue from the plan; what needs no answer is done while the
// daemon works on the last list. Stops at the first edit the daemon refuses:
// a refused file becomes an entry the daemon does not hold.
MpdQueueSync::Applied MpdQueueSync::applyPlan(MpdQueue::Rewrite rewrite)
{
    const std::vector<QueueEdit> &edits = rewrite.plan.edits;
    if (edits.empty()) { // nothing to send; entries refused before may be dropped
        m_queue.rebuild(rewrite, {}, -1, false, false, {});
        changed();
        return {};
    }
    MpdConnection &connection = m_link.command();
    mpd_connection *c = connection.get();
    const bool local = m_link.isLocal();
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
    std::optional<MpdStatus> last;

    for (size_t done = 0; done < edits.size() && failed < 0;) {
        size_t end = done;
        qsizetype bytes = 0;
        unsigned adds = 0;
        std::vector<size_t> editOf; // for each command sent: its edit
        QString localRefusal;
        m_link.roundTrip().check(mpd_command_list_begin(c, true));
        for (; end < edits.size(); ++end) {
            const QueueEdit &e = edits[end];
            QByteArray utf8;
            if (e.kind == QueueEdit::Add) {
                const QString &path = rewrite.target[e.wanted].path;
                const MpdMusicFolder::Name name = m_musicFolder.toDaemon(path, local);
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
                    connection.check(mpd_send_delete_id(c, unsigned(heldIds[size_t(position)])));
                    editOf.push_back(end);
                }
                break;
            case QueueEdit::Move:
                if (e.item >= 0)
                    connection.check(mpd_send_move_id(c, unsigned(m_queue.at(e.item).id), unsigned(e.to)));
                else // the entries just added at the end, into their places
                    connection.check(
                        mpd_send_move_range(c, unsigned(e.from), unsigned(e.from + e.count), unsigned(e.to)));
                editOf.push_back(end);
                break;
            case QueueEdit::Add:
                ++adds;
                connection.check(mpd_send_add_id_to(c, utf8.constData(), unsigned(e.to)));
                editOf.push_back(end);
                break;
            }
        }
        connection.check(mpd_send_status(c) && mpd_command_list_end(c));
        // The daemon answers a list as a whole, after reading every file it adds.
        connection.setTimeout(m_link.timeoutMs() + adds * kPerAddMs);
        if (end == edits.size())
            MpdQueue::wordTitles(rewrite);
        try {
            for (const size_t k : editOf) {
                if (edits[k].kind == QueueEdit::Add) {
                    ids[k] = mpd_recv_song_id(c);
                    if (ids[k] < 0)
                        connection.fail();
                }
                connection.check(mpd_response_next(c));
            }
            last = MpdStatus::receive(connection);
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
        connection.setTimeout(m_link.timeoutMs());
        done = end;
    }

    if (failed >= 0 && edits[failed].kind != QueueEdit::Add)
        return {Outcome::Unknown, message}; // the queue is not what it was thought to be

    const bool full = failed >= 0 && failedCode == MPD_SERVER_ERROR_PLAYLIST_MAX;
    const QString refusedPath = failed >= 0 ? rewrite.target[edits[failed].wanted].path : QString();
    const bool indexed = failedCode == MPD_SERVER_ERROR_NO_EXIST && indexNewFile(uriOf(refusedPath));
    // A file this machine can look at is refused in the words the embedded engine would use.
    if (failed >= 0 && !full && !indexed && QFileInfo(refusedPath).isAbsolute())
        if (const QString local = PlayableFile::problem(refusedPath); !local.isEmpty())
            message = local;
    m_queue.rebuild(rewrite, ids, failed, full, indexed, message);
    changed();

    // The version these edits leave is ours: later events about it change nothing.
    const MpdStatus s = failed < 0 && last ? *last : MpdStatus::fetch(m_link.roundTrip());
    if (int(s.length) != m_queue.heldCount())
        resync(); // someone else edited the queue meanwhile
    else
        m_heard(s);

    if (failed < 0)
        return {};
    if (indexed)
        return {Outcome::Indexed, {}};
    return {full ? Outcome::Full : Outcome::Refused, full ? message : refusalText(refusedPath, message)};
}

bool MpdQueueSync::indexNewFile(const QString &path)
{
    if (m_indexed.contains(path))
        return false;
    m_indexed.insert(path);
    return MpdIndexing::index(m_link.command(), path, m_link.timeoutMs());
}

// Titles and lengths of entries added here are read when first asked for, a
// thousand at a time: the rewrite itself stays one round trip.
void MpdQueueSync::ensureTags(int index)
{
    if (index < 0 || index >= m_queue.size() || m_queue.at(index).id < 0 || m_queue.at(index).tagged)
        return;
    MpdConnection &connection = m_link.roundTrip();
    mpd_connection *c = connection.get();
    const unsigned first = unsigned(m_queue.daemonPosition(index));
    connection.check(mpd_send_list_queue_range_meta(c, first, first + kTagChunk));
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
    connection.check(mpd_response_finish(c));
    changed();
    if (!matches)
        resync();
    else
        shareTags(index, i);
}

// Every copy of a file learned has the same title and length: the window shows them all at once.
void MpdQueueSync::shareTags(int first, int end)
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

} // namespace player
