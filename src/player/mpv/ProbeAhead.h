#pragma once

#include "player/mpv/MpvProbe.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThreadPool>

namespace player {

// Whether the engine can play a file, learned before the file is asked for: the files likely to
// play next are probed off the UI thread, so a start never waits for a probe of its own. A file
// not probed ahead, or changed on disk since, is probed when asked for.
class ProbeAhead {
public:
    ProbeAhead();
    ~ProbeAhead(); // lets the worker finish its file and drops the rest of the queue
    ProbeAhead(const ProbeAhead &) = delete;
    ProbeAhead &operator=(const ProbeAhead &) = delete;

    // Files (as the engine names them) to probe ahead, most likely first; replaces the earlier ones not yet probed.
    void prefetch(const QList<QByteArray> &files);
    // As MpvProbe::problem; on the calling thread unless probed ahead.
    QString problem(const QByteArray &file);
    // Only a verdict already reached (empty when none): never probes, from any thread.
    QString knownProblem(const QByteArray &file);

private:
    struct Verdict {
        QByteArray stamp; // the file's identity and last change: a verdict holds while it is the same
        QString problem;
    };
    static QByteArray stampOf(const QByteArray &file);
    bool known(const QByteArray &file, const QByteArray &stamp, QString *problem = nullptr); // m_mutex held
    void remember(const QByteArray &file, const QByteArray &stamp, const QString &problem);  // m_mutex held
    void work();

    MpvProbe m_now;   // the calling thread's own
    MpvProbe m_ahead; // the worker's
    QMutex m_mutex;
    QHash<QByteArray, Verdict> m_verdicts;
    QList<QByteArray> m_queue;
    bool m_working = false;
    bool m_stopping = false;
    QThreadPool m_pool; // last: destroyed first, after the worker has ended
};

} // namespace player
