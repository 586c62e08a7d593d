#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <deque>
#include <functional>
#include <optional>

namespace player {

// Titles and lengths of files, read from their tags and audio properties by one worker
// thread (tags are on disk, and the disk may be slow) and kept per path. A title is
// "Artist - Title" when both tags exist, the title alone when only it exists, otherwise
// the file name without folder and extension.
class FileTags {
public:
    // learned: called on the worker thread with the files it has read since the last call, at
    // most every few hundred milliseconds while it works and once when its queue is empty.
    using Learned = std::function<void(const QStringList &paths)>;
    explicit FileTags(Learned learned = {});
    ~FileTags(); // lets the worker finish its file and drops the rest of the queue

    // The title read from the tags; while that read is pending, the file-name form,
    // and the file is queued.
    QString title(const QString &path);
    // The length in whole seconds; 0 for a file without audio that can be read; -1 while
    // the read is pending (the file is then queued).
    int seconds(const QString &path);
    // Queues files to be read ahead of their first call.
    void prefetch(const QStringList &paths);

private:
    struct Tags {
        QString title;
        int seconds = 0;
    };
    std::optional<Tags> known(const QString &path); // queues the file when it is not
    static Tags read(const QString &path);          // on the calling thread
    void enqueue(const QString &path);              // m_mutex held
    void work();

    void tell(QMutexLocker<QMutex> &lock); // hands the fresh paths over, unlocked meanwhile

    Learned m_learned;
    QMutex m_mutex;
    QHash<QString, Tags> m_tags;
    QSet<QString> m_queued;
    std::deque<QString> m_queue;
    QStringList m_fresh; // read since the last call of m_learned
    bool m_working = false;
    bool m_stopping = false;
    QThreadPool m_pool; // last: destroyed first, after the worker has ended
};

} // namespace player
