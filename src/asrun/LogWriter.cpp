/*
 * Runs two threads joined by two queues under one mutex. hand puts a task on the journal queue.
 * The journaling thread keeps End rows on this computer's disk and passes every task on to the
 * folder queue, and the writing thread carries each one out with a RowWriter. Both threads stop at
 * a Stop task, which passes through both queues after everything handed before it. Counts of
 * handed and done tasks let settle wait for the folder to catch up.
 */
#include "asrun/LogWriter.h"

#include "asrun/RowJournal.h"
#include "asrun/RowWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace asrun {

// Shared by the threads, so that a writer left hanging on a folder at exit outlives the log.
struct LogWriter::Core {
    Core(LogPlace p, const QString &r, Report rep)
        : place(std::move(p)), run(r), journal(place.stateFolder, r), report(std::move(rep))
    {
    }

    LogPlace place;
    QString run;
    RowJournal journal;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<LogTask> toJournal, toFolder;
    quint64 handed = 0, done = 0;
    bool journalEnded = false, folderEnded = false;
    Report report; // under `mutex`: cleared when the log goes
    std::thread journaling, writing;

    void say(const QString &text)
    {
        // The callback is copied under the lock and called outside it, so a slow report never
        // holds up hand; once the destructor clears it under the lock, no later report is made.
        Report to;
        {
            const std::lock_guard guard(mutex);
            to = report;
        }
        if (to)
            to(text);
    }

    LogTask next(std::deque<LogTask> &queue)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !queue.empty(); });
        LogTask task = std::move(queue.front());
        queue.pop_front();
        return task;
    }

    void journalLoop()
    {
        bool failing = false;
        for (;;) {
            LogTask task = next(toJournal);
            if (task.kind == LogTask::Kind::End) {
                QString error;
                task.journaled = journal.keep(task.row, error);
                // Only the first failure of a run of failures is reported; a row that is kept
                // again clears the flag, so the next failure is reported once more.
                if (!task.journaled && !std::exchange(failing, true))
                    say(QStringLiteral("The rows of the as-run log cannot be kept on this computer in %1: %2.")
                            .arg(place.stateFolder, error));
                failing &= !task.journaled;
            }
            const bool stop = task.kind == LogTask::Kind::Stop;
            {
                const std::lock_guard guard(mutex);
                toFolder.push_back(std::move(task));
                // Set together with the push, so the destructor sees journalEnded only once the
                // Stop is already on the folder queue.
                journalEnded = stop;
            }
            changed.notify_all();
            if (stop)
                return;
        }
    }

    void folderLoop()
    {
        RowWriter writer(place, run, journal, [this](const QString &text) { say(text); });
        for (;;) {
            const LogTask task = next(toFolder);
            writer.carryOut(task);
            const bool stop = task.kind == LogTask::Kind::Stop;
            // The journal is closed only after the writer has carried out the Stop; close leaves
            // the journal in place while rows remain in it.
            if (stop)
                journal.close();
            {
                const std::lock_guard guard(mutex);
                // Counted after the task is carried out, so settle returns only once the task's
                // effect is done.
                ++done;
                folderEnded = stop;
            }
            changed.notify_all();
            if (stop)
                return;
        }
    }
};

LogWriter::LogWriter(LogPlace place, const QString &run, Report report)
    : m_core(std::make_shared<Core>(std::move(place), run, std::move(report)))
{
    // Each thread holds its own copy of the shared core, so the core outlives the LogWriter while
    // a detached thread still runs.
    m_core->journaling = std::thread([core = m_core] { core->journalLoop(); });
    m_core->writing = std::thread([core = m_core] { core->folderLoop(); });
}

LogWriter::~LogWriter()
{
    hand(LogTask(LogTask::Kind::Stop));
    bool ended;
    {
        std::unique_lock lock(m_core->mutex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(exitPatienceMs);
        // The journal is on this computer's disk: every row handed over is kept there before we go.
        m_core->changed.wait(lock, [&] { return m_core->journalEnded; });
        // The deadline was taken before the wait for the journal, so time spent there counts
        // against the folder's patience.
        ended = m_core->changed.wait_until(lock, deadline, [&] { return m_core->folderEnded; });
        // Cleared before the threads may be detached, so a thread left running makes no report
        // once the destructor has returned.
        m_core->report = nullptr;
    }
    if (ended) {
        m_core->journaling.join();
        m_core->writing.join();
    } else {
        // The threads hold the core; the program may end under them.
        m_core->journaling.detach();
        m_core->writing.detach();
    }
}

void LogWriter::hand(LogTask task)
{
    {
        const std::lock_guard guard(m_core->mutex);
        m_core->toJournal.push_back(std::move(task));
        ++m_core->handed;
    }
    m_core->changed.notify_all();
}

bool LogWriter::settle(int patienceMs)
{
    std::unique_lock lock(m_core->mutex);
    // handed counts every task, the Stop included; done counts the tasks the folder thread has
    // finished.
    return m_core->changed.wait_for(lock, std::chrono::milliseconds(patienceMs),
                                    [&] { return m_core->done >= m_core->handed; });
}

} // namespace asrun
