/*
 * Every operation goes through write or read, which build the recorded line, refuse first when the
 * operation was set to fail, and then record it. When the player is not running, a write is
 * recorded and ignored, and a read is recorded and answers 0 or "". The playlist, its identities,
 * the position and the entry on air are shared by all operations. play and leaveAir queue
 * EntryBegan and EntryLeft for the event loop, while endSong delivers them before it returns.
 */
#include "player/RecordingPlayer.h"

#include "player/FileNameTitle.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace player {

namespace {

// An empty argument gives the bare name, e.g. "ClearPlaylist"; otherwise one blank separates them,
// e.g. "AppendFile /a.ogg".
QString line(const QString &operation, const QString &argument)
{
    return argument.isEmpty() ? operation : operation + u' ' + argument;
}

} // namespace

RecordingPlayer::RecordingPlayer(QObject *parent) : Player(parent) {}

// Each path gets its own new identity, so the same path twice becomes two entries; the state and
// the entry on air are left as they were.
void RecordingPlayer::setPlaylist(const QStringList &paths)
{
    m_playlist = paths;
    m_ids.clear();
    for (qsizetype i = 0; i < paths.size(); ++i)
        m_ids << ui::newEntryId();
    m_position = 0;
}

void RecordingPlayer::setState(State state)
{
    m_state = state;
    // Playing or paused, the entry at the position is on air; it is 0 when stopped or when the
    // position lies past the list, e.g. on an empty list.
    m_onAir = state == Stopped || m_position >= m_ids.size() ? 0 : m_ids[m_position];
}

void RecordingPlayer::post(const std::function<void()> &event)
{
    // Queued, so the event is raised only once the caller is back in the event loop, never inside
    // the call that caused it.
    QMetaObject::invokeMethod(this, event, Qt::QueuedConnection);
}

void RecordingPlayer::leaveAir(LeftBecause why)
{
    // m_onAir is cleared before the event is queued, so a second stop reports nothing: only an
    // entry actually on air leaves.
    if (const EntryId id = std::exchange(m_onAir, 0))
        post([this, id, why] { emit EntryLeft(id, why); });
}

void RecordingPlayer::refuseIfFailing(const QString &operation, const QString &text)
{
    if (!m_failing.contains(operation))
        return;
    // Recorded and thrown before the caller changes any state, so a refused call leaves the player
    // as it was.
    m_calls << text + " -> PlayerError";
    throw PlayerError("The player refused " + operation.toStdString() + ".");
}

bool RecordingPlayer::write(const QString &operation, const QString &argument)
{
    const QString text = line(operation, argument);
    refuseIfFailing(operation, text);
    m_calls << text;
    // The line is recorded even when not running; the result tells the caller whether to apply the
    // write.
    return m_running;
}

Long RecordingPlayer::read(const QString &operation, Long value, const QString &argument)
{
    const QString text = line(operation, argument);
    refuseIfFailing(operation, text);
    if (!m_running)
        value = 0;
    m_calls << text + " -> " + QString::number(value);
    return value;
}

QString RecordingPlayer::read(const QString &operation, const QString &value, const QString &argument)
{
    const QString text = line(operation, argument);
    refuseIfFailing(operation, text);
    const QString answer = m_running ? value : QString();
    m_calls << text + " -> " + answer;
    return answer;
}

QString RecordingPlayer::titleAt(Long position) const
{
    if (position < 0 || position >= m_playlist.size())
        return {};
    const QString &path = m_playlist[position];
    // A title set with setTitle wins over the one derived from the file name.
    return m_titles.value(path, fileNameTitle(path));
}

