/*
 * Turns a path into a display title by reading its tags on one low-priority worker thread and
 * keeping the result per path. Until then, title returns the file-name form and queues the path.
 * m_titles and m_queued together keep a path from being queued twice. The queue, cache and
 * m_working are shared under m_mutex, which is released only while a file is read.
 */
#include "player/mpv/TagTitles.h"

#include "player/FileNameTitle.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace player {

namespace {

// toCString(true) yields UTF-8; trimming turns a tag of spaces only into an empty one.
QString text(const TagLib::String &tag) { return QString::fromUtf8(tag.toCString(true)).trimmed(); }

} // namespace

TagTitles::TagTitles() { m_pool.setMaxThreadCount(1); }

TagTitles::~TagTitles()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    // Waits only for the file being read, since the queue was just cleared.
    m_pool.waitForDone();
}

QString TagTitles::title(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_titles.constFind(path);
    if (found != m_titles.cend())
        return *found;
    enqueue(path);
    return fileNameTitle(path);
}

void TagTitles::prefetch(const QStringList &paths)
{
    QMutexLocker lock(&m_mutex);
    for (const QString &path : paths)
        enqueue(path);
}

void TagTitles::enqueue(const QString &path)
{
    // Already read or waiting, so nothing is queued twice.
    if (m_titles.contains(path) || m_queued.contains(path))
        return;
    m_queued.insert(path);
    m_queue.push_back(path);
    // Starts the worker only when none runs; a running one takes the new path from the deque.
    if (!m_working) {
        m_working = true;
        m_pool.start([this] { work(); });
    }
}

void TagTitles::work()
{
    // Titles can wait; the engine's threads and the window cannot.
    QThread::currentThread()->setPriority(QThread::IdlePriority);
    QMutexLocker lock(&m_mutex);
    while (!m_stopping && !m_queue.empty()) {
        const QString path = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        const QString title = read(path);
        lock.relock();
        // Failed reads are stored too, as the file-name form, so they are not retried.
        m_titles.insert(path, title);
        m_queued.remove(path);
    }
    m_working = false;
}

QString TagTitles::read(const QString &path)
{
    const QFileInfo info(path);
    // Regular files only: opening a pipe would block the reader.
    if (info.isFile()) {
        // false: audio properties are not read, only the tags.
        const TagLib::FileRef file(QFile::encodeName(info.absoluteFilePath()).constData(), false);
        if (!file.isNull() && file.tag()) {
            const QString title = text(file.tag()->title());
            const QString artist = text(file.tag()->artist());
            return entryTitle(artist, title, path);
        }
    }
    return fileNameTitle(path);
}

} // namespace player
