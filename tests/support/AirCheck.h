#pragma once

#include "AirSignal.h"

#include <QString>
#include <vector>

// What a capture of the output holds, told from the signal of the test songs: which stretch of
// which song was aired, in order, with the silence between, and the faults a listener would
// hear: a song left before its last sample (cut), a song begun after its first (lost start), a
// jump forward inside a song (skip), a song heard again from an earlier moment (restart), and
// silence longer than 5 ms between two stretches of sound (gap).
class AirCheck {
public:
    struct Piece {
        int song = -1;    // index into the songs; -1 silence, -2 sound of no test song
        qint64 first = 0; // first and last frame of the song aired (silence: its length in `last`)
        qint64 last = 0;
        qint64 at = 0; // frame of the capture where the piece begins
    };
    enum class Kind { Cut, LostStart, Skip, Restart, Gap, Unrecognised };
    struct Fault {
        Kind kind;
        int song;      // the song it happened to (for a gap: the one that followed it)
        qint64 moment; // frame of that song
        qint64 frames; // how much was lost, or how long the silence was
    };

    AirCheck(const Samples &capture, const std::vector<SignalSong> &songs);

    const std::vector<Piece> &pieces() const { return m_pieces; }
    const std::vector<Fault> &faults() const { return m_faults; }
    std::vector<Fault> faults(Kind kind) const;
    // The stretches of one song, in the order they were aired.
    std::vector<Piece> aired(int song) const;
    // The airings of one song: its stretches, each joined to the one before where it goes on where
    // that one ended (a gap of a busy machine breaks a stretch, not an airing).
    std::vector<Piece> airings(int song) const;
    // Silence between the end of one song's stretch and the next song's, in ms (-1 when `to` never followed `from`).
    double switchGapMs(int from, int to) const;
    // Everything, for a failing test's message.
    QString describe() const;

    static constexpr double gapMs = 5;

private:
    void split(const Samples &capture);
    bool matches(int song, qint64 frame, qint16 left, qint16 right) const;
    bool identify(const Samples &capture, qint64 at, int &song, qint64 &frame) const;
    void judge();
    QString name(int song) const;

    std::vector<SignalSong> m_songs;
    std::vector<Piece> m_pieces;
    std::vector<Fault> m_faults;
};
