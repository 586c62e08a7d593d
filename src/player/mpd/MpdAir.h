#pragma once

#include "player/mpd/MpdQueue.h"
#include "player/mpd/MpdSnapshot.h"
#include "player/mpd/MpdStatus.h"

#include <QList>
#include <QSet>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace player {

// Follows the air from the daemon's status answers: the entry on air, the entries
// that began and left it and why, the song changes, the modes another client turned
// on. Builds the snapshots the window reads. The daemon does not say who changed its
// song: a change outside the commands of ours it is told of (expect) is its own.
class MpdAir {
public:
    using Tell = std::function<void(const QString &)>;

    explicit MpdAir(Tell notice);

    const MpdStatus &status() const { return m_status; }
    // The entry on air, as last reported (0: none).
    EntryId onAir() const { return m_airKey; }

    // Takes a status; true when the daemon's song is another one.
    bool take(const MpdStatus &status);
    // Reports the entry on air when it changed. finishingSong: the song a finish-and-stop
    // runs for, whose next one it leaves paused before stopping it.
    void follow(const MpdQueue &queue, std::optional<int> finishingSong);
    // A command of ours runs: the entry on air leaves for cause; replay: it plays an
    // entry anew, even the one on air. Ended by expectNothing.
    void expect(LeftBecause cause, bool replay);
    void expectNothing();
    // A song change the status does not show (a position moved while stopped, say).
    void countSongChange() { ++m_songChanges; }
    // The rows as the console wrote them.
    void told(const std::vector<MpdQueue::Wanted> &rows);
    // The daemon lost: the entry on air leaves for it, and every entry is told anew once found.
    void lost();

    // The indices that another part keeps: the entry PlaylistPosition names and the one a start plays.
    struct Places {
        int current = -1;
        int start = -1;
    };
    // What changed on air since the last call.
    void describeEvents(MpdSnapshot &s);
    // The rows and the song on air; rowsChanged: the queue changed since the last call;
    // editPending: a list of the console's is on its way.
    void describe(MpdSnapshot &s, const MpdQueue &queue, bool rowsChanged, bool editPending, Places places);

private:
    void noticeModes();
    EntryId airingKey(const MpdQueue &queue, std::optional<int> finishingSong) const;
    void noteLearned(const MpdQueue &queue, QList<EntryId> &learned);
    static MpdSnapshot::Row rowAt(const MpdQueue &queue, int index);

    Tell m_notice;
    MpdStatus m_status;
    qint64 m_statusAt = 0;
    std::array<bool, 3> m_modes{};                     // consume, random, repeat, as last told
    std::optional<std::pair<int, int>> m_reportedSong; // id and position last reported
    quint64 m_songChanges = 0;
    EntryId m_airKey = 0;                     // the entry on air, as last reported
    std::optional<LeftBecause> m_cause;       // why it leaves, while a command of ours runs
    bool m_replaying = false;                 // the command plays an entry anew, even the one on air
    QList<MpdSnapshot::AirEvent> m_airEvents; // not yet published
    QSet<EntryId> m_knownInfo;                // entries published with their titles and lengths
    std::vector<EntryId> m_told;              // the rows as the console knows them
    QList<MpdSnapshot::Row> m_rows;           // the rows as last published
};

} // namespace player
