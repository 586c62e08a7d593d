#pragma once

#include "broadcast/KeptList.h"

#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace broadcast {

// Writes the kept list on a thread of its own, each file whole or not at all. A burst of edits
// costs one write: what is handed over while a write runs replaces what waits, and only the newest
// is written next.
class KeptListWriter {
public:
    // report: a write that failed, and "" once one works again; called on the writer's thread.
    KeptListWriter(QString folder, std::function<void(const QString &)> report);
    ~KeptListWriter(); // writes what waits, then ends
    KeptListWriter(const KeptListWriter &) = delete;
    KeptListWriter &operator=(const KeptListWriter &) = delete;

    void handList(std::vector<Broadcast::Row> rows, const Broadcast::Memory &memory);
    void handAir(const KeptList::Air &air);
    // Returns once everything handed over has been written (or failed).
    void settle();

    static QString listPath(const QString &folder);
    static QString airPath(const QString &folder);

private:
    struct ListWork {
        std::vector<Broadcast::Row> rows;
        Broadcast::Memory memory;
    };
    void run();
    bool write(const QString &path, const QByteArray &bytes, QString &why);

    QString m_folder;
    std::function<void(const QString &)> m_report;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_settled;
    std::optional<ListWork> m_list;
    std::optional<KeptList::Air> m_air;
    bool m_busy = false;
    bool m_stopping = false;
    bool m_failing = false;
    std::thread m_thread; // last: it runs on the members above
};

} // namespace broadcast
