#include "CsvReader.h"
#include "TestFolder.h"
#include "UiPrinters.h"
#include "asrun/AsRunLog.h"
#include "asrun/PathText.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using asrun::AsRunLog;
using asrun::EndReason;
using asrun::PathText;

namespace {

// A clock the test moves; an hour east of UTC, whatever the machine's zone.
struct TestClock {
    QDateTime time{QDate(2026, 12, 17), QTime(10, 0, 0), Qt::OffsetFromUTC, 3600};
    qint64 steadyMs = 5000;
    AsRunLog::Clock clock()
    {
        return [this] { return time; };
    }
    AsRunLog::SteadyClock steady()
    {
        return [this] { return steadyMs; };
    }
    void advance(int seconds)
    {
        time = time.addSecs(seconds);
        steadyMs += seconds * 1000;
    }
};

class AsRunLogTest : public ::testing::Test {
protected:
    QString folder() const { return dir.filePath("as-run"); }
    QList<QStringList> rows(const QString &day = "2026-12-17") { return rowsIn(folder(), day); }
    QList<QStringList> rowsIn(const QString &folder, const QString &day = "2026-12-17")
    {
        QFile file(QDir(folder).filePath(day + ".csv"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        bool ok = false;
        QList<QStringList> records = CsvReader::read(file.readAll(), ok);
        EXPECT_TRUE(ok) << "not well-formed CSV";
        if (records.isEmpty())
            return {};
        EXPECT_EQ(records.front(), AsRunLog::header());
        records.removeFirst();
        return records;
    }
    static QDateTime parsed(const QString &timestamp) { return QDateTime::fromString(timestamp, Qt::ISODate); }

    QTemporaryDir dir = testFolder("asrun");
    TestClock clock;
};

} // namespace

TEST_F(AsRunLogTest, EachSongIsOneRowInTheFileOfTheDayItStarted)
{
    AsRunLog log(folder(), clock.clock(), clock.steady());
    log.begin({"/music/a.ogg", "Band - Alpha", 183});
    clock.advance(60);
    log.setPaused(true); // a pause does not count as time on air
    clock.advance(30);
    log.setPaused(false);
    clock.advance(93);
    log.end(EndReason::Finished);

    clock.time = QDateTime(QDate(2026, 12, 17), QTime(23, 59, 50), Qt::OffsetFromUTC, 3600);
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
    log.end(EndReason::Finished);

    EXPECT_EQ(rows(), (QList<QStringList>{
                          {"2026-12-17T10:00:00+01:00", "2026-12-17T10:03:03+01:00", "153", "183", "Band - Alpha",
                           "/music/a.ogg", "finished"},
                          {"2026-12-17T23:59:50+01:00", "2026-12-18T00:00:10+01:00", "20", "40", "Beta", "/music/b.ogg",
                           "skipped"},
                      }));
    EXPECT_EQ(rows("2026-12-18"), (QList<QStringList>{{"2026-12-18T00:00:10+01:00", "2026-12-18T00:00:11+01:00", "1",
                                                       "40", "Gamma", "/music/c.ogg", "stopped"},
                                                      {"2026-12-18T00:00:11+01:00", "2026-12-17T23:00:26+01:00", "15",
                                                       "40", "Delta", "/music/d.ogg", "finished"}}));
    EXPECT_EQ(AsRunLog::timestamp(QDateTime(QDate(2026, 7, 1), QTime(8, 5, 9), Qt::OffsetFromUTC, -(3 * 3600 + 1800))),
              "2026-07-01T08:05:09-03:30");
}

TEST_F(AsRunLogTest, ASongOnAirWhenTheProgramWasKilledIsLoggedAtTheNextStart)
{
    const QDateTime started = clock.time;
    {
        AsRunLog killed(folder(), clock.clock(), clock.steady());
        killed.begin({"/music/a.ogg", "Alpha", 300});
        clock.advance(40);
        killed.seen(); // the last tick before the kill
        clock.advance(100);
    } // dropped without an end, as a kill leaves it

    auto running = std::make_unique<AsRunLog>(folder(), clock.clock(), clock.steady()); // on air now: not taken for gone
    running->begin({"/music/b.ogg", "Beta", 300});

    AsRunLog next(folder(), clock.clock(), clock.steady());
    next.recover();
    next.recover(); // once only
    const QList<QStringList> logged = rows();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0][0], "2026-12-17T10:00:00+01:00");
    EXPECT_EQ(parsed(logged[0][1]), started.addSecs(40)); // last seen, in the machine's own zone
    EXPECT_EQ(logged[0].mid(2), (QStringList{"40", "300", "Alpha", "/music/a.ogg", "program ended"}));

