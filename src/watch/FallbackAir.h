#pragma once

#include "broadcast/Broadcast.h"
#include "player/Player.h"
#include "playlist/PlaylistItem.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace watch {

// The fallback for a list that runs dry: the songs of a fallback file or playlist air one at a
// time, each a row added at the end of the list, until the operator's rows follow. A fallback
// song is added shortly before the air would run dry, so the player goes on into it as into any
// row, and taken back while it waits once rows follow it or "Finish song && stop" holds: it never
// cuts a song, and none begins once the operator's rows can play. When the air has run dry
// already (the last song ended by itself, none was asked to stop) the song is added and played.
class FallbackAir : public QObject {
    Q_OBJECT

public:
    // The list is the window's: what the fallback does to it, it asks of the window.
    struct Hands {
        // A row at the end of the list for the item; its entry, 0 when it could not be added.
        std::function<player::EntryId(const playlist::PlaylistItem &item)> append;
        std::function<void(player::EntryId id)> remove; // a row added and not begun
        std::function<void(player::EntryId id)> play;   // may throw the player's refusal
    };
    // How long before the air runs dry the next fallback song is added.
    static constexpr qint64 LeadMs = 5000;

    FallbackAir(player::Player &player, const broadcast::Broadcast &broadcast, QObject *parent = nullptr);

    Hands hands;

    // On every tick of the watch with the fallback armed. file: the fallback file or playlist;
    // runsDryInMs: the clock's figure now. Returns what went wrong putting the fallback on air,
    // once; empty when nothing did.
    QString tick(const QString &file, std::optional<long long> runsDryInMs);
    // The fallback is off: a song it added and not begun goes.
    void disarm();
    // A fallback song is on air, or the next one is about to follow it.
    bool holds() const;

private:
    void keepOrTakeBack();
    QString add(const QString &file, bool play);
    QString addAndPlay(const QString &file, bool play);
    QString play(player::EntryId id);
    // The songs of the file, read anew each time: the station may have changed it.
    std::vector<playlist::PlaylistItem> items(const QString &file, QString &problem) const;

    player::Player &m_player;
    const broadcast::Broadcast &m_broadcast;
    QSet<player::EntryId> m_ids;   // the rows it added
    player::EntryId m_waiting = 0; // added and not begun
    size_t m_next = 0;             // the next song of the file, round and round
    bool m_ranDry = false;         // the last song left by itself with nothing after it
    bool m_stopAsked = false;      // "Finish song && stop" or Stop since the last song began
    bool m_fallbackBegan = false;  // the song that began last is a fallback song
    bool m_failed = false;         // could not be put on air since the last song began
};

} // namespace watch
