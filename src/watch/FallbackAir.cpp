#include "watch/FallbackAir.h"

#include "playlist/PlaylistFile.h"

#include <QFileInfo>

namespace watch {

using player::EntryId;
using player::LeftBecause;

FallbackAir::FallbackAir(player::Player &player, const broadcast::Broadcast &broadcast, QObject *parent)
    : QObject(parent), m_player(player), m_broadcast(broadcast)
{
    // The core hears the player first: when an entry leaves, "Finish song && stop" is no longer
    // armed there, so it is remembered from the moment it was.
    connect(&m_broadcast, &broadcast::Broadcast::changed, this, [this] {
        if (m_broadcast.stopsAfterSong())
            m_stopAsked = true;
    });
    connect(&m_player, &player::Player::EntryBegan, this, [this](EntryId id) {
        m_stopAsked = false;
        m_ranDry = false;
        m_failed = false;
        m_fallbackBegan = m_ids.contains(id);
        if (id == m_waiting)
            m_waiting = 0;
    });
    connect(&m_player, &player::Player::EntryLeft, this, [this](EntryId, LeftBecause why) {
        m_ranDry = (why == LeftBecause::Finished || why == LeftBecause::Unplayable) && !m_stopAsked;
        if (why == LeftBecause::Stopped || why == LeftBecause::PlayerLost) {
            m_stopAsked = true;
            m_fallbackBegan = false;
        }
    });
}

QString FallbackAir::tick(const QString &file, std::optional<long long> runsDryInMs)
{
    if (m_player.IsRunning() == 0)
        return {};
    keepOrTakeBack();
    if (m_failed)
        return {};
    const player::Long state = m_player.PlayState();
    if (state == player::Stopped && m_ranDry) {
        m_ranDry = false; // one try: a refusal is said, not repeated every tick
        // The air ended before the player went on into the song added for it.
        return m_waiting ? play(m_waiting) : add(file, true);
    }
    if (!m_waiting && state == player::Playing && runsDryInMs && *runsDryInMs <= LeadMs)
        return add(file, false);
    return {};
}

bool FallbackAir::holds() const { return m_fallbackBegan && (m_waiting || m_player.PlayState() != player::Stopped); }

// A song added and not begun waits only while nothing follows it and no stop is asked.
void FallbackAir::keepOrTakeBack()
{
    if (!m_waiting)
        return;
    const int row = m_broadcast.rowOf(m_waiting);
    if (row == 0) { // the operator took it away
        m_ids.remove(std::exchange(m_waiting, 0));
        return;
    }
    if (row == int(m_broadcast.rows().size()) && !m_broadcast.stopsAfterSong() && !m_stopAsked)
        return;
    disarm();
}

void FallbackAir::disarm()
{
    if (!m_waiting)
        return;
    const EntryId id = std::exchange(m_waiting, 0);
    m_ids.remove(id);
    if (m_broadcast.rowOf(id) && m_broadcast.onAir() != id)
        hands.remove(id);
}

QString FallbackAir::add(const QString &file, bool play)
{
    QString problem = addAndPlay(file, play);
    m_failed = !problem.isEmpty(); // said once, tried again after the next song began
    return problem;
}

QString FallbackAir::addAndPlay(const QString &file, bool play)
{
    QString problem;
    const std::vector<playlist::PlaylistItem> songs = items(file, problem);
    if (songs.empty())
        return problem;
    const playlist::PlaylistItem &song = songs[m_next++ % songs.size()];
    const EntryId id = hands.append(song);
    if (!id)
        return QStringLiteral("Fallback: \u201c%1\u201d could not be added to the list.")
            .arg(QFileInfo(song.path).fileName());
    m_ids.insert(id);
    m_waiting = id;
    return play ? this->play(id) : QString();
}

QString FallbackAir::play(EntryId id)
{
    try {
        hands.play(id);
    } catch (const player::PlayerError &e) {
        return QStringLiteral("Fallback: the player refused it: ") + QString::fromUtf8(e.what());
    }
    return {};
}

std::vector<playlist::PlaylistItem> FallbackAir::items(const QString &file, QString &problem) const
{
    if (!playlist::PlaylistFile::isPlaylist(file))
        return {{file, {}, -1}};
    try {
        std::vector<playlist::PlaylistItem> listed = playlist::PlaylistFile::read(file);
        if (listed.empty())
            problem = QStringLiteral("Fallback: the playlist %1 lists no song.").arg(file);
        return listed;
    } catch (const std::exception &e) {
        problem = QStringLiteral("Fallback: ") + QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace watch
