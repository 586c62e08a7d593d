#pragma once

#include "CsvReader.h"
#include "TestFolder.h"
#include "asrun/AsRunLog.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

// A clock the test moves; an hour east of UTC, whatever the machine's zone.
struct TestClock {
    QDateTime time{QDate(2026, 12, 17), QTime(10, 0, 0), Qt::OffsetFromUTC, 3600};
    qint64 steadyMs = 5000;
    asrun::AsRunLog::Clock clock()
    {
        return [this] { return time; };
    }
    asrun::AsRunLog::SteadyClock steady()
    {
        return [this] { return steadyMs; };
    }
    void advance(int seconds)
    {
        time = time.addSecs(seconds);
        steadyMs += seconds * 1000;
    }
};

// A test's as-run folder and this computer's state folder, each its own, and the logs kept there.
class LogFolder : public ::testing::Test {
protected:
    QString folder() const { return dir.filePath("as-run"); }
    QString stateFolder() const { return dir.filePath("state"); }

    std::unique_ptr<asrun::AsRunLog> open(const QString &in = {}, const QString &console = "studio-a")
    {
        asrun::AsRunLog::Options options{in.isEmpty() ? folder() : in, stateFolder(), console, clock.clock(),
                                         clock.steady()};
        return std::make_unique<asrun::AsRunLog>(options);
    }

    // The records of a day file, its header checked and left out.
    static QList<QStringList> rowsOf(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        bool ok = false;
        QList<QStringList> records = CsvReader::read(file.readAll(), ok);
        EXPECT_TRUE(ok) << "not well-formed CSV: " << path.toStdString();
        if (records.isEmpty())
            return {};
        EXPECT_EQ(records.front(), asrun::AsRunLog::header());
        records.removeFirst();
        return records;
    }
    QList<QStringList> rows(const QString &day = "2026-12-17") { return rowsIn(folder(), day); }
    QList<QStringList> rowsIn(const QString &in, const QString &day = "2026-12-17")
    {
        return rowsOf(QDir(in).filePath(day + ".csv"));
    }
    // Title and how it ended of every row of every day file, file by file.
    QList<QStringList> brief(const QString &in = {})
    {
        const QDir d(in.isEmpty() ? folder() : in);
        QList<QStringList> all;
        for (const QString &name : d.entryList({"*.csv"}, QDir::Files, QDir::Name))
            for (const QStringList &row : rowsOf(d.filePath(name)))
                all << QStringList{row.value(4), row.value(6)};
        return all;
    }

    QTemporaryDir dir = testFolder("asrun");
    TestClock clock;
};
