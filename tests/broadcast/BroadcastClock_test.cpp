/*
 * Checks BroadcastClock's static helpers as pure functions of their input: duration turns seconds
 * into clock text, text builds the on-air line from a filled State, and runsDryInMs gives the
 * milliseconds until nothing is left to air. Each test is a table of cases run through one loop,
 * with the State set field by field.
 */
#include "broadcast/BroadcastClock.h"

#include <gtest/gtest.h>

using broadcast::BroadcastClock;

TEST(BroadcastClock, Durations)
{
    // Minutes are padded only below an hour: 3725 s is 1 h 2 min 5 s, so "1:02:05". A negative
    // count shows as "0:00".
    const std::pair<long long, const char *> cases[] = {
        {0, "0:00"},     {7, "0:07"},       {59, "0:59"},      {60, "1:00"},
        {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {36000 + 61, "10:01:01"},
        {-5, "0:00"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(BroadcastClock::duration(seconds), text) << seconds;
}

TEST(BroadcastClock, TextsOfTheStatesOfABroadcast)
{
    using Row = BroadcastClock::Row;
    const QDateTime now(QDate(2026, 12, 17), QTime(13, 30, 0));
    // These rows sum to 3980 s, the "1:06:20" stopped total. In oneUnknown the unknown row adds
    // nothing (3800 s, "1:03:20") and marks the total with "+".
    const std::vector<Row> known{{200, true}, {180, true}, {3600, true}};
    const std::vector<Row> oneUnknown{{200, true}, {1, false}, {3600, true}};
    struct Case {
        const char *what;
        bool onAir;
        ui::Long songSeconds, positionMs;
        int nextRow;
        std::vector<Row> rows;
        const char *text;
        // When set, the text gives the stop time after the song's rest and lists only the rows
        // that follow as "after".
        bool stops = false; // "Finish song && stop" holds
    };
    // Mid-list, a 200 s song at 66.5 s leaves "2:14". The rows from nextRow 1 add 180 + 3600 s, so
    // the list is 3914 s ("1:05:14"), ending at 13:30 + 1:05:14. With nextRow 0, every row is
    // still to come.
    const Case cases[] = {
        {"stopped: the list's total", false, 0, 0, 0, known, "list 1:06:20"},
        {"stopped, a length not known", false, 0, 0, 0, oneUnknown, "list 1:03:20+"},
        {"empty list", false, 0, 0, 0, {}, "list 0:00"},
        {"playing mid-list", true, 200, 66500, 1, known, "2:14 left \u00b7 list 1:05:14 \u00b7 ends 14:35:14"},
        {"playing the last song", true, 3600, 600000, 3, known, "50:00 left \u00b7 list 50:00 \u00b7 ends 14:20:00"},
        {"paused: the same figures from now", true, 180, 180000, 2, known,
         "0:00 left \u00b7 list 1:00:00 \u00b7 ends 14:30:00"},
        {"a later length not known", true, 200, 0, 1, oneUnknown,
         "3:20 left \u00b7 list 1:03:20+ \u00b7 ends 14:33:20+"},
        {"the song's own length not known", true, 0, 5000, 3, known,
         "?:?? left \u00b7 list 0:00+ \u00b7 ends 13:30:00+"},
        {"a song whose row is gone, before the rest", true, 60, 0, 0, known,
         "1:00 left \u00b7 list 1:07:20 \u00b7 ends 14:37:20"},
        {"the air stops with the song", true, 200, 66500, 1, known,
         "2:14 left \u00b7 stops 13:32:14 \u00b7 list 1:03:00 after", true},
        {"stops, a later length not known", true, 200, 0, 1, oneUnknown,
         "3:20 left \u00b7 stops 13:33:20 \u00b7 list 1:00:00+ after", true},
        {"stops, the song's own length not known", true, 0, 5000, 3, known,
         "?:?? left \u00b7 stops 13:30:00+ \u00b7 list 0:00 after", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BroadcastClock::State state;
        state.onAir = c.onAir;
        state.stopsAfterSong = c.stops;
        state.songSeconds = c.songSeconds;
        state.positionMs = c.positionMs;
        state.nextRow = c.nextRow;
        state.rows = c.rows;
        state.now = now;
        EXPECT_EQ(BroadcastClock::text(state).toStdString(), c.text);
    }
}

TEST(BroadcastClock, WhenTheAirRunsDry)
{
    using Row = BroadcastClock::Row;
    const std::vector<Row> known{{200, true}, {180, true}, {3600, true}};
    struct Case {
        const char *what;
        bool onAir, stops;
        ui::Long songSeconds, positionMs;
        int nextRow;
        std::vector<Row> rows;
        std::optional<long long> ms;
    };
    // The mid-list case traces as 133500 ms of the song plus 3780000 ms of later rows, giving
    // 3913500. A position past the known length gives 0, never a negative count. An unknown
    // length, or a stop after the song, gives no answer at all.
    const Case cases[] = {
        {"mid-list: the song's rest and every row after it", true, false, 200, 66500, 1, known, 3913500},
        {"the last song", true, false, 3600, 600000, 3, known, 3000000},
        {"past its known length: dry now", true, false, 180, 181000, 3, known, 0},
        {"nothing on air", false, false, 0, 0, 0, known, std::nullopt},
        {"the air stops with the song, as asked", true, true, 200, 0, 1, known, std::nullopt},
        {"the song's length not known", true, false, 0, 5000, 3, known, std::nullopt},
        {"a later length not known", true, false, 200, 0, 1, {{200, true}, {1, false}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BroadcastClock::State state;
        state.onAir = c.onAir;
        state.stopsAfterSong = c.stops;
        state.songSeconds = c.songSeconds;
        state.positionMs = c.positionMs;
        state.nextRow = c.nextRow;
        state.rows = c.rows;
        // now is never set here, so the result cannot depend on the wall clock.
        EXPECT_EQ(BroadcastClock::runsDryInMs(state), c.ms);
    }
}
