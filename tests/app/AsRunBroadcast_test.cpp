// The as-run log of a broadcast run from the main window on each real player.
#include "BroadcastWindow.h"
#include "CsvReader.h"
#include "TestFolder.h"
#include "ToneFiles.h"
#include "UiPrinters.h"
#include "asrun/AsRunLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int Patience = 30000; // ms: generous, the machine may be busy

// A window on a real player that keeps its as-run log in a folder of its own.
class AsRunBroadcast : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { start(GetParam()); }

    void start(const std::string &kind, const QString &folder = {})
    {
        log = std::make_unique<asrun::AsRunLog>(
            asrun::AsRunLog::Options{folder.isEmpty() ? dir.path() : folder, state.path(), "studio-a"});
        a = tones.make("a.ogg", 3, "Alpha", "Band");
        b = tones.make("b, \"ä\".ogg", 3, "Beta");
        c = tones.make("c.ogg", 40, "Gamma", {}, 330);
        d = tones.make("d.flac", 3);
        w = std::make_unique<BroadcastWindow>(kind);
        ASSERT_TRUE(w->form->Loaded());
        w->form->keepAsRunLog(*log);
    }
    bool waitOnAir(const QString &file)
    {
        player::Player &p = w->player();
        // Heard for a moment, as an operator would hear it before the next command.
        return QTest::qWaitFor(
            [&] { return p.PlayState() == player::Playing && p.CurrentFileName() == file && p.Position() > 300; },
            Patience);
    }
    bool waitStopped()
    {
        return QTest::qWaitFor([&] { return w->player().PlayState() == player::Stopped; }, Patience);
    }
    // Every row of every day's file, oldest first, without the headers.
    QList<QStringList> rows()
    {
        EXPECT_TRUE(log->settle());
        QList<QStringList> all;
        for (const QString &name : QDir(dir.path()).entryList({"*.csv"}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            bool ok = false;
            const QList<QStringList> records = CsvReader::read(file.readAll(), ok);
            EXPECT_TRUE(ok) << name.toStdString();
            EXPECT_EQ(records.value(0), asrun::AsRunLog::header());
            all += records.mid(1);
        }
        return all;
    }

    ToneFiles tones;
    QString a, b, c, d;
    QTemporaryDir dir = testFolder("asrun-broadcast");
    QTemporaryDir state = testFolder("asrun-state"); // where rows wait while the folder cannot be written
    std::unique_ptr<asrun::AsRunLog> log;
    std::unique_ptr<BroadcastWindow> w;
};

} // namespace

TEST_P(AsRunBroadcast, EverySongThatWentOnAirIsOneRowWithHowItEnded)
{
    app::frmMain &form = *w->form;
    w->drop({a, b, c, d});
    form.cmdStartQueue_Click();
    ASSERT_TRUE(waitOnAir(a));
    form.cmdSkipNext_Click();
    ASSERT_TRUE(waitOnAir(b));
    form.cmdSkipBack_Click();
    ASSERT_TRUE(waitOnAir(a));
    ASSERT_TRUE(waitOnAir(b)); // a plays to its end, then b
    ASSERT_TRUE(waitOnAir(c));
    form.Command2_Click(); // copying the list back moves the player's position off the song on air
    QTest::qWait(1200);    // ticks look at it meanwhile
    form.pls.SelectIndex(1);
    form.pls.rowDoubleClick(1);
    ASSERT_TRUE(waitOnAir(a));
    form.cmdStopAndPause_Click();
    ASSERT_TRUE(waitStopped());
    form.cmdPlay_Click();
    ASSERT_TRUE(waitOnAir(b));
    form.cmdStopAll_Click();
    ASSERT_TRUE(waitStopped());
    form.cmdPlay_Click();
    ASSERT_TRUE(waitOnAir(b));
    form.mnuFileExit_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.hasEnded(); }, Patience)); // once "Shutting down..." shows

    const QList<QStringList> logged = rows();
    const struct {
        QString title, file, length, ended;
    } expected[] = {
        {"Band - Alpha", a, "3", "skipped"}, {"Beta", b, "3", "skipped"},       {"Band - Alpha", a, "3", "finished"},
        {"Beta", b, "3", "finished"},        {"Gamma", c, "40", "skipped"},     {"Band - Alpha", a, "3", "finished"},
        {"Beta", b, "3", "stopped"},         {"Beta", b, "3", "program ended"},
    };
    ASSERT_EQ(logged.size(), qsizetype(std::size(expected))) << testing::PrintToString(logged);
    QDateTime lastEnd;
    for (qsizetype i = 0; i < logged.size(); ++i) {
        const QStringList &row = logged[i];
        const auto &e = expected[i];
        ASSERT_EQ(row.size(), 9);
        EXPECT_EQ(row.mid(3, 4), (QStringList{e.length, e.title, e.file, e.ended})) << "row " << i;
        EXPECT_EQ(row[8], "studio-a");
        const QDateTime started = QDateTime::fromString(row[0], Qt::ISODate);
        const QDateTime ended = QDateTime::fromString(row[1], Qt::ISODate);
        ASSERT_TRUE(started.isValid() && ended.isValid()) << row[0].toStdString() << " " << row[1].toStdString();
        EXPECT_LE(started, ended);
        if (lastEnd.isValid()) {
            EXPECT_LE(lastEnd.addSecs(-1), started) << "row " << i << " overlaps the one before";
        }
        lastEnd = ended;
        if (e.ended == "finished") { // the whole song, give or take the second the times are kept to
            EXPECT_NEAR(row[2].toInt(), 3, 1) << "row " << i;
        }
    }
    EXPECT_TRUE(w->dialogs.messages.empty() && w->form->notices().isEmpty())
        << w->form->notices().summary().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Players, AsRunBroadcast, ::testing::Values("mpv", "mpd"),
                         [](const auto &info) { return info.param; });

