/*
 * Turns the player's began, left and info signals into AsRunLog calls, keeping the entry on air in
 * m_onAir so that each begin meets exactly one end. Nothing reaches the log until keep gives it
 * one and runs its recovery; programEnds ends the song on air and lets the log go, after which
 * every handler returns at once.
 */
#include "broadcast/AsRunTracker.h"

#include <QFile>

namespace broadcast {

using player::EntryId;
using player::LeftBecause;

AsRunTracker::AsRunTracker(player::Player &player, QObject *parent) : QObject(parent), m_player(player)
{
    connect(&player, &player::Player::EntryBegan, this, &AsRunTracker::began);
    connect(&player, &player::Player::EntryLeft, this, &AsRunTracker::left);
    connect(&player, &player::Player::PlaylistInfoChange, this, &AsRunTracker::learned);
}

void AsRunTracker::keep(asrun::AsRunLog &log)
{
    m_log = &log;
    log.recover();
    // A player found on air (a daemon a console takes over): its song is logged from now.
    if (const EntryId id = m_player.OnAirEntry())
        began(id);
}

asrun::AsRunLog::Song AsRunTracker::song(EntryId id)
{
    const player::EntryInfo info = m_player.entryInfo(id);
    // The path becomes file-name bytes through QFile::encodeName; an unknown, negative length
    // counts as 0 seconds.
    return {QFile::encodeName(info.path), info.title, int(std::max<player::Long>(0, info.seconds))};
}

void AsRunTracker::began(EntryId id)
{
    if (!m_log)
        return;
    if (m_onAir) // the player reports a leave before the next begin; a lost one ends here
        m_log->end(asrun::EndReason::Finished);
    m_onAir = id;
    m_log->begin(song(id));
    // Read straight after the begin, so a song that starts paused is logged as paused.
    m_log->setPaused(m_player.PlayState() == player::Paused);
}

void AsRunTracker::left(EntryId id, LeftBecause why)
{
    if (!m_log)
        return;
    // Only the entry on air ends a row; any other entry leaving adds a row only when unplayable,
    // and is ignored otherwise.
    if (id == m_onAir) {
        m_onAir = 0;
        m_log->end(endReason(why));
    } else if (why == LeftBecause::Unplayable) {
        // It never began: a row all the same, with nothing aired.
        if (const asrun::AsRunLog::Song passed = song(id); !passed.file.isEmpty())
            m_log->passedOver(passed);
    }
}

void AsRunTracker::learned(const QList<EntryId> &ids)
{
    // Only a change to the entry on air updates its row; changes to other entries are ignored.
    if (m_log && m_onAir && ids.contains(m_onAir))
        m_log->update(song(m_onAir));
}

void AsRunTracker::tick()
{
    if (!m_log || !m_onAir)
        return;
    m_log->setPaused(m_player.PlayState() == player::Paused);
    m_log->seen();
}

void AsRunTracker::programEnds()
{
    if (m_log && m_onAir)
        m_log->end(asrun::EndReason::ProgramEnded);
    // Cleared even without a log, so a later keep does not end a song from before.
    m_onAir = 0;
    m_log = nullptr;
}

asrun::EndReason AsRunTracker::endReason(LeftBecause why)
{
    switch (why) {
    case LeftBecause::Finished:
        return asrun::EndReason::Finished;
    case LeftBecause::Skipped:
        return asrun::EndReason::Skipped;
    case LeftBecause::Stopped:
        return asrun::EndReason::Stopped;
    case LeftBecause::Unplayable:
        return asrun::EndReason::Unplayable;
    case LeftBecause::PlayerLost:
        // PlayerLost, like any value outside the switch, falls through to the return below.
        break;
    }
    return asrun::EndReason::PlayerLost;
}

} // namespace broadcast
