#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <deque>

namespace player {

// Titles of files from their tags, read by one worker thread (tags are on disk, and the
// disk may be slow) and kept per path: "Artist - Title" when both tags exist, the title
// alone when only it exists, otherwise the file name without folder and extension.
class TagTitles {
public:
    TagTitles();
    ~TagTitles(); // lets the worker finish its file and drops the rest of the queue

    // The title read from the tags; while that read is pending, the file-name form,
    // and the file is queued.
    QString title(const QString &path);
    // Queues files to be read ahead of their first title() call.
    void prefetch(const QStringList &paths);

private:
    static QString read(const QString &path); // on the calling thread
    void enqueue(const QString &path);        // m_mutex held
    void work();

    QMutex m_mutex;
    QHash<QString, QString> m_titles;
    QSet<QString> m_queued;
    std::deque<QString> m_queue;
    bool m_working = false;
    bool m_stopping = false;
    QThreadPool m_pool; // last: destroyed first, after the worker has ended
};

} // namespace player
