/*
 * Caches a title and length for each path, read by a single pooled worker. known serves cached
 * tags or queues the path. enqueue starts the worker only when none is running. work drains the
 * queue, drops the mutex around each disk read, and hands newly read paths to the learned callback
 * in batches. The destructor stops the drain and waits for the worker before the members go.
 */
#include "player/mpv/FileTags.h"

#include "player/FileNameTitle.h"
#include "ui/Numeric.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <algorithm>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <utility>

namespace player {

namespace {

// The shortest gap between learned calls while more files wait; the last batch goes out after the
// loop whatever the gap.
constexpr qint64 kLearnedEveryMs = 250;

QString text(const TagLib::String &tag) { return QString::fromUtf8(tag.toCString(true)).trimmed(); }

} // namespace

// One thread, so files are read in queue order and m_working stands for that single worker.
FileTags::FileTags(Learned learned) : m_learned(std::move(learned)) { m_pool.setMaxThreadCount(1); }

FileTags::~FileTags()
{
    {
        QMutexLocker lock(&m_mutex);
        // Set under the mutex, so the worker's loop ends after its current read; clearing the
        // queue leaves nothing more to read.
        m_stopping = true;
        m_queue.clear();
    }
    m_pool.waitForDone();
}

QString FileTags::title(const QString &path)
{
    const std::optional<Tags> tags = known(path);
    return tags ? tags->title : fileNameTitle(path);
}

int FileTags::seconds(const QString &path)
{
    const std::optional<Tags> tags = known(path);
    return tags ? tags->seconds : -1;
}

std::optional<FileTags::Tags> FileTags::known(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_tags.constFind(path);
    if (found != m_tags.cend())
        return *found;
    enqueue(path);
    return std::nullopt;
}

void FileTags::prefetch(const QStringList &paths)
{
    QMutexLocker lock(&m_mutex);
    for (const QString &path : paths)
        enqueue(path);
}

void FileTags::enqueue(const QString &path)
{
    // A path already read or already waiting is skipped, so repeated title calls queue a file
    // once.
    if (m_tags.contains(path) || m_queued.contains(path))
        return;
    m_queued.insert(path);
    m_queue.push_back(path);
    // m_working is set and cleared under the mutex, so a path queued while work drains is taken by
    // that same loop and no second task starts.
    if (!m_working) {
        m_working = true;
        m_pool.start([this] { work(); });
    }
}

void FileTags::work()
{
    QElapsedTimer sinceLearned;
    sinceLearned.start();
    QMutexLocker lock(&m_mutex);
    while (!m_stopping && !m_queue.empty()) {
        const QString path = m_queue.front();
        m_queue.pop_front();
        // The lock is released for the read, so title, seconds and prefetch callers are not held
        // up by a slow disk.
        lock.unlock();
        Tags tags = read(path);
        lock.relock();
        m_tags.insert(path, std::move(tags));
        m_queued.remove(path);
        if (m_learned)
            m_fresh << path;
        if (m_learned && !m_queue.empty() && sinceLearned.hasExpired(kLearnedEveryMs)) {
            tell(lock);
            sinceLearned.restart();
        }
    }
    // Cleared under the lock, so a path queued after this point starts a fresh task.
    m_working = false;
    if (m_learned && !m_stopping)
        tell(lock);
}

void FileTags::tell(QMutexLocker<QMutex> &lock)
{
    // m_fresh is emptied before the unlock, so paths read meanwhile go to the next call.
    const QStringList paths = std::exchange(m_fresh, {});
    lock.unlock();
    m_learned(paths);
    lock.relock();
}

FileTags::Tags FileTags::read(const QString &path)
{
    // A file that is not regular, or that TagLib cannot open, keeps these defaults: the file-name
    // title and 0 seconds.
    Tags tags{fileNameTitle(path), 0};
    const QFileInfo info(path);
    // Regular files only: opening a pipe would block the reader.
    if (!info.isFile())
        return tags;
    const TagLib::FileRef file(QFile::encodeName(info.absoluteFilePath()).constData(), true,
                               TagLib::AudioProperties::Average);
    if (file.isNull())
        return tags;
    if (file.tag())
        tags.title = entryTitle(text(file.tag()->artist()), text(file.tag()->title()), path);
    // As the engine counts a song it plays: a short one lasts at least a second.
    if (const TagLib::AudioProperties *audio = file.audioProperties(); audio && audio->lengthInMilliseconds() > 0)
        tags.seconds = std::max(1, int(ui::roundHalfEven(audio->lengthInMilliseconds() / 1000.0)));
    return tags;
}

} // namespace player
