#pragma once

#include "player/mpd/MpdPassOver.h"
#include "player/mpd/MpdQueue.h"
#include "player/mpd/MpdSnapshot.h"
#include "player/mpd/MpdStatus.h"

#include <QHash>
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
//
// A song the daemon passed over without a sample aired (it could not decode it) leaves as
// Unplayable, seen on air or not (MpdPassOver tells which), and its entry says why: the
// daemon's error when it told one, which is then to be cleared so that the next is seen.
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
    // entry anew, even the one on air; target: the queue's index it means to put on air
    // (-1: none), from which the daemon may pass over what it cannot play. Ended by expectNothing.
    void expect(LeftBecause cause, bool replay, int target = -1);
    void expectNothing();
    // A song change the status does not show (a position moved while stopped, say).
    void countSongChange() { ++m_songChanges; }
    // The rows as the console wrote them.
    void told(const std::vector<MpdQueue::Wanted> &rows);
    // The daemon lost: the entry on air leaves for it, and every entry is told anew once found.
    void lost();
    // Why the daemon refused to play an entry or passed it over; said until it airs.
    void refused(EntryId entry, const QString &problem);
    // True once after an error of the daemon's was taken: it is to be cleared.
    bool takeErrorToClear() { return std::exchange(m_errorToClear, false); }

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
    int newError(const MpdQueue &queue);
    void leave(const MpdQueue &queue, int failed, int &from, qint64 &since);
    void passedOver(const MpdQueue &queue, int index, const QString &problem);
    void aired(EntryId entry);
    void forgetProblemsOfGone(const MpdQueue &queue);
    void noteLearned(const MpdQueue &queue, QList<EntryId> &learned);
    MpdSnapshot::Row rowAt(const MpdQueue &queue, int index) const;

    Tell m_notice;
    MpdStatus m_status;
    qint64 m_statusAt = 0;
    std::array<bool, 3> m_modes{};                     // consume, random, repeat, as last told
    std::optional<std::pair<int, int>> m_reportedSong; // id and position last reported
    quint64 m_songChanges = 0;
    EntryId m_airKey = 0;               // the entry on air, as last reported
    std::optional<LeftBecause> m_cause; // why it leaves, while a command of ours runs
    bool m_replaying = false;           // the command plays an entry anew, even the one on air
    int m_target = -1;                  // the index the command means to put on air
    qint64 m_commandAt = 0;             // when it was sent
    int m_airIndex = -1;                // the queue's index of the entry on air, as last heard
    bool m_airFailed = false;           // the daemon's error named the entry on air
    MpdPassOver m_passOver;             // the entry on air's time
    QString m_errorTaken;               // the daemon's error, once taken
    bool m_connecting = true;           // no status heard since the daemon was found
    bool m_errorToClear = false;
    QHash<EntryId, QString> m_problems; // why entries did not air, until they do
    QSet<EntryId> m_lastPassed;         // told as passed over when the air last changed
    bool m_problemsChanged = false;
    QList<MpdSnapshot::AirEvent> m_airEvents; // not yet published
    QSet<EntryId> m_knownInfo;                // entries published with their titles and lengths
    std::vector<EntryId> m_told;              // the rows as the console knows them
    QList<MpdSnapshot::Row> m_rows;           // the rows as last published
};

} // namespace player
