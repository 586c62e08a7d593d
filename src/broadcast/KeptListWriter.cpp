#include "broadcast/KeptListWriter.h"

#include "asrun/Disk.h"

#include <QDir>
#include <QSaveFile>

namespace broadcast {

KeptListWriter::KeptListWriter(QString folder, std::function<void(const QString &)> report)
    : m_folder(std::move(folder)), m_report(std::move(report)), m_thread([this] { run(); })
{
}

KeptListWriter::~KeptListWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

QString KeptListWriter::listPath(const QString &folder) { return QDir(folder).filePath(QStringLiteral("list")); }
QString KeptListWriter::airPath(const QString &folder) { return QDir(folder).filePath(QStringLiteral("on-air")); }

void KeptListWriter::handList(std::vector<Broadcast::Row> rows, const Broadcast::Memory &memory)
{
    {
        std::lock_guard lock(m_mutex);
        m_list = ListWork{std::move(rows), memory};
    }
    m_wake.notify_one();
}

void KeptListWriter::handAir(const KeptList::Air &air)
{
    {
        std::lock_guard lock(m_mutex);
        m_air = air;
    }
    m_wake.notify_one();
}

void KeptListWriter::settle()
{
    std::unique_lock lock(m_mutex);
    m_settled.wait(lock, [this] { return !m_busy && !m_list && !m_air; });
}

void KeptListWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_list || m_air; });
        if (!m_list && !m_air)
            return; // stopping, with everything written
        // The list before the air: the air names an entry of the list.
        std::optional<ListWork> list = std::exchange(m_list, std::nullopt);
        std::optional<KeptList::Air> air = list ? std::nullopt : std::exchange(m_air, std::nullopt);
        m_busy = true;
        lock.unlock();
        QString why;
        bool ok = list ? write(listPath(m_folder), KeptList::listBytes(list->rows, list->memory), why)
                       : write(airPath(m_folder), KeptList::airBytes(*air), why);
        list.reset(); // the rows' texts are let go here, not under the lock
        // Said once when writing fails, and once when it works again.
        if (ok == m_failing && m_report)
            m_report(ok ? QString() : why);
        m_failing = !ok;
        lock.lock();
        m_busy = false;
        m_settled.notify_all();
    }
}

bool KeptListWriter::write(const QString &path, const QByteArray &bytes, QString &why)
{
    if (!QDir().mkpath(m_folder)) {
        why = QStringLiteral("The list cannot be kept in %1: the folder cannot be made.").arg(m_folder);
        return false;
    }
    QSaveFile file(path); // its commit flushes the file to disk before it takes the old one's place
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        why = QStringLiteral("The list cannot be kept in %1: %2").arg(path, file.errorString());
        return false;
    }
    // The rename lasts through a power cut only once the folder is on disk too.
    asrun::Disk::syncFolder(m_folder);
    return true;
}

} // namespace broadcast