void RecordingPlayer::play(LeftBecause whyTheOldLeft, Long fromMs)
{
    // With no entry at the position nothing happens: no event is queued and the state stays as it
    // was.
    if (m_playlist.isEmpty() || m_position >= m_playlist.size())
        return;
    // The old entry's EntryLeft is queued before the new one's EntryBegan. Starting the entry
    // already on air reports it as leaving and beginning again.
    leaveAir(whyTheOldLeft);
    m_state = Playing;
    m_positionMs = fromMs;
    m_stopAfterSong = false;
    const EntryId id = m_onAir = m_ids[m_position];
    post([this, id] { emit EntryBegan(id); });
}

void RecordingPlayer::endSong()
{
    if (m_state == Stopped)
        return;
    // An entry on air that left the list is followed by the one that took its place.
    const bool ghost = !m_ids.contains(m_onAir);
    // E.g. three entries at position 2: 2 + 1 >= 3 stops. If the entry on air had left the list, 2
    // + 0 < 3 plays entry 2 instead.
    if (m_stopAfterSong || m_position + (ghost ? 0 : 1) >= m_playlist.size()) {
        leaveAir(LeftBecause::Finished);
        m_state = Stopped;
        m_stopAfterSong = false;
        // Delivers the queued EntryLeft and EntryBegan now, so they come before SongChange and
        // before endSong returns.
        QCoreApplication::sendPostedEvents(this);
        return;
    }
    if (!ghost)
        ++m_position;
    play(LeftBecause::Finished);
    QCoreApplication::sendPostedEvents(this);
    emit SongChange();
}

void RecordingPlayer::SendCommand(Long command)
{
    if (!write("SendCommand", QString::number(command)))
        return;
    switch (command) {
    case PlayCommand:
        play();
        break;
    case StopAfterCurrentCommand:
        // Asking while stopped sets nothing; play and StopPlayback clear it.
        m_stopAfterSong = m_state != Stopped;
        break;
    case CloseCommand:
        // From now on writes are only recorded and reads answer 0.
        m_running = false;
        break;
    default:
        break;
    }
}

Long RecordingPlayer::IsRunning() { return read("IsRunning", m_running ? 1 : 0); }

void RecordingPlayer::ClearPlaylist()
{
    if (!write("ClearPlaylist"))
        return;
    // The song on air plays on; its file is still told when its entry has gone.
    if (m_onAir && m_position < m_ids.size() && m_ids[m_position] == m_onAir)
        m_goneFiles.insert(m_onAir, m_playlist[m_position]);
    m_playlist.clear();
    m_ids.clear();
}

void RecordingPlayer::StartPlayback()
{
    if (write("StartPlayback"))
        play();
}

void RecordingPlayer::StartPlaybackAt(Long ms)
{
    if (!write("StartPlaybackAt", QString::number(ms)))
        return;
    // The entry that was on air leaves as Skipped, and the new one starts at ms.
    play(LeftBecause::Skipped, ms);
}

Long RecordingPlayer::PlayState() { return read("PlayState", m_state); }

Long RecordingPlayer::Position() { return read("Position", m_positionMs); }

Long RecordingPlayer::PlaylistPosition() { return read("PlaylistPosition", m_position); }

void RecordingPlayer::setPlaylistPosition(Long position)
{
    // An out-of-range position is recorded but leaves the position unchanged.
    if (write("setPlaylistPosition", QString::number(position)) && position >= 0 && position < m_playlist.size())
        m_position = position;
}

void RecordingPlayer::AppendEntry(EntryId id, const QString &path)
{
    if (!write("AppendFile", path))
        return;
    m_playlist << path;
    m_ids << id;
    // Entries are matched by identity: e.g. after ClearPlaylist, appending B and then the on-air A
    // moves the position to 1.
    if (id == m_onAir)
        m_position = Long(m_ids.size() - 1);
}

QString RecordingPlayer::PlaylistTitle(Long position)
{
    return read("PlaylistTitle", titleAt(position), QString::number(position));
}

QString RecordingPlayer::CurrentFileName()
{
    // A position past the list, e.g. after ClearPlaylist, answers "".
    return read("CurrentFileName", m_position < m_playlist.size() ? m_playlist[m_position] : QString());
}

