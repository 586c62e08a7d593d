#pragma once

#include "loudness/LoudnessCache.h"
#include "loudness/Measurement.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <optional>

namespace loudness {

// Measures files in the background, each once: from the cache when it holds the file as it is,
// else decoded on one of at most two threads below the engine's priority, and then kept in the
// cache. Asking never waits.
class LoudnessService : public QObject {
    Q_OBJECT

public:
    LoudnessService(const QString &cacheFolder, const CueOptions &options, QObject *parent = nullptr);
    ~LoudnessService() override; // the files being decoded are given up

    // Queues the file unless it is measured or queued already.
    void analyse(const QString &path);
    // Moves these files to the front of the queue, in this order (the songs about to air).
    void analyseFirst(const QStringList &paths);
    std::optional<Measurement> measurement(const QString &path) const;
    // Why the file could not be measured; empty when it could, or has not been tried.
    QString problem(const QString &path) const;
    // How many files were decoded, as against found in the cache.
    int decodes() const { return m_decodes; }

signals:
    // The file is measured, or found not measurable (problem says why).
    void measured(const QString &path);

private:
    void startWorkers(); // m_mutex held
    void work();

    LoudnessCache m_cache;
    CueOptions m_options;
    mutable QMutex m_mutex;
    std::deque<QString> m_queue;
    QSet<QString> m_queued;
    QHash<QString, Measurement> m_measured;
    QHash<QString, QString> m_problems;
    int m_working = 0;
    std::atomic_bool m_stopping = false;
    std::atomic_int m_decodes = 0;
    QThreadPool m_pool; // last: destroyed first, after the workers have ended
};

} // namespace loudness
