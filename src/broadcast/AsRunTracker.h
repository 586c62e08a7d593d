#pragma once

#include "asrun/AsRunLog.h"
#include "player/Player.h"

namespace broadcast {

// Tells the as-run log what went on air, from the player's began and left events: every
// entry that began gets its row, however short it aired, ended as the player says it left;
// one the player passed over gets its row as unplayable, with nothing aired, whether it began
// or not. Without a log it does nothing.
class AsRunTracker : public QObject {
    Q_OBJECT

public:
    explicit AsRunTracker(player::Player &player, QObject *parent = nullptr);

    // From now on the log is kept: first what earlier runs left on air, then the song on air now.
    void keep(asrun::AsRunLog &log);
    // On every progress tick: a pause, and that the song is still on air.
    void tick();
    // The program ends: the song on air leaves the log's sight now.
    void programEnds();

    static asrun::EndReason endReason(player::LeftBecause why);

private:
    void began(player::EntryId id);
    void left(player::EntryId id, player::LeftBecause why);
    void learned(const QList<player::EntryId> &ids);
    asrun::AsRunLog::Song song(player::EntryId id);

    player::Player &m_player;
    asrun::AsRunLog *m_log = nullptr;
    player::EntryId m_onAir = 0;
};

} // namespace broadcast
