#pragma once

#include "broadcast/BroadcastClock.h"
#include "player/Player.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

namespace broadcast {

using player::EntryId;
using player::Long;

// What decides what airs: the list as entries, the entry on air as the player reports it,
// the entry "Finish song && stop" left the broadcast at, and the transport rules. It holds
// no widget; the window shows its state and passes the operator's commands on.
//
// Rows are numbered 1 to rowCount() from the top, as the window's list shows them; the
// player's positions are rows - 1, since every rewrite sends the rows in order.
class Broadcast : public QObject {
    Q_OBJECT

public:
    struct Row {
        EntryId id = 0;
        QString path;
        Long seconds = 0;   // its length, when known
        bool known = false; // the length is the file's (0 with known: a file without audio)
        QString title;      // as the player words it, once it has
    };

    explicit Broadcast(player::Player &player, QObject *parent = nullptr);

    // The rows as they stand now, written to the player as they are (the song on air plays on).
    void setRows(std::vector<Row> rows);
    // The rows as they stand now, when they are the player's list already.
    void followRows(std::vector<Row> rows);
    const std::vector<Row> &rows() const { return m_rows; }
    int rowOf(EntryId id) const; // 0 when no row is that entry
    // The rows of the player's list as it plays on: a console that starts while its player is on
    // air takes the broadcast over, and "Play" continues after the song on air.
    std::vector<Row> takeOver();
    // Another writer changed the player's list: its entries are the rows now, with what is known
    // of each row kept. What follows the song on air and where "Play" goes on follow as for an edit.
    std::vector<Row> followPlayer();

    // The player passed over or refused the entry's file; until the entry airs or its row goes.
    bool isSkipped(EntryId id) const { return m_skipped.contains(id); }

    EntryId onAir() const { return m_onAir; }
    int onAirRow() const { return rowOf(m_onAir); } // 0 also while a song whose row is gone plays on

    // The commands. Each may throw the player's refusal.
    void startQueue();
    void stop();
    // Lets the song on air end, then stops; returns its row (0 when it has none).
    int finishAndStop();
    enum class PlayResult { Started, AlreadyOnAir, NoNextSong };
    // Goes on after the entry "Finish song && stop" left the broadcast at; before it was ever
    // used, with the second row.
    PlayResult play();
    // Airs the row; false, and nothing touched on air, when there is no such row (none selected).
    bool playRow(int row);
    // The row "Play" starts (1-based; past the last row when none follows); 0 before the first
    // "Finish song && stop" or takeover.
    int resumeRow() const;
    // "Finish song && stop" holds: the player stops once the song on air ends.
    bool stopsAfterSong() const { return m_stopArmed; }
    // The status bar's word on the queue since Start Queue or Stop: never that it plays while
    // the player is not running.
    QString queueStatus() const;

    // The clock's figures now; positionMs and songSeconds describe the song on air.
    BroadcastClock::State clockState(const QDateTime &now, Long songSeconds, Long positionMs) const;

    // What the core remembers beside the rows, to be kept with them.
    struct Memory {
        EntryId onAir = 0;
        EntryId onAirNext = 0;
        std::optional<EntryId> resume;
        bool resumeAt = false;
        bool finishing = false;
        bool stopArmed = false;
        bool operator==(const Memory &) const = default;
    };
    Memory memory() const;
    // The rows and memory an earlier run left, written to the player; nothing is started. The
    // memory's entries are rows of these.
    void restore(std::vector<Row> rows, const Memory &memory);
    // Puts the row on air again as it was when the earlier run ended: from where its song had got
    // to (positionMs), "Finish song && stop" armed again when it was. False when there is no such row.
    bool resumeRow(int row, const Memory &memory, Long positionMs);

signals:
    // The entry on air began; its row (0 when it has none).
    void began(int row);
    // Titles or lengths of these entries' rows became known; the rows hold them already.
    void learned(const QList<player::EntryId> &ids);
    // The rows or the memory changed: what is kept of the list is out of date.
    void changed();
    // The player passed over a row's entry; `notice` names its file and the player's reason.
    void skipped(player::EntryId id, const QString &notice);
    // A row passed over before has aired.
    void skipCleared(player::EntryId id);
    // The player refused the row's file when it was played: marked skipped, the refusal told by
    // the command that met it.
    void refused(player::EntryId id);

private:
    void entryBegan(EntryId id);
    void entryLeft(EntryId id, player::LeftBecause why);
    // announced: the player said so; otherwise only a known length tells that its tags were read.
    void infoLearned(const QList<EntryId> &ids, bool announced);
    std::vector<Row> playerRows() const;
    EntryId successor(const std::vector<Row> &old, EntryId gone) const;
    void reindex();
    QHash<EntryId, int> follow(std::vector<Row> rows); // the rows' places before
    void learnNewRows(const QHash<EntryId, int> &before);
    void playAsked(int index, const std::function<void()> &call); // index: the row - 1
    void markRefused(EntryId id);

    player::Player &m_player;
    std::vector<Row> m_rows;
    QHash<EntryId, int> m_rowOf; // 1-based
    EntryId m_onAir = 0;
    EntryId m_onAirNext = 0; // the row that took the place of the song on air, once its row is gone
    QSet<EntryId> m_skipped;
    EntryId m_asked = 0; // the entry last asked to play: the daemon may refuse its file later
    // Where "Play" goes on: after m_resume, or at it when its own row is gone (m_resumeAt).
    std::optional<EntryId> m_resume;
    bool m_resumeAt = false;
    bool m_finishing = false; // "Finish song && stop" follows what airs until "Play"
    bool m_stopArmed = false; // until the song on air leaves or another command takes over
    enum class Queue { NotQueued, Playing, Stopped } m_queue = Queue::NotQueued;
};

} // namespace broadcast
