#pragma once

#include "asrun/LogPlace.h"
#include "asrun/LogTask.h"
#include "asrun/OnAirState.h"
#include "asrun/RowFile.h"
#include "asrun/RowJournal.h"

#include <QHash>
#include <QList>
#include <functional>

namespace asrun {

// The work on the as-run folder, on the writer's thread: the on-air state, the rows in their
// day files, the rows that wait, and what earlier runs left behind.
class RowWriter {
public:
    using Report = std::function<void(const QString &)>;
    RowWriter(LogPlace place, const QString &run, RowJournal &journal, Report report);

    void carryOut(const LogTask &task);

private:
    void recover();
    void recoverStates();
    void end(const LogTask &task);
    bool writePending(); // oldest first; false when one could not be written
    bool write(LogRow &row, QString &error);
    QString dayFile(const LogRow &row);
    bool sharesLocks(const QString &folder); // said once when not
    bool makeFolder(const QString &folder);
    void failed(const QString &reason);

    LogPlace m_place;
    OnAirState m_state;
    RowFile m_rows;
    RowJournal &m_journal;
    Report m_report;
    QList<LogRow> m_pending;
    QHash<QString, bool> m_shared; // folder: whether its locks reach other hosts
    bool m_failing = false;
    bool m_recoveryUndone = false;
};

} // namespace asrun