QString RecordingPlayer::CurrentTitle() { return read("CurrentTitle", titleAt(m_position)); }

Long RecordingPlayer::PlaylistLength() { return read("PlaylistLength", Long(m_playlist.size())); }

void RecordingPlayer::StopPlayback()
{
    if (!write("StopPlayback"))
        return;
    leaveAir(LeftBecause::Stopped);
    m_state = Stopped;
    m_stopAfterSong = false;
}

void RecordingPlayer::PausePlayback()
{
    if (!write("PausePlayback"))
        return;
    // While stopped, pausing changes nothing.
    if (m_state == Playing)
        m_state = Paused;
    else if (m_state == Paused)
        m_state = Playing;
}

void RecordingPlayer::NextTrack()
{
    // At the last entry the call is recorded and does nothing; while stopped it only moves the
    // position.
    if (!write("NextTrack") || m_position + 1 >= m_playlist.size())
        return;
    ++m_position;
    if (m_state != Stopped)
        play();
}

void RecordingPlayer::PreviousTrack()
{
    if (!write("PreviousTrack") || m_position <= 0)
        return;
    --m_position;
    if (m_state != Stopped)
        play();
}

Long RecordingPlayer::StartupOption() { return read("StartupOption", m_startupOption); }

void RecordingPlayer::setStartupOption(Long value)
{
    if (write("setStartupOption", QString::number(value)))
        m_startupOption = value;
}

Long RecordingPlayer::PlaylistSongLength(Long position)
{
    // The length is -1 unless setLength gave the file one.
    const bool known = position >= 0 && position < m_playlist.size() && m_lengths.contains(m_playlist[position]);
    return read("PlaylistSongLength", known ? m_lengths.value(m_playlist[position]) : -1, QString::number(position));
}

Long RecordingPlayer::SongLength() { return read("SongLength", m_songLength); }

Long RecordingPlayer::FlagA() { return read("FlagA", m_flags[0]); }

void RecordingPlayer::setFlagA(Long value)
{
    if (write("setFlagA", QString::number(value)))
        m_flags[0] = value;
}

Long RecordingPlayer::FlagB() { return read("FlagB", m_flags[1]); }

void RecordingPlayer::setFlagB(Long value)
{
    if (write("setFlagB", QString::number(value)))
        m_flags[1] = value;
}

Long RecordingPlayer::FlagC() { return read("FlagC", m_flags[2]); }

void RecordingPlayer::setFlagC(Long value)
{
    if (write("setFlagC", QString::number(value)))
        m_flags[2] = value;
}

Long RecordingPlayer::FlagD() { return read("FlagD", m_flags[3]); }

void RecordingPlayer::setFlagD(Long value)
{
    if (write("setFlagD", QString::number(value)))
        m_flags[3] = value;
}

// The entry reads are not recorded: the calls recorded are the operations a test checks in order.
EntryId RecordingPlayer::PlaylistEntry(Long position)
{
    // 0 when not running or outside the list.
    return m_running && position >= 0 && position < m_ids.size() ? m_ids[position] : 0;
}

EntryId RecordingPlayer::OnAirEntry() { return m_running ? m_onAir : 0; }

EntryId RecordingPlayer::StartEntry() { return m_running && m_position < m_ids.size() ? m_ids[m_position] : 0; }

EntryInfo RecordingPlayer::entryInfo(EntryId id)
{
    if (!m_running)
        return {};
    const qsizetype at = m_ids.indexOf(id);
    // An identity not in the list gives the remembered file of an entry on air that left,
    // otherwise an empty path; its length is -1 either way.
    if (at < 0)
        return {m_goneFiles.value(id), {}, -1, {}};
    const QString &path = m_playlist[at];
    // The problem is always empty, since this player never refuses an entry.
    return {path, titleAt(Long(at)), m_lengths.value(path, -1), {}};
}

} // namespace player
