#pragma once

#include "player/mpd/MpdStatus.h"
#include "ui/EntryId.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct mpd_connection;

namespace player {

class MpdAir;
class MpdLink;
class MpdQueue;

// The commands that carry an entry: select it, play it, step from it, finish it, and
// stop and pause. Each is given for the entry the console saw; one whose entry no
// longer stands where it did when the daemon answers is dropped and told, never
// carried out on another song. "Finish song && stop" borrows the daemon's single mode
// and gives it back exactly.
class MpdTransport {
public:
    using Heard = std::function<void(const MpdStatus &)>;
    using Tell = std::function<void(const QString &)>;

    // heard: takes the status each command list ends with; dropped: tells a command not carried out.
    MpdTransport(MpdLink &link, const MpdQueue &queue, MpdAir &air, Heard heard, Tell dropped);

    void select(EntryId entry);               // 0: the daemon's current song
    void play(EntryId entry, int fromMs = 0); // the entry the console would start, fromMs into its song
    void stop();
    void pause();
    // From the entry on air (onAir), or stopped, from the entry a start would play.
    void step(int delta, EntryId from, bool onAir);
    void finish(EntryId onAir);

    // The entry PlaylistPosition names: the one selected last, else the daemon's current song.
    int currentIndex();
    // The entry StartPlayback plays: the current one, or after the ghost the entry that took its place.
    int startIndex();
    // The song a finish-and-stop runs for.
    std::optional<int> finishingSong() const;
    // The daemon moved on: its song is the current entry again.
    void songMoved() { m_selectedKey = 0; }
    // After each status heard: a finish-and-stop that reached the next song stops there.
    void followFinishing();
    void lost() { m_selectedKey = 0; }

private:
    using Command = std::function<bool(mpd_connection *)>;
    struct Finishing {
        int songId;
        int savedSingle;
    };

    void perform(const std::vector<Command> &commands);
    std::optional<int> stopFinishing();
    void refuseUnreadableFile(int index);

    MpdLink &m_link;
    const MpdQueue &m_queue;
    MpdAir &m_air;
    Heard m_heard;
    Tell m_dropped;
    EntryId m_selectedKey = 0; // the entry PlaylistPosition names, when written
    int m_selectedIndex = 0;
    std::optional<Finishing> m_finishing;
};

} // namespace player
