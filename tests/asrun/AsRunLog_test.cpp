/*
 * Drives the as-run log with LogFolder's controlled clock and folders and reads back the CSV rows
 * it leaves. A song is one row in the file of its start day, with seconds on air that leave out
 * pauses and wall-clock steps. A song left on air by a dropped log is logged once by the next
 * log's recovery. Titles and file name bytes must read back unchanged, an unwritable folder is
 * reported once and its rows written later in order, and two logs on one file keep rows whole.
 */
#include "LogFolder.h"
#include "UiPrinters.h"
#include "asrun/ConsoleName.h"
#include "asrun/PathText.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using asrun::AsRunLog;
using asrun::EndReason;
using asrun::PathText;

class AsRunLogTest : public LogFolder {
protected:
    // Reads a timestamp with its offset so it compares with a QDateTime as one instant.
    static QDateTime parsed(const QString &timestamp) { return QDateTime::fromString(timestamp, Qt::ISODate); }
};

TEST_F(AsRunLogTest, EachSongIsOneRowInTheFileOfTheDayItStarted)
{
    const auto owned = open();
    AsRunLog &log = *owned;
    log.begin({"/music/a.ogg", "Band - Alpha", 183});
    clock.advance(60);
    log.setPaused(true); // a pause does not count as time on air
    clock.advance(30);
    log.setPaused(false);
    clock.advance(93);
    // Alpha airs 60 + 93 = 153 seconds, leaving out the 30 paused, while its end time, 183 seconds
    // after the start, still counts them.
    log.end(EndReason::Finished);

    // Beta starts ten seconds before midnight and ends twenty seconds later, on the next day, yet
    // its row stays in the file of the day it started.
    clock.time = QDateTime(QDate(2026, 12, 17), QTime(23, 59, 50), Qt::OffsetFromUTC, 3600);
    // Begun with no title and no length, Beta's row takes what update gives later: Beta and 40.
    log.begin({"/music/b.ogg", "", 0});
    log.update({"/music/b.ogg", "Beta", 40});
    clock.advance(20);
    log.end(EndReason::Skipped);
    log.begin({"/music/c.ogg", "Gamma", 40});
    clock.advance(1);
    log.end(EndReason::Stopped);
    // The wall clock is stepped back an hour while a song airs: its seconds on air are still its own.
    log.begin({"/music/d.ogg", "Delta", 40});
    clock.advance(10);
    clock.time = clock.time.addSecs(-3600);
    clock.advance(5);
    // Delta's seconds are 10 + 5 = 15, while its end stamp comes from the stepped wall clock and
    // reads earlier than its start.
    log.end(EndReason::Finished);
    ASSERT_TRUE(log.settle());

    QList<QStringList> logged = rows(), nextDay = rows("2026-12-18");
    // Each airing has an identity of its own, and the rows say which console wrote them.
    QSet<QString> airings;
    // The last field taken off is the console, the one before it the airing identity, leaving
    // seven to compare.
    for (QStringList *row : {&logged[0], &logged[1], &nextDay[0], &nextDay[1]}) {
        ASSERT_EQ(row->size(), 9);
        EXPECT_EQ(row->takeLast(), "studio-a");
        airings.insert(row->takeLast());
    }
    EXPECT_EQ(airings.size(), 4);
    EXPECT_FALSE(airings.contains(""));
    EXPECT_EQ(logged, (QList<QStringList>{
                          {"2026-12-17T10:00:00+01:00", "2026-12-17T10:03:03+01:00", "153", "183", "Band - Alpha",
                           "/music/a.ogg", "finished"},
                          {"2026-12-17T23:59:50+01:00", "2026-12-18T00:00:10+01:00", "20", "40", "Beta", "/music/b.ogg",
                           "skipped"},
                      }));
    EXPECT_EQ(nextDay, (QList<QStringList>{{"2026-12-18T00:00:10+01:00", "2026-12-18T00:00:11+01:00", "1", "40",
                                            "Gamma", "/music/c.ogg", "stopped"},
                                           {"2026-12-18T00:00:11+01:00", "2026-12-17T23:00:26+01:00", "15", "40",
                                            "Delta", "/music/d.ogg", "finished"}}));
    // An offset of -(3 × 3600 + 1800) = -12600 seconds is written as -03:30, with sign and
    // minutes.
    EXPECT_EQ(AsRunLog::timestamp(QDateTime(QDate(2026, 7, 1), QTime(8, 5, 9), Qt::OffsetFromUTC, -(3 * 3600 + 1800))),
              "2026-07-01T08:05:09-03:30");
}

