#include "player/mpd/MpdTransport.h"

#include "player/PlayableFile.h"
#include "player/mpd/MpdAir.h"
#include "player/mpd/MpdConnection.h"
#include "player/mpd/MpdLink.h"
#include "player/mpd/MpdQueue.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <mpd/client.h>

namespace player {

namespace {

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

} // namespace

MpdTransport::MpdTransport(MpdLink &link, const MpdQueue &queue, MpdAir &air, Heard heard, Tell dropped)
    : m_link(link), m_queue(queue), m_air(air), m_heard(std::move(heard)), m_dropped(std::move(dropped))
{
}

void MpdTransport::select(EntryId entry)
{
    m_selectedKey = entry; // 0: the daemon's song is the current entry again
    m_selectedIndex = entry ? m_queue.indexOfKey(entry, m_selectedIndex) : 0;
}

int MpdTransport::currentIndex()
{
    if (m_selectedKey) {
        const int index = m_queue.indexOfKey(m_selectedKey, m_selectedIndex);
        if (index >= 0)
            return m_selectedIndex = index;
        m_selectedKey = 0;
    }
    const MpdStatus &status = m_air.status();
    return m_queue.indexOfSong(status.songId, status.songPos);
}

int MpdTransport::startIndex()
{
    const int index = currentIndex();
    return index >= 0 && index == m_queue.ghost() ? index + 1 : index;
}

// The file is looked at here, not on the window's thread: a share that hangs holds only this one.
void MpdTransport::refuseUnreadableFile(int index)
{
    if (!QFileInfo(m_queue.at(index).path).isAbsolute()) // the daemon's name, a stream
        return;
    const QString problem = PlayableFile::problem(m_queue.at(index).path);
    if (problem.isEmpty())
        return;
    m_air.refused(m_queue.at(index).key, problem);
    if (m_air.status().state != Stopped)
        m_selectedKey = 0; // the song on air plays on, and stays the current entry
    throw PlayerError(problem.toStdString());
}

void MpdTransport::play(EntryId entry, int fromMs)
{
    if (!entry)
        return;
    const int index = m_queue.indexOfKey(entry, m_selectedIndex);
    if (index < 0) {
        m_dropped(QStringLiteral("The song to play was removed from the list by another client meanwhile: "
                                 "nothing was started."));
        return;
    }
    refuseUnreadableFile(index);
    const MpdQueue::Entry &e = m_queue.at(index);
    if (e.id < 0) {
        // The song on air plays on, and stays the entry the program reads as current.
        if (m_air.status().state != Stopped)
            m_selectedKey = 0;
        throw PlayerError(e.refusal.toStdString());
    }
    const int id = e.id;
    m_selectedKey = 0;
    std::vector<Command> commands;
    if (const auto single = stopFinishing())
        commands.push_back(sendSingle(*single));
    if (fromMs > 0) {
        // A seek starts a stopped daemon at that moment, where play then seek would air the start
        // first; a paused one it leaves paused.
        commands.push_back(
            [id, fromMs](mpd_connection *c) { return mpd_send_seek_id_float(c, unsigned(id), fromMs / 1000.0f); });
        commands.push_back([](mpd_connection *c) { return mpd_send_pause(c, false); });
    } else {
        commands.push_back([id](mpd_connection *c) { return mpd_send_play_id(c, unsigned(id)); });
    }
    m_air.expect(LeftBecause::Skipped, true, index); // the daemon plays it from the start, even the song on air
    const auto done = qScopeGuard([this] { m_air.expectNothing(); });
    perform(commands);
    // Playing at a position is a song change even when the daemon's current song stays the same
    // (stopped on it after finish-and-stop): the window selects the row on air.
    m_air.countSongChange();
}

void MpdTransport::stop()
{
    std::vector<Command> commands;
    if (const auto single = stopFinishing())
        commands.push_back(sendSingle(*single));
    commands.push_back(mpd_send_stop);
    m_air.expect(LeftBecause::Stopped, false);
    const auto done = qScopeGuard([this] { m_air.expectNothing(); });
    perform(commands);
}

void MpdTransport::pause()
{
    const State state = m_air.status().state;
    if (state != Stopped) {
        const bool pause = state == Playing;
        perform({[pause](mpd_connection *c) { return mpd_send_pause(c, pause); }});
    }
}

void MpdTransport::step(int delta, EntryId from, bool onAir)
{
    const QString command = delta > 0 ? QStringLiteral("Next") : QStringLiteral("Prev");
    if (onAir != (m_air.status().state != Stopped) || (onAir && m_air.onAir() != from)) {
        m_dropped(
            QStringLiteral("%1 was not carried out: the song it was given for had already left the air.").arg(command));
        return;
    }
    if (onAir) {
        // Previous at the first entry plays it again.
        m_air.expect(LeftBecause::Skipped, true, std::max(m_air.status().onAirIndex(m_queue) + delta, 0));
        const auto done = qScopeGuard([this] { m_air.expectNothing(); });
        perform({delta > 0 ? mpd_send_next : mpd_send_previous});
        return;
    }
    // The daemon skips only while playing; stopped, the position moves.
    const int index = m_queue.indexOfKey(from, m_selectedIndex);
    if (index < 0) {
        m_dropped(QStringLiteral("%1 was not carried out: its song was removed from the list by another client.")
                      .arg(command));
        return;
    }
    const int row = m_queue.rowOf(index) + delta;
    if (row < 0 || row >= m_queue.rowCount())
        return;
    m_selectedIndex = m_queue.indexOfRow(row);
    m_selectedKey = m_queue.at(m_selectedIndex).key;
    m_air.countSongChange();
}

void MpdTransport::finish(EntryId onAir)
{
    const MpdStatus &status = m_air.status();
    if (status.state == Stopped || status.songId < 0 || m_air.onAir() != onAir) {
        if (onAir)
            m_dropped(QStringLiteral("\"Finish song && stop\" was not carried out: the song it was given for "
                                     "had already left the air."));
        return;
    }
    if (!m_finishing)
        m_finishing = Finishing{0, singleToRestore(status.single)};
    m_finishing->songId = status.songId;
    if (mpd_connection_cmp_server_version(m_link.command().get(), 0, 21, 0) < 0)
        perform({[](mpd_connection *c) { return mpd_send_single(c, true); }}); // before 0.21: stops after the song
    else
        perform({sendSingle(MPD_SINGLE_ONESHOT)});
}

std::optional<int> MpdTransport::finishingSong() const
{
    return m_finishing ? std::optional<int>(m_finishing->songId) : std::nullopt;
}

// Finish-and-stop: single oneshot makes the daemon pause at the start of the
// next song; stop there and give single back its value.
void MpdTransport::followFinishing()
{
    if (!m_finishing)
        return;
    const MpdStatus &status = m_air.status();
    if (status.state == Playing) {
        m_finishing->songId = status.songId; // next or previous: the new song is the one to finish
    } else if (status.state == Paused && status.songId != m_finishing->songId) {
        perform({mpd_send_stop, sendSingle(*stopFinishing())});
    } else if (status.state == Stopped) {
        const int single = *stopFinishing();
        if (status.single != single)
            perform({sendSingle(single)});
    }
}

std::optional<int> MpdTransport::stopFinishing()
{
    if (!m_finishing)
        return std::nullopt;
    const int single = m_finishing->savedSingle;
    m_finishing.reset();
    return single;
}

// Sends the commands and a status request as one command list.
void MpdTransport::perform(const std::vector<Command> &commands)
{
    MpdConnection &connection = m_link.roundTrip();
    mpd_connection *c = connection.get();
    connection.check(mpd_command_list_begin(c, true));
    for (const Command &command : commands)
        connection.check(command(c));
    connection.check(mpd_send_status(c) && mpd_command_list_end(c));
    for (size_t i = 0; i < commands.size(); ++i)
        connection.check(mpd_response_next(c));
    m_heard(MpdStatus::receive(connection));
}

} // namespace player
