#pragma once

#include "asrun/FileLock.h"
#include "asrun/LogRow.h"

#include <QHash>
#include <QList>
#include <QString>
#include <mutex>

namespace asrun {

// Rows not yet in their day file, one small file each, in a folder of this run on the local
// disk (the state folder): what a folder that cannot be written or that hangs holds back
// outlives the program. A run holds a lock while it runs; the rows of a run that no longer
// runs are taken over by the next start.
class RowJournal {
public:
    RowJournal(QString stateFolder, const QString &run);
    // The run ends: its folder goes when no row waits in it.
    void close();

    // Keeps the row on disk; false with the reason when it could not.
    bool keep(const LogRow &row, QString &error);
    void forget(const QString &id);
    // Moves the rows of runs that no longer run into this run's journal and gives them back.
    QList<LogRow> adopt();

private:
    bool open(QString &error);
    QString entry(const QString &name) const; // in this run's folder

    QString m_journal; // the folder of every run's journal
    QString m_run;
    std::mutex m_mutex; // kept on one thread, forgotten on another
    FileLock m_lock;
    QHash<QString, QString> m_names; // of the rows that wait, by airing
    quint64 m_kept = 0;
};

} // namespace asrun