TEST_F(AsRunLogTest, ASongOnAirWhenTheProgramWasKilledIsLoggedAtTheNextStart)
{
    const QDateTime started = clock.time;
    {
        const auto killed = open();
        killed->begin({"/music/a.ogg", "Alpha", 300});
        clock.advance(40);
        killed->seen(); // the last tick before the kill
        ASSERT_TRUE(killed->settle());
        // The clock moves 100 seconds past the last sign of life, so the row must end at 40, not
        // 140.
        clock.advance(100);
    } // dropped without an end, as a kill leaves it

    auto running = open(); // on air now: not taken for gone
    running->begin({"/music/b.ogg", "Beta", 300});
    ASSERT_TRUE(running->settle());

    const auto next = open();
    next->recover();
    next->recover(); // once only
    ASSERT_TRUE(next->settle());
    const QList<QStringList> logged = rows();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0][0], "2026-12-17T10:00:00+01:00");
    EXPECT_EQ(parsed(logged[0][1]), started.addSecs(40)); // last seen, in the machine's own zone
    // Seconds on air run to the last time seen: 40 of the 300-second song.
    EXPECT_EQ(logged[0].mid(2, 5), (QStringList{"40", "300", "Alpha", "/music/a.ogg", "program ended"}));

    running->end(EndReason::Finished);
    // Dropping the log after its end lets the pending row be written.
    running.reset();
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"2026-12-17.csv"})
        << "state left behind";
}

TEST_F(AsRunLogTest, HostileTitlesAndNamesKeepTheRowOneRecordAndReadBackTheSame)
{
    const std::pair<QString, QByteArray> cases[] = {
        {"Say \"Hi\", then \"Bye\"", "/music/quote\"comma,.ogg"},
        {"two\nlines\r\nand a CR\r alone", "/music/line\nbreak.ogg"},
        {"  blanks at both ends  ", " /music/ leading blank.ogg "},
        {"=HYPERLINK(\"x\")", "/music/100% hits.mp3"},
        {"ümlaut – 日本語 🎵", "/music/a%41b%zz.ogg"},
        {"", QByteArray("/music/latin1-\xe9t\xe9-\xff.ogg")},
        {",", QByteArray("/music/cut-\xc3")},
        {"\"", QByteArray("/music/\xed\xa0\x80-surrogate\xc0\xaf-overlong.ogg")},
    };
    // The first pass begins and ends every song; the second begins only the first before the log
    // is dropped, and a new log recovers it, giving 8 + 1 = 9 rows.
    for (bool killed : {false, true}) {
        {
            const auto log = open();
            for (const auto &[title, file] : cases) {
                log->begin({file, title, 7});
                if (killed)
                    break;
                log->end(EndReason::Finished);
            }
        }
        if (killed)
            open()->recover();
    }
    const QList<QStringList> logged = rows();
    ASSERT_EQ(logged.size(), qsizetype(std::size(cases) + 1));
    for (qsizetype i = 0; i < logged.size(); ++i) {
        // i % 8 maps the ninth row, the recovered song, back to the first case.
        const auto &[title, file] = cases[i % std::size(cases)];
        ASSERT_EQ(logged[i].size(), 9) << i;
        EXPECT_EQ(logged[i][4], title) << i;
        EXPECT_EQ(PathText::toBytes(logged[i][5]), file) << i << " " << logged[i][5].toStdString();
    }
    // Readable where it can be: valid names stay as they are.
    EXPECT_EQ(PathText::fromBytes("/music/100% hits.mp3"), "/music/100% hits.mp3");
    // A '%' followed by two hex digits is escaped as %25 so reading back yields the same bytes; a
    // '%' not followed by hex digits stays as it is.
    EXPECT_EQ(PathText::fromBytes("/a%41b"), "/a%2541b");
    // Bytes that are not valid UTF-8 are written as %XX in upper-case hex.
    EXPECT_EQ(PathText::fromBytes("/\xe9t\xe9"), "/%E9t%E9");
}

