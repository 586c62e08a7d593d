/*
 * Splits a captured stereo stream into pieces, which are runs of silence, runs of sound that is no
 * test song, and runs of consecutive frames of one test song, then walks those pieces to list the
 * faults. The constructor runs both passes in order. First split fills m_pieces frame by frame,
 * using matches to extend the current song piece and identify to find the song and frame where a
 * new stretch of sound begins. Then judge reads only m_pieces and the song lengths to build
 * m_faults. The query methods afterwards filter or merge these two lists without changing them.
 */
#include "AirCheck.h"

#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <cstdlib>

namespace {

// Differences of up to 2 count as equal: an expected 1000 matches anything from 998 to 1002.
constexpr int tolerance = 2;  // a lossless path hands the numbers over exactly; this allows a rounding
constexpr qint64 window = 64; // frames that must agree before a stretch of sound is taken for a song
constexpr qint64 minimum = 8; // fewer frames of a song than this, at the end of a capture, stay unrecognised

bool near(int a, int b) { return std::abs(a - b) <= tolerance; }

// The ramp wraps: -32768 follows 32767.
bool nearRight(qint16 a, int b) { return near(qint16(a - b), 0); }

// The capture interleaves left and right, two values per frame; the integer division drops an odd
// trailing value.
qint64 framesOf(const Samples &capture) { return qint64(capture.size() / 2); }

} // namespace

AirCheck::AirCheck(const Samples &capture, const std::vector<SignalSong> &songs) : m_songs(songs)
{
    // split must come first, since judge reads nothing but the pieces it leaves.
    split(capture);
    judge();
}

bool AirCheck::matches(int song, qint64 frame, qint16 left, qint16 right) const
{
    const SignalSong &s = m_songs[size_t(song)];
    // A frame outside the song never matches, so no piece can run past a song's last frame; the
    // right channel compares through nearRight, so a heard -32768 matches an expected 32767 + 1.
    return frame >= 0 && frame < s.frames && nearRight(right, s.heardRight(frame)) && near(left, s.heardLeft(frame));
}

bool AirCheck::identify(const Samples &capture, qint64 at, int &song, qint64 &frame) const
{
    const qint64 total = framesOf(capture);
    // Only the right (ramp) sample at `at` suggests the phase; the left sine must then agree over
    // the whole window.
    const double heard = capture[size_t(at * 2 + 1)];
    for (int k = 0; k < int(m_songs.size()); ++k) {
        const SignalSong &s = m_songs[size_t(k)];
        // Under a gain the ramp tells its phase only to within a few frames: the window decides.
        const qint64 phase = std::llround(heard / s.gain) + 32768;
        // At gain 1 the ramp gives the phase exactly; under gain g, rounding can shift it by up to
        // tolerance/g frames, so that many neighbours plus one are tried on each side: at gain 0.2
        // that is ceil(2 / 0.2) + 1 = 11.
        const qint64 spread = s.gain == 1 ? 0 : qint64(std::ceil(tolerance / s.gain)) + 1;
        for (qint64 p = phase - spread; p <= phase + spread; ++p) {
            // The ramp repeats every 65536 frames, so each frame with this phase is a candidate:
            // phase 100 in a song of 88200 frames gives frames 100 and 65636. A p below zero or
            // above 65535 wraps onto the ramp through the mask.
            for (qint64 n = p & 0xFFFF; n < s.frames; n += 0x10000) {
                // The window shrinks near the end of the song or of the capture; a span under
                // `minimum` is not tested.
                const qint64 span = std::min({window, s.frames - n, total - at});
                if (span < minimum)
                    continue;
                bool all = true;
                for (qint64 t = 0; all && t < span; ++t)
                    all = matches(k, n + t, capture[size_t((at + t) * 2)], capture[size_t((at + t) * 2 + 1)]);
                // Songs are tried in index order, and the first candidate that agrees over the
                // whole span wins.
                if (all) {
                    song = k;
                    frame = n;
                    return true;
                }
            }
        }
    }
    return false;
}

void AirCheck::split(const Samples &capture)
{
    const qint64 total = framesOf(capture);
    for (qint64 i = 0; i < total; ++i) {
        const qint16 left = capture[size_t(i * 2)], right = capture[size_t(i * 2 + 1)];
        Piece *last = m_pieces.empty() ? nullptr : &m_pieces.back();
        // While the next frame is exactly the one after the current piece's last, the piece grows;
        // identify runs only where that sequence breaks.
        if (last && last->song >= 0 && matches(last->song, last->last + 1, left, right)) {
            ++last->last;
            continue;
        }
        int song = -1;
        qint64 frame = 0;
        if (near(left, 0) && near(right, 0))
            song = -1;
        else if (!identify(capture, i, song, frame))
            song = -2;
        // Consecutive silent frames join one piece, and so do consecutive unrecognised ones; their
        // length is kept in `last` plus one, since `first` stays 0.
        if (song < 0 && last && last->song == song) {
            ++last->last;
            continue;
        }
        // A song piece starts with first and last on the identified frame; `at` records where in
        // the capture it began.
        m_pieces.push_back(song < 0 ? Piece{song, 0, 0, i} : Piece{song, frame, frame, i});
    }
}

