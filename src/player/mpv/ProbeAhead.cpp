/*
 * Keeps a verdict per file from two probe instances. A single worker thread probes a queue of
 * files likely to play next, and problem probes on the caller's thread when no verdict holds. A
 * verdict holds only while the file's stat stamp is unchanged. All shared state is guarded by
 * m_mutex, which is released around each probe so slow files block no other caller.
 */
#include "player/mpv/ProbeAhead.h"

#include <QMutexLocker>
#include <sys/stat.h>

namespace player {

namespace {

// A station's list is long, but only the files about to play are probed: a small memory will do.
constexpr qsizetype kVerdictsKept = 1024;

} // namespace

// One thread, so m_ahead is used by one worker at a time.
ProbeAhead::ProbeAhead() { m_pool.setMaxThreadCount(1); }

ProbeAhead::~ProbeAhead()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    // Done after the queue is cleared, so the probe under way returns at once and the worker's
    // loop ends.
    m_ahead.cancel(); // a file that never answers must not hold the program's end
    m_pool.waitForDone();
}

// Empty when stat fails; such files are never remembered and are probed each time they are asked
// for.
QByteArray ProbeAhead::stampOf(const QByteArray &file)
{
    struct stat info;
    if (::stat(file.constData(), &info) != 0)
        return {};
    // Device, inode, size and modification time to the nanosecond: a change in any of these makes
    // a new stamp.
    return QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino)) + ':' +
           QByteArray::number(qint64(info.st_size)) + ':' + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_mtim.tv_nsec));
}

bool ProbeAhead::known(const QByteArray &file, const QByteArray &stamp, QString *problem)
{
    const auto found = m_verdicts.constFind(file);
    if (stamp.isEmpty() || found == m_verdicts.cend() || found->stamp != stamp)
        return false;
    if (problem)
        *problem = found->problem;
    return true;
}

void ProbeAhead::remember(const QByteArray &file, const QByteArray &stamp, const QString &problem)
{
    if (stamp.isEmpty())
        return;
    // A full memory is dropped whole: the 1025th verdict starts a fresh table of one.
    if (m_verdicts.size() >= kVerdictsKept)
        m_verdicts.clear();
    m_verdicts.insert(file, {stamp, problem});
}

void ProbeAhead::prefetch(const QList<QByteArray> &files)
{
    QMutexLocker lock(&m_mutex);
    // Pending files are replaced; a file already under probe carries on.
    m_queue.clear();
    for (const QByteArray &file : files)
        if (!known(file, stampOf(file)))
            m_queue << file;
    // Only one work loop runs at a time; a running loop picks up the new queue itself.
    if (!m_queue.isEmpty() && !m_working && !m_stopping) {
        m_working = true;
        m_pool.start([this] { work(); });
    }
}

QString ProbeAhead::knownProblem(const QByteArray &file)
{
    const QByteArray stamp = stampOf(file);
    QMutexLocker lock(&m_mutex);
    QString problem;
    known(file, stamp, &problem);
    return problem;
}

QString ProbeAhead::problem(const QByteArray &file)
{
    const QByteArray stamp = stampOf(file);
    {
        QMutexLocker lock(&m_mutex);
        if (QString problem; known(file, stamp, &problem))
            return problem;
    }
    // Outside the lock, so a slow probe holds up neither prefetch nor knownProblem.
    const QString problem = m_now.problem(file);
    QMutexLocker lock(&m_mutex);
    remember(file, stamp, problem);
    return problem;
}

void ProbeAhead::work()
{
    QMutexLocker lock(&m_mutex);
    while (!m_stopping && !m_queue.isEmpty()) {
        const QByteArray file = m_queue.takeFirst();
        lock.unlock();
        // Stamped before the probe: a file changed meanwhile is not taken for the one probed.
        const QByteArray stamp = stampOf(file);
        const QString problem = m_ahead.problem(file);
        lock.relock();
        remember(file, stamp, problem);
    }
    // Cleared under the lock, so any later prefetch that queues files starts a new loop.
    m_working = false;
}

} // namespace player
