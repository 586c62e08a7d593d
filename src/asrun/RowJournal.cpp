/*
 * Keeps each log row as its own small file in a per-run folder under the state folder's
 * as-run-journal, with a lock file beside it held as long as the run lives. keep writes and syncs
 * a row's file before it reports success, and forget deletes a kept row's file. adopt moves the
 * row files of runs whose lock is free into this run's folder and returns them. close removes the
 * run's folder and lock only when no row is left in it. A mutex guards every public call, since
 * the journal thread and the folder thread both use the journal.
 */
#include "asrun/RowJournal.h"

#include "asrun/Disk.h"
#include "asrun/FileDescriptor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace asrun {

namespace {

const QString RowSuffix = QStringLiteral(".row");

QByteArray toJson(const LogRow &row)
{
    return QJsonDocument(QJsonObject{{"airing", row.id},
                                     {"folder", row.folder},
                                     {"console", row.console},
                                     {"day", row.day},
                                     {"row", QString::fromUtf8(row.row)}})
        .toJson(QJsonDocument::Compact);
}

std::optional<LogRow> fromJson(const QByteArray &json)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    if (!o.contains("airing") || !o.contains("row"))
        return std::nullopt;
    // Rows read back are marked check, since they may already be in their day file.
    return LogRow{o["airing"].toString(), o["folder"].toString(),       o["console"].toString(),
                  o["day"].toString(),    o["row"].toString().toUtf8(), true};
}

} // namespace

RowJournal::RowJournal(QString stateFolder, const QString &run)
    : m_journal(QDir(stateFolder).filePath(QStringLiteral("as-run-journal"))), m_run(run)
{
}

void RowJournal::close()
{
    const std::lock_guard guard(m_mutex);
    // A journal that was never opened, or one that still holds rows, is left as it is.
    if (!m_lock.held() || !m_names.isEmpty())
        return;
    QDir(QDir(m_journal).filePath(m_run)).removeRecursively();
    m_lock.remove();
}

QString RowJournal::entry(const QString &name) const { return QDir(QDir(m_journal).filePath(m_run)).filePath(name); }

bool RowJournal::open(QString &error)
{
    if (m_lock.held())
        return true;
    bool busy = false;
    // The folder is made before the lock is taken, and taking the lock waits; once the lock is
    // held, later calls return at once.
    return Disk::makeFolder(QDir(m_journal).filePath(m_run), error) &&
           m_lock.take(QDir(m_journal).filePath(m_run + QStringLiteral(".lock")), true, busy, error);
}

bool RowJournal::keep(const LogRow &row, QString &error)
{
    const std::lock_guard guard(m_mutex);
    if (!open(error))
        return false;
    const QByteArray json = toJson(row);
    // Named so that the rows of every run sort in the order they were kept.
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(QDateTime::currentMSecsSinceEpoch(), 15, 10, QChar('0'))
                             .arg(++m_kept, 9, 10, QChar('0'))
                             .arg(row.id) +
                         RowSuffix;
    // The time is padded to 15 digits and the counter to 9, so sorting the names as text gives the
    // keeping order, as in 001700000000000-000000001-<id>.row.
    FileDescriptor file(Disk::open(entry(name), O_WRONLY | O_CREAT | O_TRUNC));
    // A row counts as kept only after both the file and its folder are synced, and the id is
    // recorded only then.
    if (file.fd < 0 || ::write(file.fd, json.constData(), size_t(json.size())) != json.size() ||
        !Disk::flush(file.fd) || !Disk::close(file.release()) || !Disk::syncFolder(QDir(m_journal).filePath(m_run))) {
        error = Disk::error();
        return false;
    }
    m_names.insert(row.id, name);
    return true;
}

void RowJournal::forget(const QString &id)
{
    const std::lock_guard guard(m_mutex);
    // A row that comes back after a power cut is found in its day file and not written again.
    const QString name = m_names.take(id);
    // An id that was never kept, or was already forgotten, gives an empty name, and nothing is
    // removed.
    if (!name.isEmpty())
        ::unlink(QFile::encodeName(entry(name)).constData());
}

QList<LogRow> RowJournal::adopt()
{
    const std::lock_guard guard(m_mutex);
    QMap<QString, LogRow> rows; // by name: in the order they were kept
    QString error;
    if (!open(error))
        return {};
    for (const QString &run : QDir(m_journal).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        FileLock lock;
        bool busy = false;
        // Skips this run's own folder and every run whose lock is held elsewhere, so the rows of a
        // running program are left alone.
        if (run == m_run || !lock.take(QDir(m_journal).filePath(run + QStringLiteral(".lock")), false, busy, error))
            continue;
        const QDir theirs(QDir(m_journal).filePath(run));
        for (const QString &name : theirs.entryList({'*' + RowSuffix}, QDir::Files, QDir::Name)) {
            QFile file(theirs.filePath(name));
            const std::optional<LogRow> row = file.open(QIODevice::ReadOnly) ? fromJson(file.readAll()) : std::nullopt;
            file.close();
            // A row that cannot be read is not moved; a row that can be read is moved by rename,
            // which keeps its name and so its place in the order.
            if (row && std::rename(QFile::encodeName(file.fileName()).constData(),
                                   QFile::encodeName(entry(name)).constData()) == 0) {
                // A QMap keyed by name gives the rows back in name order, which is the keeping
                // order across every adopted run.
                rows.insert(name, *row);
                m_names.insert(row->id, name);
            }
        }
        // Synced once for each adopted run, after all its renames.
        Disk::syncFolder(QDir(m_journal).filePath(m_run));
        // rmdir fails while any file is left, so the other run's lock file is removed only when
        // its folder is empty.
        if (QDir().rmdir(theirs.path())) // a row that cannot be read stays for a person to look at
            lock.remove();
    }
    return rows.values();
}

} // namespace asrun