void AirCheck::judge()
{
    const Piece *before = nullptr; // the last stretch of a song
    // Silent frames since the last song piece; an unrecognised piece neither adds to it nor resets
    // it.
    qint64 silence = 0;
    // Set only when silence precedes every song, so a capture that opens straight on a song
    // reports no lost start for it.
    bool silentStart = false;
    for (const Piece &p : m_pieces) {
        if (p.song == -1) {
            silence += p.last + 1;
            if (!before)
                silentStart = true;
            continue;
        }
        if (p.song == -2) {
            // Unrecognised faults carry song -1 and, as their moment, the frame of the capture
            // rather than of a song.
            m_faults.push_back({Kind::Unrecognised, -1, p.at, p.last + 1});
            continue;
        }
        if (!before) {
            if (silentStart && p.first > 0)
                m_faults.push_back({Kind::LostStart, p.song, 0, p.first});
        } else {
            // Only the rate matters to ms, so a default SignalSong serves: 300 silent frames are
            // about 6.8 ms and make a gap, while 200 frames, about 4.5 ms, do not.
            if (SignalSong{}.ms(silence) > gapMs)
                m_faults.push_back({Kind::Gap, p.song, p.first, silence});
            if (p.song == before->song) {
                // For the same song, a later start skips the frames between, and an earlier or
                // equal start replays them: after frames 0..3000, a piece from 0 is a restart of
                // 3001 frames.
                if (p.first > before->last + 1)
                    m_faults.push_back({Kind::Skip, p.song, before->last + 1, p.first - before->last - 1});
                else if (p.first <= before->last)
                    m_faults.push_back({Kind::Restart, p.song, p.first, before->last + 1 - p.first});
            } else {
                // For a change of song, the one before is cut if it stopped short of its final
                // frame, and the new one lost its start if it began after frame 0.
                const qint64 end = m_songs[size_t(before->song)].frames - 1;
                if (before->last < end)
                    m_faults.push_back({Kind::Cut, before->song, before->last + 1, end - before->last});
                if (p.first > 0)
                    m_faults.push_back({Kind::LostStart, p.song, 0, p.first});
            }
        }
        // `before` points into m_pieces, which stays unchanged for the whole walk.
        before = &p;
        silence = 0;
    }
    // Silence after the last song: it stopped there, so it is judged as ended.
    if (before && silence > 0) {
        const qint64 end = m_songs[size_t(before->song)].frames - 1;
        if (before->last < end)
            m_faults.push_back({Kind::Cut, before->song, before->last + 1, end - before->last});
    }
}

std::vector<AirCheck::Fault> AirCheck::faults(Kind kind) const
{
    std::vector<Fault> found;
    for (const Fault &f : m_faults)
        if (f.kind == kind)
            found.push_back(f);
    return found;
}

std::vector<AirCheck::Piece> AirCheck::aired(int song) const
{
    std::vector<Piece> found;
    for (const Piece &p : m_pieces)
        if (p.song == song)
            found.push_back(p);
    return found;
}

std::vector<AirCheck::Piece> AirCheck::airings(int song) const
{
    std::vector<Piece> found;
    for (const Piece &p : aired(song)) {
        // A piece carries on the previous airing when it starts on the frame after that airing's
        // last, whatever silence lay between.
        if (!found.empty() && p.first == found.back().last + 1)
            found.back().last = p.last;
        else
            found.push_back(p);
    }
    return found;
}

double AirCheck::switchGapMs(int from, int to) const
{
    qint64 silence = 0;
    int previous = -1;
    for (const Piece &p : m_pieces) {
        if (p.song == -1) {
            silence += p.last + 1;
        } else {
            // Only the first switch from `from` to `to` is measured. An unrecognised piece counts
            // as a song here: it resets the silence and becomes `previous`, so from, unknown
            // sound, to is not found.
            if (previous == from && p.song == to)
                return SignalSong{}.ms(silence);
            previous = p.song;
            silence = 0;
        }
    }
    return -1;
}

QString AirCheck::name(int song) const
{
    // Silence (-1) and unrecognised sound (-2) are named "?"; Unrecognised faults carry -1.
    return song >= 0 ? QFileInfo(m_songs[size_t(song)].path).fileName() : QStringLiteral("?");
}

QString AirCheck::describe() const
{
    const auto ms = [](qint64 frames) { return QString::number(SignalSong{}.ms(frames), 'f', 1) + " ms"; };
    QStringList lines{QStringLiteral("aired:")};
    for (const Piece &p : m_pieces) {
        if (p.song == -1)
            lines << "  silence " + ms(p.last + 1);
        else if (p.song == -2)
            lines << "  unrecognised sound " + ms(p.last + 1);
        else
            lines << QStringLiteral("  %1 from %2 to %3 (frames %4..%5 of %6)")
                         .arg(name(p.song), ms(p.first), ms(p.last), QString::number(p.first), QString::number(p.last),
                              QString::number(m_songs[size_t(p.song)].frames));
    }
    // Indexed by the value of Kind, so this order must follow the enum's.
    static const char *const kinds[] = {"cut", "lost start", "skip", "restart", "gap", "unrecognised"};
    lines << QStringLiteral("faults:");
    for (const Fault &f : m_faults)
        lines << QStringLiteral("  %1 of %2 at %3: %4")
                     .arg(QString::fromLatin1(kinds[int(f.kind)]), name(f.song), ms(f.moment), ms(f.frames));
    return lines.join('\n');
}