TEST_F(AsRunLogTest, AFolderThatCannotBeWrittenIsReportedOnceAndTriedAgainWithTheNextRow)
{
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a folder below a regular file: not even root can make it
    blocker.close();
    const QString below = dir.filePath("file/as-run");
    const auto owned = open(below);
    AsRunLog &log = *owned;
    QStringList reports;
    log.reportFailure = [&](const QString &text) { reports << text; };

    log.begin({"/music/a.ogg", "Alpha", 10});
    clock.advance(10);
    log.end(EndReason::Finished);
    log.begin({"/music/b.ogg", "Beta", 10});
    clock.advance(10);
    log.end(EndReason::Skipped);
    ASSERT_TRUE(log.settle());
    // Two rows fail but are reported once.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(below)) << reports[0].toStdString();

    // With the file gone the folder can be made, and the held rows go in first.
    ASSERT_TRUE(QFile::remove(dir.filePath("file")));
    log.begin({"/music/c.ogg", "Gamma", 10});
    clock.advance(10);
    log.end(EndReason::Stopped);
    ASSERT_TRUE(log.settle());
    const QList<QStringList> logged = rowsIn(below);
    ASSERT_EQ(logged.size(), 3);
    EXPECT_EQ(logged[0][4], "Alpha");
    EXPECT_EQ(logged[1][4], "Beta");
    EXPECT_EQ(logged[2][4], "Gamma");
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(AsRunLogTest, TwoProgramsAppendingToOneFileNeverMixTheirRows)
{
    constexpr int Rows = 200;
    // Each thread runs its own log on the same folder, with its letter as console, and writes 200
    // rows.
    const auto program = [&](char name) {
        AsRunLog log({folder(), stateFolder(), QString(name), clock.clock(), clock.steady()});
        const QString title = QString(20000, QLatin1Char(name)); // rows far longer than a pipe's atomic write
        for (int i = 0; i < Rows; ++i) {
            // The file name ends with the writer's letter, which matches each row to its writer
            // below.
            log.begin({QByteArray("/music/") + name, title + QString::number(i), 1});
            log.end(EndReason::Finished);
        }
        ASSERT_TRUE(log.settle());
    };
    std::thread first(program, 'x'), second(program, 'y');
    first.join();
    second.join();

    const QList<QStringList> logged = rows();
    ASSERT_EQ(logged.size(), 2 * Rows);
    // Per-writer counters, index 0 for x and 1 for y: each title must end with the next number of
    // its own writer, so rows are whole and in each writer's order.
    int seen[2] = {0, 0};
    for (const QStringList &row : logged) {
        ASSERT_EQ(row.size(), 9);
        const QChar name = row[5].back();
        const QString expected = QString(20000, name) + QString::number(seen[name == QLatin1Char('y')]++);
        ASSERT_EQ(row[4], expected);
    }
}

TEST(AsRunStateFolder, ComesFromTheEnvironment)
{
    const QString home = QDir::homePath();
    // The rows that wait stay in this computer's state folder, even when the log is elsewhere.
    const struct {
        // The state folder follows an absolute XDG_STATE_HOME; a relative or unset one falls back
        // to .local/state under home, and the log folder variable never moves it.
        const char *own, *xdg;
        QString state;
    } cases[] = {
        {"/srv/log", "/state", "/state/tarvika"},
        {nullptr, "relative", home + "/.local/state/tarvika"},
        {"", nullptr, home + "/.local/state/tarvika"},
    };
    // Saved and restored at the end so other tests see the environment as it was; isNull tells
    // unset from set but empty.
    const QByteArray ownBefore = qgetenv("TARVIKA_ASRUN_DIR"), xdgBefore = qgetenv("XDG_STATE_HOME");
    for (const auto &c : cases) {
        c.own ? qputenv("TARVIKA_ASRUN_DIR", c.own) : qunsetenv("TARVIKA_ASRUN_DIR");
        c.xdg ? qputenv("XDG_STATE_HOME", c.xdg) : qunsetenv("XDG_STATE_HOME");
        EXPECT_EQ(AsRunLog::stateFolderFromEnvironment(), c.state);
    }
    ownBefore.isNull() ? qunsetenv("TARVIKA_ASRUN_DIR") : qputenv("TARVIKA_ASRUN_DIR", ownBefore);
    xdgBefore.isNull() ? qunsetenv("XDG_STATE_HOME") : qputenv("XDG_STATE_HOME", xdgBefore);
}

TEST(AsRunConsole, IsNamedByTheEnvironmentElseByTheHost)
{
    const QByteArray before = qgetenv("TARVIKA_CONSOLE_NAME");
    const struct {
        const char *own;
        QString name;
    } cases[] = {{"Studio A", "Studio A"}, {"", QSysInfo::machineHostName()}, {nullptr, QSysInfo::machineHostName()}};
    for (const auto &c : cases) {
        c.own ? qputenv("TARVIKA_CONSOLE_NAME", c.own) : qunsetenv("TARVIKA_CONSOLE_NAME");
        EXPECT_EQ(AsRunLog::consoleName(), c.name);
    }
    before.isNull() ? qunsetenv("TARVIKA_CONSOLE_NAME") : qputenv("TARVIKA_CONSOLE_NAME", before);
    // In a file name it can neither leave the folder nor hide the file.
    EXPECT_EQ(asrun::ConsoleName::forFileName("../Studio A/ü"), "_._Studio_A_ü");
    EXPECT_EQ(asrun::ConsoleName::forFileName(".hidden"), "_hidden");
}
