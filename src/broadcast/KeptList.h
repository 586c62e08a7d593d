#pragma once

#include "broadcast/Broadcast.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace broadcast {

// The list as an earlier run left it: the rows with their entries, the core's memory, and
// where the song on air had got to. The rows and the air are kept in two files: the air changes
// every moment, and a list of 10,000 rows must not be written that often.
struct KeptList {
    struct Air {
        EntryId entry = 0;    // on air (playing or paused); 0 for none
        Long positionMs = 0;  // how far it had got
        bool playing = false; // not paused
        bool ended = false;   // the program ended by Exit: nothing is to go on air again
        bool operator==(const Air &) const = default;
    };

    std::vector<Broadcast::Row> rows;
    Broadcast::Memory memory;
    Air air;

    static QByteArray listBytes(const std::vector<Broadcast::Row> &rows, const Broadcast::Memory &memory);
    static QByteArray airBytes(const Air &air);
    // Nothing when the bytes are not a whole list or air as written.
    static std::optional<KeptList> fromListBytes(const QByteArray &bytes);
    static std::optional<Air> fromAirBytes(const QByteArray &bytes);

    // Entries are this run's: the rows get new identities, and the memory and the air follow them.
    void renumber();
    // The row of the entry on air (1-based); 0 when it has none.
    int airRow() const;
    // The row that was playing when the program was cut off (not ended by Exit, not paused): after a
    // crash it is the one to go on air again. 0 when there is none.
    int rowCutOff() const;
};

} // namespace broadcast