    running->end(EndReason::Finished);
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
    for (bool killed : {false, true}) {
        {
            AsRunLog log(folder(), clock.clock(), clock.steady());
            for (const auto &[title, file] : cases) {
                log.begin({file, title, 7});
                if (killed)
                    break;
                log.end(EndReason::Finished);
            }
        }
        if (killed) {
            AsRunLog next(folder(), clock.clock(), clock.steady());
            next.recover();
        }
    }
    const QList<QStringList> logged = rows();
    ASSERT_EQ(logged.size(), qsizetype(std::size(cases) + 1));
    for (qsizetype i = 0; i < logged.size(); ++i) {
        const auto &[title, file] = cases[i % std::size(cases)];
        ASSERT_EQ(logged[i].size(), 7) << i;
        EXPECT_EQ(logged[i][4], title) << i;
        EXPECT_EQ(PathText::toBytes(logged[i][5]), file) << i << " " << logged[i][5].toStdString();
    }
    // Readable where it can be: valid names stay as they are.
    EXPECT_EQ(PathText::fromBytes("/music/100% hits.mp3"), "/music/100% hits.mp3");
    EXPECT_EQ(PathText::fromBytes("/a%41b"), "/a%2541b");
    EXPECT_EQ(PathText::fromBytes("/\xe9t\xe9"), "/%E9t%E9");
}

TEST_F(AsRunLogTest, AFolderThatCannotBeWrittenIsReportedOnceAndTriedAgainWithTheNextRow)
{
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a folder below a regular file: not even root can make it
    blocker.close();
    const QString below = dir.filePath("file/as-run");
    AsRunLog log(below, clock.clock(), clock.steady());
    QStringList reports;
    log.reportFailure = [&](const QString &text) { reports << text; };

    log.begin({"/music/a.ogg", "Alpha", 10});
    clock.advance(10);
    log.end(EndReason::Finished);
    log.begin({"/music/b.ogg", "Beta", 10});
    clock.advance(10);
    log.end(EndReason::Skipped);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(below)) << reports[0].toStdString();

    ASSERT_TRUE(QFile::remove(dir.filePath("file")));
    log.begin({"/music/c.ogg", "Gamma", 10});
    clock.advance(10);
    log.end(EndReason::Stopped);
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
    const auto program = [&](char name) {
        TestClock own;
        AsRunLog log(folder(), own.clock());
        const QString title = QString(20000, QLatin1Char(name)); // rows far longer than a pipe's atomic write
        for (int i = 0; i < Rows; ++i) {
            log.begin({QByteArray("/music/") + name, title + QString::number(i), 1});
            log.end(EndReason::Finished);
        }
    };
    std::thread first(program, 'x'), second(program, 'y');
    first.join();
    second.join();

    const QList<QStringList> logged = rows();
    ASSERT_EQ(logged.size(), 2 * Rows);
    int seen[2] = {0, 0};
    for (const QStringList &row : logged) {
        ASSERT_EQ(row.size(), 7);
        const QChar name = row[5].back();
        const QString expected = QString(20000, name) + QString::number(seen[name == QLatin1Char('y')]++);
        ASSERT_EQ(row[4], expected);
    }
}
