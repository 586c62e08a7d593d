/*
 * Keeps a queue of absolute paths and three records guarded by m_mutex: paths queued, measurements
 * found and problem texts; a path in any of them is not queued again. Each worker started on the
 * pool takes paths from the front until the queue is empty. It measures each one outside the lock,
 * from the cache or by decoding, then records the result and posts the measured signal to the
 * object's thread. m_stopping, set by the destructor, makes workers drop their result and leave,
 * and makes a running decode throw.
 */
#include "loudness/LoudnessService.h"

#include "loudness/FileAnalysis.h"
#include "loudness/LoudnessError.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <algorithm>

namespace loudness {

namespace {

// Two at most: the machine that runs the air runs the engine too.
constexpr int MostWorkers = 2;

// Paths are the keys of every record, so each entry point converts them this same way; a path
// beginning with '/' is kept as given.
QString absolute(const QString &path) { return path.startsWith(u'/') ? path : QFileInfo(path).absoluteFilePath(); }

} // namespace

LoudnessService::LoudnessService(const QString &cacheFolder, const CueOptions &options, QObject *parent)
    : QObject(parent), m_cache(cacheFolder, options), m_options(options)
{
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, MostWorkers));
    m_pool.setThreadPriority(QThread::LowPriority);
}

LoudnessService::~LoudnessService()
{
    {
        QMutexLocker lock(&m_mutex);
        // The queue is emptied first so no worker takes another file; the flag then makes running
        // decodes throw, and waitForDone blocks until every worker has returned.
        m_queue.clear();
    }
    m_stopping = true;
    m_pool.waitForDone();
}

void LoudnessService::analyse(const QString &given)
{
    if (given.isEmpty())
        return;
    const QString path = absolute(given);
    QMutexLocker lock(&m_mutex);
    if (m_queued.contains(path) || m_measured.contains(path) || m_problems.contains(path))
        return;
    m_queued.insert(path);
    m_queue.push_back(path);
    startWorkers();
}

void LoudnessService::analyseFirst(const QStringList &paths)
{
    for (const QString &given : paths)
        analyse(given);
    QMutexLocker lock(&m_mutex);
    // Walking backwards and moving each found path to the front keeps the given order: for a, b,
    // c, c goes first, then b before it, then a.
    for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
        const QString path = absolute(*it);
        if (const auto found = std::find(m_queue.begin(), m_queue.end(), path); found != m_queue.end()) {
            m_queue.erase(found);
            m_queue.push_front(path);
        }
    }
}

std::optional<Measurement> LoudnessService::measurement(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_measured.constFind(absolute(path));
    return found == m_measured.cend() ? std::nullopt : std::optional(*found);
}

QString LoudnessService::problem(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_problems.value(absolute(path));
}

void LoudnessService::startWorkers()
{
    // One worker per queued path, up to the pool's limit; m_working counts workers started and not
    // yet finished, and is changed only under m_mutex.
    while (m_working < m_pool.maxThreadCount() && m_working < qsizetype(m_queue.size()) && !m_stopping) {
        ++m_working;
        m_pool.start([this] { work(); });
    }
}

void LoudnessService::work()
{
    QMutexLocker lock(&m_mutex);
    while (!m_queue.empty() && !m_stopping) {
        const QString path = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        // The cache is read and the file decoded without the lock, so measurement, problem and
        // analyse never wait on a decode.
        std::optional<Measurement> m = m_cache.find(path);
        QString problem;
        if (!m) {
            try {
                ++m_decodes;
                m = analyseFile(path, m_options, &m_stopping);
                m_cache.store(path, *m);
            } catch (const LoudnessError &e) {
                problem = QString::fromUtf8(e.what());
            }
        }
        lock.relock();
        // Once the destructor has set the flag, the result, or the error from a cancelled decode,
        // is dropped without a signal.
        if (m_stopping)
            break;
        m_queued.remove(path);
        if (m)
            m_measured.insert(path, *m);
        else
            m_problems.insert(path, problem);
        // Queued, so measured is emitted on this object's thread rather than the worker's.
        QMetaObject::invokeMethod(
            this, [this, path] { emit measured(path); }, Qt::QueuedConnection);
    }
    // Decremented under the lock, so startWorkers sees the count in step with the queue.
    --m_working;
}

} // namespace loudness
