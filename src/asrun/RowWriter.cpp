/*
 * Carries out the log's tasks on the writer thread: saving and touching the on-air state,
 * appending rows to day files, and holding rows that could not be written in m_pending and the
 * journal until a later task writes them. recover first takes over the journaled rows of runs that
 * ended, then turns the on-air states they left into rows; a recovery that did not finish is tried
 * again at each End. A failure is reported once, until a pass writes every waiting row.
 */
#include "asrun/RowWriter.h"

#include "asrun/ConsoleName.h"
#include "asrun/CsvRecord.h"
#include "asrun/Disk.h"
#include "asrun/EndReason.h"
#include "asrun/LockReach.h"
#include "asrun/RowText.h"

#include <QDir>
#include <algorithm>

namespace asrun {

RowWriter::RowWriter(LogPlace place, const QString &run, RowJournal &journal, Report report)
    : m_place(std::move(place)), m_state(m_place.folder, run), m_journal(journal), m_report(std::move(report))
{
}

void RowWriter::carryOut(const LogTask &task)
{
    QString error;
    switch (task.kind) {
    case LogTask::Kind::Recover:
        recover();
        break;
    case LogTask::Kind::Save:
        // When makeFolder fails it has reported already, so this second call, with an empty error,
        // is swallowed by m_failing.
        if (!makeFolder(m_place.folder) || !m_state.save(task.airing, task.at, error))
            failed(error);
        break;
    case LogTask::Kind::Touch:
        m_state.touch(task.at);
        break;
    case LogTask::Kind::End:
        end(task);
        break;
    case LogTask::Kind::Stop:
        break;
    }
}

void RowWriter::recover()
{
    // The rows that waited first: a song whose row waited is not logged again from its on-air state.
    m_pending += m_journal.adopt();
    writePending();
    recoverStates();
}

void RowWriter::recoverStates()
{
    if (!makeFolder(m_place.folder)) {
        // Left for end() to try again with the next song.
        m_recoveryUndone = true;
        return;
    }
    // With locks that reach other hosts, recover is given no console; otherwise it is given this
    // console.
    const bool shared = sharesLocks(m_place.folder);
    // Returns false only when a row could be neither written nor journaled; a song whose row
    // already waits counts as done.
    const auto log = [this](const OnAirState::Left &left) {
        const bool whole = left.damaged.isEmpty();
        QString how = endReasonText(EndReason::ProgramEnded);
        if (!whole)
            how += QStringLiteral(" (recovered in part)");
        const std::optional<qint64> played =
            left.airing.started.isValid() ? std::optional(left.airing.playedMs(left.lastSeen)) : std::nullopt;
        if (std::any_of(m_pending.begin(), m_pending.end(), [&](const LogRow &r) { return r.id == left.airing.id; }))
            return true; // its own row waits, with how it really ended
        LogRow row = RowText::row(left.airing, left.lastSeen, played, how, m_place.folder);
        row.check = true; // its program may have written it before it died
        QString error;
        if (!write(row, error)) {
            failed(error);
            // Written with the next song, or from the journal at the next start.
            if (!m_journal.keep(row, error))
                return false;
            // Kept in memory only after it is safe in the journal; a row that is in neither makes
            // the callback fail.
            m_pending << row;
        }
        if (!whole && m_report)
            m_report(QStringLiteral("The on-air state of a program that ended could not be read whole: its song is "
                                    "logged as recovered in part, and the file is kept as %1.")
                         .arg(QDir::toNativeSeparators(left.damaged)));
        return true;
    };
    // Set from recover's result, so a recovery it reports as unfinished is tried again at each
    // End.
    m_recoveryUndone =
        !OnAirState::recover(m_place.folder, shared ? std::nullopt : std::optional(m_place.console), log);
}

void RowWriter::end(const LogTask &task)
{
    // Appended last, so rows waiting from before are written ahead of it.
    m_pending << task.row;
    writePending();
    if (m_recoveryUndone)
        recoverStates();
    const bool waits =
        std::any_of(m_pending.begin(), m_pending.end(), [&](const LogRow &r) { return r.id == task.row.id; });
    // Once the row is in its file or waits on this computer's disk; else the state still tells it.
    if (task.onAir && (!waits || task.journaled))
        m_state.remove();
}

bool RowWriter::writePending()
{
    // One day file that cannot be written holds back none of the others.
    bool all = true;
    // erase returns the next row, so the loop only advances by hand past a row that stays.
    for (auto row = m_pending.begin(); row != m_pending.end();) {
        QString error;
        if (write(*row, error)) {
            // Once in its file the row no longer needs its journal copy.
            m_journal.forget(row->id);
            row = m_pending.erase(row);
        } else {
            failed(error);
            all = false;
            ++row;
        }
    }
    if (all)
        m_failing = false;
    return all;
}

bool RowWriter::write(LogRow &row, QString &error)
{
    if (!Disk::makeFolder(row.folder, error))
        return false;
    const bool written =
        m_rows.append(dayFile(row), CsvRecord::format(RowText::header()), row.row, row.id.toUtf8(), row.check, error);
    // Once set the flag stays set, so every later try checks the file for the row first.
    row.check |= !written; // a failed flush or close may have left it in the file
    return written;
}

bool RowWriter::sharesLocks(const QString &folder)
{
    // LockReach is asked once per folder, so the report about unshared locks comes once per folder
    // as well.
    auto known = m_shared.find(folder);
    if (known == m_shared.end()) {
        known = m_shared.insert(folder, LockReach::reachesOtherHosts(folder));
        if (!*known && m_report)
            m_report(QStringLiteral("The as-run folder %1 is on a mount whose locks do not reach other computers: "
                                    "each console writes day files of its own there (named after the console).")
                         .arg(QDir::toNativeSeparators(folder)));
    }
    return *known;
}

QString RowWriter::dayFile(const LogRow &row)
{
    QString name = row.day;
    if (!sharesLocks(row.folder))
        name += '-' + ConsoleName::forFileName(row.console);
    return QDir(row.folder).filePath(name + QStringLiteral(".csv"));
}

bool RowWriter::makeFolder(const QString &folder)
{
    QString error;
    if (Disk::makeFolder(folder, error))
        return true;
    failed(error);
    return false;
}

void RowWriter::failed(const QString &reason)
{
    // std::exchange returns the old flag: only the first failure since the flag was last cleared
    // is reported, and the flag is set even without a Report.
    if (std::exchange(m_failing, true) || !m_report)
        return;
    m_report(QStringLiteral("The as-run log cannot be written in %1: %2.\n\nThe broadcast goes on; "
                            "the log is tried again with the next song.")
                 .arg(QDir::toNativeSeparators(m_place.folder), reason));
}

} // namespace asrun
