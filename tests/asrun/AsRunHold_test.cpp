// The log holds through kills at any moment, folders that refuse or hang, shared folders and
// damaged files: no row lost, none doubled, and the window never waits on the disk.
#include "LogFolder.h"
#include "TiedProcess.h"
#include "UiPrinters.h"
#include "asrun/CsvRecord.h"
#include "asrun/LockReach.h"
#include "asrun/TestSeam.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using asrun::EndReason;
using asrun::TestSeam;

namespace {

// Every wait in Child uses it, so a child that stops answering fails its test after one minute
// instead of hanging the run.
constexpr int Patience = 60000; // ms: generous, the machine may be busy

// A program keeping the log in the test's folders (tests/asrun/AsRunChild.cpp), killed or let
// go on where it says it stands.
class Child {
public:
    // The process is tied to this thread before it starts; given asUser, the child runs under
    // setpriv, whose options come before the "--" that separates them from the child's own command
    // and arguments.
    Child(const QStringList &args, const QStringList &asUser = {})
    {
        tieToThisThread(m_process);
        if (asUser.isEmpty())
            m_process.start(ASRUN_CHILD, args);
        else
            m_process.start("setpriv", asUser + QStringList{"--", ASRUN_CHILD} + args);
    }
    ~Child() { kill(); }
    bool says(const QByteArray &line)
    {
        // Searches all output gathered so far for the whole line with its newline, so a line the
        // child said during an earlier call is found again at once.
        while (!m_said.contains(line + '\n')) {
            // False when no output comes within Patience, as when the child stopped, ended or died
            // before saying the line.
            if (!m_process.waitForReadyRead(Patience))
                return false;
            m_said += m_process.readAllStandardOutput();
        }
        return true;
    }
    // The child, waiting at its stop step or at hold, reads this one line and goes on.
    void goOn() { m_process.write("\n"); }
    void kill()
    {
        // Returns at once when the child has already ended, so the destructor may safely follow a
        // kill or ends.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill(); // SIGKILL: nothing of the program runs after it
        m_process.waitForFinished(Patience);
    }
    bool ends()
    {
        // Closing the input makes any wait for a line at a stop or hold read end of input and go
        // on, so the child can run to its end; only a normal exit with code 0 within Patience
        // counts.
        m_process.closeWriteChannel();
        return m_process.waitForFinished(Patience) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
    QByteArray m_said;
};

class AsRunHold : public LogFolder {
protected:
    void TearDown() override
    {
        // Each seam is shared by every log in the process, so it is reset after each test lest a
        // fault, step hook or lock reach set here affect the next test.
        TestSeam::fault = nullptr;
        TestSeam::step = nullptr;
        TestSeam::locksReachOtherHosts.reset();
    }
    // Leading arguments in the order the child's main reads them: log folder, state folder,
    // console, then stop step ("-" for none); the actions follow.
    QStringList childArgs(const QString &stop, const QStringList &actions, const QString &console = "studio-a") const
    {
        return QStringList{folder(), stateFolder(), console, stop} + actions;
    }
    // Recovers as a program that starts now, and sees it through.
    void startAndRecover()
    {
        const auto log = open();
        log->recover();
        // An ASSERT inside a helper returns from the helper only; the calling test goes on after a
        // failure here.
        ASSERT_TRUE(log->settle());
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }
    // The on-air state a program that ended left, as one of this build would.
    void leaveOnAir(const QString &run, const QByteArray &json)
    {
        QDir().mkpath(folder());
        // The hidden .on-air-RUN.json name is the state file the recovery tests below leave behind
        // and later check for.
        write(QDir(folder()).filePath(".on-air-" + run + ".json"), json);
    }
    static QByteArray stateOf(const char *title, const char *console, const QDateTime &started)
    {
        // The chained arg calls fill in turn: the first fills %1 with id-TITLE and %2 with the
        // console, the next fills %3 with the start in milliseconds since the epoch, and the last
        // fills both %4 with the title, giving file /music/TITLE.ogg.
        return QStringLiteral(R"({"airing":"%1","console":"%2","started":%3,"offset":3600,"file":"/music/%4.ogg",)"
                              R"("title":"%4","length":60,"pausedMs":0})")
            .arg(QString("id-") + title, console)
            .arg(started.toMSecsSinceEpoch())
            .arg(title)
            .toUtf8();
    }
    static QString text(const QStringList &list) { return list.join('|'); }
};

// A group and a user of it other than root, for a folder the station shares; empty when
// users cannot be made here.
QStringList otherUserOfGroup(const char *user, const char *groupName)
{
    // Adding a group and a user and switching ids need root, and the child is started through
    // setpriv, so both must be there.
    if (::geteuid() != 0 || QProcess::execute("setpriv", {"--version"}) != 0)
        return {};
    // -f lets groupadd succeed when the group already exists, and the user is only added when
    // absent, so the test can run again.
    QProcess::execute("groupadd", {"-f", groupName});
    if (!::getpwnam(user))
        QProcess::execute("useradd", {"-M", "-N", "-g", groupName, "-s", "/usr/sbin/nologin", user});
    const passwd *pw = ::getpwnam(user);
    const struct group *gr = ::getgrnam(groupName);
    if (!pw || !gr)
        return {};
    // setpriv is told to run the child with the user's real and effective id, the group's id and
    // no supplementary groups, so it reaches the folder only through that group.
    return {QStringLiteral("--reuid=%1").arg(pw->pw_uid), QStringLiteral("--regid=%1").arg(gr->gr_gid),
            "--clear-groups"};
}

} // namespace

// Each case starts from an empty folder, runs its children one after another, each killed where it
// says it stands, then starts and recovers twice.
TEST_F(AsRunHold, ExactlyOneRowPerAiringWhateverIsKilledWhen)
{
    // Each run is a program killed where it stands; then a program starts and recovers.
    const struct {
        const char *name;
        QList<std::pair<QString, QStringList>> runs; // where it is killed, what it does until then
        QList<QStringList> logged;
    } cases[] = {
        {"after the row, before the state goes", {{"row written", {"begin=Alpha", "end"}}}, {{"Alpha", "finished"}}},
        {"on air", {{"holding", {"begin=Alpha", "hold"}}}, {{"Alpha", "program ended"}}},
        {"while recovering, after the row",
         {{"holding", {"begin=Alpha", "hold"}}, {"row written", {"recover"}}},
         {{"Alpha", "program ended"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dir.remove();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        for (const auto &[stop, actions] : c.runs) {
            const bool holds = stop == "holding";
            // A "holding" run gets no stop step ("-") and waits at its hold action; any other stop
            // is a step name the child announces as "at STEP" and then waits at.
            Child child(childArgs(holds ? "-" : stop, actions));
            ASSERT_TRUE(child.says(holds ? "holding" : ("at " + stop).toUtf8())) << child.errors().toStdString();
            // The SIGKILL lands while the child waits for a line, so it stops exactly at the
            // chosen step.
            child.kill();
        }
        startAndRecover();
        startAndRecover(); // and once only
        // The same single row must appear after two recoveries as after one.
        EXPECT_EQ(brief(), c.logged);
    }
}

TEST_F(AsRunHold, ALockTakenWhileAnotherProgramRecoversIsOnTheFileThatIsThere)
{
    // A program starts its first song: stopped between making its lock file and locking it.
    Child first(childArgs("lock opened", {"begin=Alpha", "hold"}));
    // The first child now waits after making its lock file but before locking it.
    ASSERT_TRUE(first.says("at lock opened"));
    startAndRecover(); // another program starts meanwhile and takes the lock file for an orphan
    // The first child goes on to lock the file the second start already handled, then holds its
    // song on air.
    first.goOn();
    ASSERT_TRUE(first.says("holding"));
    startAndRecover(); // a third start must see the first program's lock
    EXPECT_TRUE(brief().isEmpty()) << testing::PrintToString(brief()) << ": a live song logged as ended";

    first.kill();
    // Once the first program is killed, its song has no owner and recovery logs it as program
    // ended.
    startAndRecover();
    EXPECT_EQ(brief(), (QList<QStringList>{{"Alpha", "program ended"}}));
}

TEST_F(AsRunHold, AFlushOrCloseThatFailsKeepsTheRowAndWritesItOnce)
{
    // Each case makes either the flush or the close of a write fail with the given error number.
    const struct {
        TestSeam::Call call;
        int error;
    } cases[] = {{TestSeam::Call::Flush, EIO}, {TestSeam::Call::Flush, ENOSPC}, {TestSeam::Call::Close, EDQUOT}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        // Each case starts with no day file, so rows from earlier cases are not counted.
        QFile::remove(QDir(folder()).filePath("2026-12-17.csv"));
        const auto log = open();
        QStringList reports;
        log->reportFailure = [&](const QString &text) { reports << text; };
        log->begin({"/music/a.ogg", "Alpha", 60});
        ASSERT_TRUE(log->settle()); // the song on air is safe before the disk starts refusing
        // On the share only: this computer's own disk keeps the rows that wait.
        TestSeam::fault = [&](TestSeam::Call call, const QString &path) {
            // Returning an error number makes that call fail with it; 0 leaves the call alone.
            return call == c.call && path.startsWith(folder()) ? c.error : 0;
        };
        log->end(EndReason::Finished);
        log->begin({"/music/b.ogg", "Beta", 60});
        log->end(EndReason::Skipped);
        ASSERT_TRUE(log->settle());
        // Alpha's and Beta's rows both fail, yet the failure is reported only once.
        EXPECT_EQ(reports.size(), 1) << text(reports).toStdString();
        TestSeam::fault = nullptr;
        log->begin({"/music/c.ogg", "Gamma", 60});
        log->end(EndReason::Stopped);
        ASSERT_TRUE(log->settle());
        // Once the fault is gone, Gamma's settle writes the waiting rows first, each once and in
        // airing order.
        EXPECT_EQ(brief(), (QList<QStringList>{{"Alpha", "finished"}, {"Beta", "skipped"}, {"Gamma", "stopped"}}));
        // Success after the failure brings no further report.
        EXPECT_EQ(reports.size(), 1);
    }
}

TEST_F(AsRunHold, RowsAFullDiskRefusedWaitOnThisComputerForTheNextStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small file system needs root to mount";
    QDir().mkpath(folder());
    // A 16 KiB tmpfs mounted on the log folder gives a file system that fills after a few blocks.
    if (::mount("tarvika-asrun", QFile::encodeName(folder()).constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
    struct Unmount {
        QString at;
        // MNT_DETACH unmounts even while a file there is still open, and the destructor also runs
        // when an ASSERT leaves the test early, so the folder is not left mounted.
        ~Unmount() { ::umount2(QFile::encodeName(at).constData(), MNT_DETACH); }
    } unmount{folder()};
    {
        QFile filler(QDir(folder()).filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        // Writes 4096-byte blocks until a write or a flush fails, leaving no room on the small
        // file system.
        while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) {
        }
    }
    {
        const auto log = open();
        QStringList reports;
        log->reportFailure = [&](const QString &t) { reports << t; };
        log->begin({"/music/a.ogg", "Alpha", 60});
        log->end(EndReason::Finished);
        log->begin({"/music/b.ogg", "Beta", 60});
        log->end(EndReason::Finished);
        ASSERT_TRUE(log->settle());
        // Both rows are refused, and the failure is reported once.
        EXPECT_EQ(reports.size(), 1) << text(reports).toStdString();
    } // the program ends with the disk still full
    // Nothing reached the full folder; the two rows wait outside it.
    EXPECT_TRUE(brief().isEmpty());
    ASSERT_TRUE(QFile::remove(QDir(folder()).filePath("filler")));
    // With room again, recovery writes the two waiting rows; the second start shows they are
    // written only once.
    startAndRecover();
    startAndRecover();
    EXPECT_EQ(brief(), (QList<QStringList>{{"Alpha", "finished"}, {"Beta", "finished"}}));
}

TEST_F(AsRunHold, FilesFollowTheStationsUmaskSoAnotherUserOfTheGroupCarriesOn)
{
    // Under umask 002 a file made with mode 0666 gets 0666 & ~0002 = 0664, writable by the group;
    // the old mask is restored after the block.
    const mode_t before = ::umask(002); // a station whose group shares the folder
    {
        const auto log = open();
        log->begin({"/music/a.ogg", "Alpha", 60});
        log->end(EndReason::Finished);
        log->begin({"/music/b.ogg", "Beta", 60});
        ASSERT_TRUE(log->settle());
    } // gone with Beta on air
    ::umask(before);
    const QDir d(folder());
    // Hidden files are listed as well, since the on-air state file has a hidden name.
    const QStringList files = d.entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 3) << text(files).toStdString(); // the day file, the song on air and its lock
    for (const QString &name : files) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(d.filePath(name)).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0664u) << name.toStdString();
    }

    // Empty unless the test runs as root with setpriv; the mode check above has already run by
    // then.
    const QStringList other = otherUserOfGroup("tarvika-asrun-b", "tarvika-asrun");
    if (other.isEmpty())
        GTEST_SKIP() << "no second user can be made here: the modes above are what a group member needs";
    // otherUserOfGroup returned options only after finding this group and user, so these lookups
    // find them.
    const gid_t group = ::getgrnam("tarvika-asrun")->gr_gid;
    // 0755 lets the other user enter the test's top folder to reach the log folder and its own
    // state folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString theirState = dir.filePath("state-b");
    QDir().mkpath(theirState);
    // The other user's log gets a state folder it owns, in the shared group, where its waiting
    // rows can go.
    ASSERT_EQ(::chown(QFile::encodeName(theirState).constData(), ::getpwnam("tarvika-asrun-b")->pw_uid, group), 0);
    for (const QString &path : QStringList{folder()} + files) // as the setgid folder would have made them
        ASSERT_EQ(::chown(QFile::encodeName(d.absoluteFilePath(path)).constData(), 0, group), 0);
    // The setgid bit (02000) makes files created in the folder take its group, and 0775 gives that
    // group write.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 02775), 0);
    Child child(QStringList{folder(), theirState, "studio-b", "-", "umask=002", "recover", "begin=Gamma", "end"},
                other);
    // As the other user, the child recovers Beta, left on air, and airs Gamma, appending to the
    // day file root made; it must end normally.
    ASSERT_TRUE(child.ends()) << child.errors().toStdString();
    EXPECT_EQ(brief(), (QList<QStringList>{{"Alpha", "finished"}, {"Beta", "program ended"}, {"Gamma", "finished"}}));
}

TEST_F(AsRunHold, APlantedLinkIsNeverFollowed)
{
    QDir().mkpath(folder());
    const QString victim = dir.filePath("victim");
    write(victim, "precious\n");
    // The day file's name is made a symbolic link to a file outside the log folder before the log
    // first writes.
    ASSERT_TRUE(QFile::link(victim, QDir(folder()).filePath("2026-12-17.csv")));
    const auto log = open();
    QStringList reports;
    log->reportFailure = [&](const QString &t) { reports << t; };
    log->begin({"/music/a.ogg", "Alpha", 60});
    log->end(EndReason::Finished);
    ASSERT_TRUE(log->settle());
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file the link points at must be unchanged.
    EXPECT_EQ(file.readAll(), "precious\n");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("symbolic link")) << reports[0].toStdString();

    // Once the link is gone, the held Alpha row is written ahead of Beta.
    ASSERT_TRUE(QFile::remove(QDir(folder()).filePath("2026-12-17.csv")));
    log->begin({"/music/b.ogg", "Beta", 60});
    log->end(EndReason::Finished);
    ASSERT_TRUE(log->settle());
    EXPECT_EQ(brief(), (QList<QStringList>{{"Alpha", "finished"}, {"Beta", "finished"}}));
}

TEST_F(AsRunHold, AStateThatCannotBeReadWholeIsLoggedInPartAndKeptAside)
{
    const QByteArray whole = stateOf("Alpha", "studio-a", clock.time);
    // The cut-short case keeps bytes up to five past the start of "length", ending on "leng, so
    // the title and start still read while the whole does not; the garbage and empty cases leave
    // both fields empty.
    const struct {
        const char *name;
        QByteArray state;
        QString title, started;
    } cases[] = {
        {"cut short", whole.left(whole.indexOf("\"length\"") + 5), "Alpha", "2026-12-17T10:00:00+01:00"},
        {"garbage", QByteArray("\0\0\x17{\"tit", 8), "", ""},
        {"empty", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dir.remove();
        leaveOnAir("dead", c.state);
        const auto log = open();
        QStringList reports;
        log->reportFailure = [&](const QString &t) { reports << t; };
        log->recover();
        ASSERT_TRUE(log->settle());
        // A second recovery must add no row and no report, as the unreadable state has been set
        // aside.
        log->recover();
        ASSERT_TRUE(log->settle());
        QList<QStringList> logged; // started on the test's day, or ended on the machine's
        for (const QString &name : QDir(folder()).entryList({"*.csv"}))
            logged += rowsOf(QDir(folder()).filePath(name));
        ASSERT_EQ(logged.size(), 1) << testing::PrintToString(logged);
        // In the cut-short case the start in the row is the one read from the broken state.
        EXPECT_EQ(logged[0][0], c.started);
        EXPECT_EQ(logged[0][4], c.title);
        EXPECT_EQ(logged[0][6], "program ended (recovered in part)");
        EXPECT_FALSE(logged[0][1].isEmpty()) << "the last moment it was seen";
        // The unreadable state is kept under a visible name ending .unreadable.json, and no hidden
        // state is left to be recovered again.
        EXPECT_EQ(QDir(folder()).entryList({"on-air-dead.unreadable.json"}, QDir::Files).size(), 1);
        EXPECT_TRUE(QDir(folder()).entryList({".on-air-*"}, QDir::Files | QDir::Hidden).isEmpty());
        ASSERT_EQ(reports.size(), 1);
        // The single report names the kept file so it can be looked at.
        EXPECT_TRUE(reports[0].contains("on-air-dead.unreadable.json")) << reports[0].toStdString();
    }
}

TEST_F(AsRunHold, ARecoveredRowThatCouldNotBeWrittenIsWrittenWithTheNextSong)
{
    // Alpha started the day before the clock's day, so its row belongs in the earlier day file.
    leaveOnAir("dead", stateOf("Alpha", "studio-a", clock.time.addDays(-1)));
    const QString blocked = QDir(folder()).filePath("2026-12-16.csv");
    // A folder standing where that day file goes makes opening it as a file fail.
    ASSERT_TRUE(QDir().mkpath(blocked)); // its day file cannot be made
    const auto log = open();
    log->recover();
    log->begin({"/music/b.ogg", "Beta", 60});
    log->end(EndReason::Finished);
    ASSERT_TRUE(log->settle());
    // Beta's own row is written while the earlier row still waits.
    EXPECT_TRUE(rows("2026-12-16").isEmpty());
    ASSERT_TRUE(QDir(blocked).removeRecursively());
    log->begin({"/music/c.ogg", "Gamma", 60});
    log->end(EndReason::Finished);
    ASSERT_TRUE(log->settle());
    // The waiting Alpha row reaches its day file on Gamma's settle.
    EXPECT_EQ(brief(), (QList<QStringList>{{"Alpha", "program ended"}, {"Beta", "finished"}, {"Gamma", "finished"}}));
}

TEST_F(AsRunHold, ATornRowIsClosedSoTheNextOneReadsAsARow)
{
    // The day file starts with the header row as the log formats it, then an unfinished row with
    // no line end.
    const QByteArray head = asrun::CsvRecord::format(asrun::AsRunLog::header());
    const QByteArray tears[] = {
        "2026-12-17T09:00:00+01:00,2026-12-17T09:01:00+01:00,60,60,Alph",       // in a plain field
        "2026-12-17T09:00:00+01:00,2026-12-17T09:01:00+01:00,60,60,\"Al,ph",    // inside quotes
        "2026-12-17T09:00:00+01:00,2026-12-17T09:01:00+01:00,60,60,\"two\r\n",  // inside quotes, after a line break
        "2026-12-17T09:00:00+01:00,2026-12-17T09:01:00+01:00,60,60,\"Say \"\"", // inside a doubled quote
    };
    // Each tear stops mid-record in a different CSV state; the log must end it before appending.
    for (const QByteArray &tear : tears) {
        SCOPED_TRACE(tear.toStdString());
        dir.remove();
        QDir().mkpath(folder());
        write(QDir(folder()).filePath("2026-12-17.csv"), head + tear);
        const auto log = open();
        log->begin({"/music/a.ogg", "Alpha", 60});
        log->end(EndReason::Finished);
        ASSERT_TRUE(log->settle());
        const QList<QStringList> logged = rows();
        // The torn row, closed off, counts as one row and Alpha's as the second; only Alpha's
        // fields are checked.
        ASSERT_EQ(logged.size(), 2);
        // Fields 4 to 6 are title, file and end reason.
        EXPECT_EQ(logged[1].mid(4, 3), (QStringList{"Alpha", "/music/a.ogg", "finished"}));
    }
}

TEST_F(AsRunHold, AFolderThatHangsNeverHoldsTheWindowAndItsRowsOutliveTheProgram)
{
    // Another writer stopped while it holds the day file's lock: a share that hangs.
    QDir().mkpath(folder());
    const QString day = QDir(folder()).filePath("2026-12-17.csv");
    // The test takes the exclusive flock on the day file itself, as a writer stopped mid-append
    // would hold it.
    const int held = ::open(QFile::encodeName(day).constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    {
        const auto log = open();
        log->begin({"/music/a.ogg", "Alpha", 60});
        log->end(EndReason::Finished);
        log->begin({"/music/b.ogg", "Beta", 60});
        log->end(EndReason::Skipped);
        bool answered = false;
        // Reaching this line already shows begin and end returned with the day file locked; the
        // zero-delay timer then runs only through the event loop.
        QTimer::singleShot(0, [&] { answered = true; });
        QCoreApplication::processEvents();
        EXPECT_TRUE(answered); // the window's loop runs on

        // A program that ends while the folder hangs: what it could not write waits on this computer.
        Child child(childArgs("-", {"patience=0", "begin=Gamma", "end", "begin=Delta", "end"}));
        // patience=0 gives the child no time at exit to wait for the locked day file, yet it must
        // end normally; its rows stay in the shared state folder.
        ASSERT_TRUE(child.ends()) << child.errors().toStdString();
        ::close(held);
        // Closing the descriptor drops the flock, so settle can write Alpha and Beta.
        ASSERT_TRUE(log->settle());
    }
    // Recovery then writes the child's Gamma and Delta from the state folder.
    startAndRecover();
    EXPECT_EQ(brief(), (QList<QStringList>{
                           {"Alpha", "finished"}, {"Beta", "skipped"}, {"Gamma", "finished"}, {"Delta", "finished"}}));
}

TEST_F(AsRunHold, WhereLocksStayOnOneHostEachConsoleWritesItsOwnDayFile)
{
    // With locks taken to stay on this host, a state left by another console may still be live
    // elsewhere and is not recovered.
    TestSeam::locksReachOtherHosts = false;
    leaveOnAir("ours", stateOf("Alpha", "studio-a", clock.time));
    leaveOnAir("theirs", stateOf("Beta", "studio-b", clock.time)); // may be on air on its own host
    const auto log = open();
    QStringList reports;
    log->reportFailure = [&](const QString &t) { reports << t; };
    log->recover();
    log->begin({"/music/c.ogg", "Gamma", 60});
    log->end(EndReason::Finished);
    ASSERT_TRUE(log->settle());
    // The day file name carries the console name.
    EXPECT_EQ(QDir(folder()).entryList({"*.csv"}), QStringList{"2026-12-17-studio-a.csv"});
    EXPECT_EQ(brief(), (QList<QStringList>{{"Alpha", "program ended"}, {"Gamma", "finished"}}));
    // The other console's state is left in place.
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(".on-air-theirs.json")));
    ASSERT_EQ(reports.size(), 1);
    // One report names the log folder.
    EXPECT_TRUE(reports[0].contains(folder())) << reports[0].toStdString();

    // Lines in the kernel's mountinfo layout, each with whether locks on that mount are expected
    // to reach other hosts; fromMountInfo is given only the line.
    const struct {
        const char *line;
        bool reaches;
    } mounts[] = {
        {"36 25 0:32 / /srv/log rw,relatime shared:1 - nfs4 srv:/log rw,vers=4.2,local_lock=none", true},
        {"36 25 0:32 / /srv/log rw,relatime - nfs srv:/log rw,vers=3,local_lock=flock", false},
        {"36 25 0:32 / /srv/log rw,relatime - nfs srv:/log rw,vers=3,nolock,local_lock=all", false},
        {"36 25 0:32 / /srv/log rw - cifs //srv/log rw,nobrl,vers=3.0", false},
        {"36 25 0:32 / /srv/log rw - cifs //srv/log rw,vers=3.0", true},
        {"36 25 0:32 / /srv/log rw,nosuid - fuse.sshfs host:/log rw,user_id=0", false},
        {"22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw", true},
    };
    for (const auto &m : mounts)
        EXPECT_EQ(asrun::LockReach::fromMountInfo(m.line), m.reaches) << m.line;
}
