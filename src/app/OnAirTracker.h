#pragma once

#include "asrun/AsRunLog.h"
#include "player/Player.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace app {

// Tells the as-run log what goes on air: compares what the player airs now with what it
// aired at the last look, and decides how a song that left ended. A song that gives way to
// another by itself, or stops at its end, has finished; a transport command announces how
// the song it takes off the air ends. Without a log it reads nothing.
class OnAirTracker {
public:
    using Long = player::Long;

    // rowFile: the file of the player's entry at a position, as the window sent it.
    OnAirTracker(player::Player &player, std::function<QString(Long)> rowFile);

    // From now on the log is kept; it first logs what earlier runs left on air.
    void keep(asrun::AsRunLog &log);

    // Compares what is on air with what was: on every song change and progress tick.
    void look();

    // A transport command that may take the song on air off ends it for `reason`: looks
    // before it, and again when the returned guard goes.
    class [[nodiscard]] Command {
    public:
        explicit Command(OnAirTracker &tracker) : m_tracker(tracker) {}
        ~Command() { m_tracker.look(); }
        Command(const Command &) = delete;
        Command &operator=(const Command &) = delete;

    private:
        OnAirTracker &m_tracker;
    };
    Command command(asrun::EndReason reason);

    // The program ends: the song on air leaves the log's sight now.
    void programEnds();

private:
    struct Sighting {
        QString file;
        QString title;
        Long length = 0;
        bool lengthSure = false; // the entry's length, not the player's of the moment
        bool lengthSettled = false;
        Long positionMs = 0;
        bool paused = false;
    };
    struct Air {
        std::optional<Sighting> song;
        bool playerLost = false;
    };

    std::optional<Air> read(); // none when the reads disagree
    void observe(const Air &now);
    bool sameSong(const Sighting &now) const;
    asrun::EndReason endReason(const Air &now);
    void begin(const Sighting &song);

    player::Player &m_player;
    std::function<QString(Long)> m_rowFile;
    asrun::AsRunLog *m_log = nullptr;
    std::optional<Sighting> m_last;
    int m_airing = 0; // counts the songs begun
    QDateTime m_begun;
    std::optional<asrun::EndReason> m_expected; // announced by a command for the song on air then
    int m_expectedAiring = 0;
    QDateTime m_expectedAt;
    bool m_looking = false;
};

} // namespace app