class AsRunBroadcastDaemon : public AsRunBroadcast {
protected:
    void SetUp() override { start("mpd"); }
};

TEST_F(AsRunBroadcastDaemon, ASongOnAirWhenTheDaemonGoesIsLoggedAsPlayerLost)
{
    w->drop({c});
    w->form->cmdStartQueue_Click();
    ASSERT_TRUE(waitOnAir(c));
    w->engine.daemon->kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows().isEmpty(); }, Patience));
    const QList<QStringList> logged = rows();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].mid(3, 4), (QStringList{"40", "Gamma", c, "player lost"}));
}

class AsRunBroadcastUnwritable : public AsRunBroadcast {
protected:
    void SetUp() override
    {
        QFile blocker(dir.filePath("file"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // not even root can make a folder below a file
        start("mpv", dir.filePath("file/as-run"));
    }
};

TEST_F(AsRunBroadcastUnwritable, IsReportedOnceAndTheBroadcastGoesOn)
{
    w->drop({a, b, d});
    w->form->cmdStartQueue_Click();
    ASSERT_TRUE(waitOnAir(b));
    w->form->cmdSkipNext_Click();
    EXPECT_TRUE(waitOnAir(d));
    // A notice, not a box: the operator works on.
    EXPECT_TRUE(w->dialogs.messages.empty());
    const auto &notices = w->form->notices().all();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].severity, app::Notices::Severity::Warning);
    EXPECT_EQ(notices[0].times, 1);
    EXPECT_TRUE(notices[0].text.contains(dir.filePath("file/as-run")));
}

class AsRunBroadcastHung : public AsRunBroadcast {
protected:
    void SetUp() override { start("mpv"); }
    // Another writer stopped while it holds the day file's lock: a share that hangs.
    void hang()
    {
        for (const QDate day : {QDate::currentDate(), QDate::currentDate().addDays(1)}) {
            const QString path = dir.filePath(day.toString(Qt::ISODate) + ".csv");
            held << ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0666);
            ASSERT_GE(held.back(), 0);
            ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
        }
    }
    void release()
    {
        for (const int fd : std::exchange(held, {}))
            ::close(fd);
    }
    void TearDown() override { release(); }

    QList<int> held;
};

TEST_F(AsRunBroadcastHung, TheWindowCarriesOnWhileTheFolderHangsAndTheRowsFollow)
{
    hang();
    w->drop({a, b, d});
    w->form->cmdStartQueue_Click();
    ASSERT_TRUE(waitOnAir(a));
    w->form->cmdSkipNext_Click(); // a's row cannot be written: the window must not wait for it
    ASSERT_TRUE(waitOnAir(b));
    w->form->cmdSkipNext_Click();
    ASSERT_TRUE(waitOnAir(d));
    release();
    const QString tomorrow = dir.filePath(QDate::currentDate().addDays(1).toString(Qt::ISODate) + ".csv");
    if (QFileInfo(tomorrow).size() == 0) // unless the test ran past midnight
        QFile::remove(tomorrow);
    w->form->cmdStopAll_Click();
    ASSERT_TRUE(waitStopped());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 3; }, Patience)) << testing::PrintToString(rows());
    const QList<QStringList> logged = rows();
    EXPECT_EQ(logged[0].mid(4, 3), (QStringList{"Band - Alpha", a, "skipped"}));
    EXPECT_EQ(logged[1].mid(4, 3), (QStringList{"Beta", b, "skipped"}));
    EXPECT_EQ(logged[2].mid(4, 3), (QStringList{"d", d, "stopped"}));
}
