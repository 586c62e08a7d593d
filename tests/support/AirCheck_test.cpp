// The audio check itself, on captures put together from the test songs' own samples.
#include "AirCheck.h"

#include <gtest/gtest.h>

namespace {

using Kind = AirCheck::Kind;

// One run of the built capture, frames first to last inclusive.
struct Stretch {
    int song; // -1 silence, -2 a constant that is no song's
    qint64 first, last;
};

struct Case {
    const char *name;
    std::vector<Stretch> capture;
    // Compared in the order judge reports them.
    std::vector<std::pair<Kind, qint64>> faults; // kind and frames lost or silent
};

class AirCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        files = new AirSignalFiles;
        // At 44100 Hz, a is 88200 frames, more than the 65536 of one ramp cycle, and b is 44100
        // frames.
        songs = {files->make("a.wav", 2, 311), files->make("b.wav", 1, 523)}; // a is longer than one ramp
    }
    static void TearDownTestSuite() { delete files; }

    // Each frame goes through the gain of the `heard` songs, as an engine would hand it on;
    // silence writes 0 on both channels and a foreign sound 1000.
    static Samples capture(const std::vector<Stretch> &stretches, const std::vector<SignalSong> &heard = songs)
    {
        Samples out;
        for (const Stretch &s : stretches)
            for (qint64 n = s.first; n <= s.last; ++n) {
                const SignalSong *song = s.song >= 0 ? &heard[size_t(s.song)] : nullptr;
                out.push_back(song ? qint16(song->heardLeft(n)) : qint16(s.song == -1 ? 0 : 1000));
                out.push_back(song ? qint16(song->heardRight(n)) : qint16(s.song == -1 ? 0 : 1000));
            }
        return out;
    }

    static inline AirSignalFiles *files = nullptr;
    static inline std::vector<SignalSong> songs;
};

} // namespace

TEST_F(AirCheckTest, ReportsEachFaultWithItsSize)
{
    // The last frames: 2 s and 1 s at 44100 Hz, minus one.
    const qint64 endA = 88199, endB = 44099;
    // Worked sizes: 200 silent frames are 4.5 ms and 300 are 6.8 ms; skipping frames 3001 to 3044
    // loses 44 frames; in the restart, 2646 silent frames precede a replay of the 3001 frames 0 to
    // 3000; the wrap case starts at 60000 and crosses frame 65536.
    const Case cases[] = {
        {"a clean switch", {{-1, 0, 99}, {0, 0, endA}, {1, 0, endB}, {-1, 0, 99}}, {}},
        {"silence under 5 ms", {{0, 0, endA}, {-1, 0, 199}, {1, 0, 999}}, {}},
        {"a gap", {{0, 0, endA}, {-1, 0, 299}, {1, 0, 999}}, {{Kind::Gap, 300}}},
        {"a cut at a switch", {{0, 0, 5000}, {1, 0, 999}}, {{Kind::Cut, endA - 5000}}},
        {"a lost start", {{0, 0, endA}, {1, 800, 999}}, {{Kind::LostStart, 800}}},
        {"a skip of 1 ms", {{0, 0, 3000}, {0, 3045, 9000}}, {{Kind::Skip, 44}}},
        {"a restart", {{0, 0, 3000}, {-1, 0, 2645}, {0, 0, 999}}, {{Kind::Gap, 2646}, {Kind::Restart, 3001}}},
        {"a stop before the end", {{0, 0, 5000}, {-1, 0, 999}}, {{Kind::Cut, endA - 5000}}},
        {"across the ramp's wrap", {{-1, 0, 99}, {0, 60000, endA}, {-1, 0, 99}}, {{Kind::LostStart, 60000}}},
        {"sound of no song", {{0, 0, 999}, {-2, 0, 99}}, {{Kind::Unrecognised, 100}}},
    };
    for (const Case &c : cases) {
        const AirCheck air(capture(c.capture), songs);
        std::vector<std::pair<Kind, qint64>> found;
        for (const AirCheck::Fault &f : air.faults())
            found.emplace_back(f.kind, f.frames);
        // describe() prints every piece, so a failing case shows what was heard.
        EXPECT_EQ(found, c.faults) << c.name << "\n" << air.describe().toStdString();
    }
}

TEST_F(AirCheckTest, MeasuresTheSilenceOfASwitch)
{
    // The 441 silent frames are exactly 10 ms at 44100 Hz; song 1 never led to song 0, hence -1.
    const AirCheck air(capture({{0, 0, 4000}, {-1, 0, 440}, {1, 0, 999}}), songs);
    EXPECT_DOUBLE_EQ(air.switchGapMs(0, 1), 10);
    EXPECT_EQ(air.switchGapMs(1, 0), -1);
    ASSERT_EQ(air.aired(1).size(), 1u);
    EXPECT_EQ(air.aired(1)[0].first, 0);
    EXPECT_EQ(air.aired(1)[0].last, 999);
}

// Songs each under a gain of its own: recognised sample by sample, and a stretch of a song at
// another's gain (a gain changed late at a join) is no sound of any song.
TEST_F(AirCheckTest, JudgesSongsUnderTheirGains)
{
    std::vector<SignalSong> quieter = songs;
    quieter[0].gain = 0.7;
    quieter[1].gain = 0.2;
    std::vector<SignalSong> late = quieter;
    // In `late`, b plays at a's gain of 0.7, so its first 100 frames match no song at its own gain
    // of 0.2.
    late[1].gain = quieter[0].gain;
    const qint64 endA = 88199;
    const struct {
        const char *name;
        Samples capture;
        std::vector<std::pair<Kind, qint64>> faults;
    } cases[] = {
        {"a clean join", capture({{-1, 0, 99}, {0, 0, endA}, {1, 0, 999}}, quieter), {}},
        {"across the ramp's wrap", capture({{0, 65000, endA}, {1, 0, 999}}, quieter), {}},
        {"the gain changed late",
         [&] {
             // The rest resumes b at its own gain from frame 100, so b's only recognised piece
             // starts there: 100 frames unrecognised, then a lost start of 100.
             Samples c = capture({{0, 0, endA}, {1, 0, 99}}, late);
             const Samples rest = capture({{1, 100, 999}}, quieter);
             c.insert(c.end(), rest.begin(), rest.end());
             return c;
         }(),
         {{Kind::Unrecognised, 100}, {Kind::LostStart, 100}}},
    };
    for (const auto &c : cases) {
        // The check always gets the songs at their own gains.
        const AirCheck air(c.capture, quieter);
        std::vector<std::pair<Kind, qint64>> found;
        for (const AirCheck::Fault &f : air.faults())
            found.emplace_back(f.kind, f.frames);
        EXPECT_EQ(found, c.faults) << c.name << "\n" << air.describe().toStdString();
    }
}
