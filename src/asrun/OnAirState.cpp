/*
 * Keeps the song on air in a small JSON file for each run, and logs the songs that runs no longer
 * running left behind. save takes the run's lock file once and writes a temporary file, which it
 * flushes and renames over the state file. A reader therefore sees either the old contents or the
 * new ones. touch records the last moment the song was seen as the file's modification time.
 * recover groups a folder's state, lock and temporary files by name and skips every name whose
 * lock is held. It hands the rest to a callback, then removes each file the callback accepts or
 * sets it aside. A damaged file is read field by field.
 */
#include "asrun/OnAirState.h"

#include "asrun/Disk.h"
#include "asrun/FileDescriptor.h"
#include "asrun/PathText.h"
#include "asrun/TestSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace asrun {

namespace {

const QString Prefix = QStringLiteral(".on-air-");
const QString StateSuffix = QStringLiteral(".json");
const QString LockSuffix = QStringLiteral(".lock");
const QString TempSuffix = QStringLiteral(".tmp");

QByteArray toJson(const Airing &a)
{
    QJsonObject o;
    o["airing"] = a.id;
    o["console"] = a.console;
    o["started"] = a.started.toMSecsSinceEpoch();
    // The UTC offset is kept beside the instant, so the start reads back with the offset it had.
    o["offset"] = a.started.offsetFromUtc();
    // Paths are bytes that may not be UTF-8; PathText turns them into text that JSON can carry and
    // that reads back to the same bytes.
    o["file"] = PathText::fromBytes(a.file);
    o["title"] = a.title;
    o["length"] = a.length;
    o["pausedMs"] = a.pausedMs;
    if (a.pausedSince)
        o["pausedSince"] = a.pausedSince->toMSecsSinceEpoch();
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

Airing fromObject(const QJsonObject &o)
{
    Airing a;
    a.id = o["airing"].toString();
    a.console = o["console"].toString();
    // A missing start leaves an invalid date rather than the epoch.
    if (o.contains("started"))
        a.started = QDateTime::fromMSecsSinceEpoch(o["started"].toInteger(), Qt::OffsetFromUTC, o["offset"].toInt());
    a.file = PathText::toBytes(o["file"].toString());
    a.title = o["title"].toString();
    a.length = o["length"].toInt();
    a.pausedMs = o["pausedMs"].toInteger();
    if (o.contains("pausedSince"))
        a.pausedSince = QDateTime::fromMSecsSinceEpoch(o["pausedSince"].toInteger());
    return a;
}

// The fields that can still be read from a damaged file, each on its own: a file cut short
// or with a block of garbage keeps the fields outside the damage.
QJsonObject readableFields(const QByteArray &raw)
{
    // Matches one known field at a time, with a string or integer value; an escape in a string is
    // taken whole, so a quote after a backslash does not end it. pausedSince is not among the
    // fields.
    static const QRegularExpression field(QStringLiteral(
        R"re("(airing|console|file|title|started|offset|length|pausedMs)"\s*:\s*("(?:[^"\\]|\\.)*"|-?\d+))re"));
    QJsonObject o;
    for (const auto &m : field.globalMatch(QString::fromUtf8(raw))) {
        // Each captured value is parsed as JSON inside brackets, which also unescapes strings; a
        // value that does not parse is left out.
        const QJsonArray value = QJsonDocument::fromJson(('[' + m.captured(2) + ']').toUtf8()).array();
        if (!value.isEmpty())
            o[m.captured(1)] = value.first();
    }
    return o;
}

// Reads the state; `whole` says whether all of it could be read.
Airing readState(const QString &name, const QByteArray &raw, bool read, bool &whole)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(raw, &error);
    // A file counts as whole only when it was read without error, parses as an object and has its
    // start; anything less falls back to reading field by field.
    whole = read && error.error == QJsonParseError::NoError && doc.isObject() && doc.object().contains("started");
    Airing a = fromObject(whole ? doc.object() : readableFields(raw));
    if (a.id.isEmpty()) // the same each time this file is read, so its row is still written once
        a.id = QUuid::createUuidV5(QUuid(), name.toUtf8() + raw).toString(QUuid::WithoutBraces);
    return a;
}

// A file that is already gone counts as removed.
bool removeFile(const QString &path) { return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT; }

} // namespace

OnAirState::OnAirState(QString folder, const QString &run) : m_folder(std::move(folder)), m_name(Prefix + run) {}

OnAirState::~OnAirState()
{
    // Only a run with no saved state removes its lock file; when a state is left, the lock file
    // stays, and recover takes and removes it.
    if (!m_saved)
        m_lock.remove();
}

QString OnAirState::path(const QString &suffix) const { return QDir(m_folder).filePath(m_name + suffix); }

bool OnAirState::save(const Airing &airing, const QDateTime &seen, QString &error)
{
    bool busy = false;
    // The lock is taken once, waiting for it, and held for the life of the object; later saves
    // skip this step.
    if (!m_lock.held() && !m_lock.take(path(LockSuffix), true, busy, error))
        return false;
    const QByteArray json = toJson(airing);
    // Writing to a temporary file and renaming it over the state means a crash mid-write leaves
    // the old state whole; the folder sync makes the rename itself last through a power cut.
    FileDescriptor file(Disk::open(path(TempSuffix), O_WRONLY | O_CREAT | O_TRUNC));
    if (file.fd < 0 || ::write(file.fd, json.constData(), size_t(json.size())) != json.size() ||
        !Disk::flush(file.fd) || !Disk::close(file.release()) ||
        ::rename(QFile::encodeName(path(TempSuffix)).constData(), QFile::encodeName(path(StateSuffix)).constData()) <
            0 ||
        !Disk::syncFolder(m_folder)) {
        error = Disk::error();
        return false;
    }
    m_saved = true;
    touch(seen);
    TestSeam::reached("state saved");
    return true;
}

void OnAirState::touch(const QDateTime &seen)
{
    if (!m_saved)
        return;
    const qint64 ms = seen.toMSecsSinceEpoch();
    // The access time is left alone; the modification time is set to `seen`, in seconds and
    // nanoseconds.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path(StateSuffix)).constData(), times, AT_SYMLINK_NOFOLLOW);
}

void OnAirState::remove()
{
    // The folder is synced only when the file was removed or was already gone.
    if (m_saved && removeFile(path(StateSuffix)))
        Disk::syncFolder(m_folder);
    m_saved = false;
}

bool OnAirState::recover(const QString &folder, const std::optional<QString> &onlyConsole,
                         const std::function<bool(const Left &)> &log)
{
    const QDir dir(folder);
    QSet<QString> names;
    // completeBaseName drops the last suffix, so the .json, .lock and .tmp files of one run all
    // give the same name.
    for (const QString &file :
         dir.entryList({Prefix + '*' + StateSuffix, Prefix + '*' + LockSuffix, Prefix + '*' + TempSuffix},
                       QDir::Files | QDir::Hidden | QDir::System))
        names.insert(QFileInfo(file).completeBaseName());
    bool allDone = true;
    for (const QString &name : names) {
        const QString statePath = dir.filePath(name + StateSuffix);
        FileLock lock;
        bool busy = false;
        QString error;
        if (!lock.take(dir.filePath(name + LockSuffix), false, busy, error)) {
            // A lock held elsewhere leaves allDone as it was; a lock that fails for any other
            // reason makes the result false.
            allDone &= busy; // a lock held is a program that still runs
            continue;
        }
        QFile state(statePath);
        // A lock or temporary file without a state belongs to a run that had nothing on air, so
        // its leftovers go.
        if (!state.exists()) { // nothing was on air
            removeFile(dir.filePath(name + TempSuffix));
            lock.remove();
            continue;
        }
        const bool opened = state.open(QIODevice::ReadOnly);
        const QByteArray raw = opened ? state.readAll() : QByteArray();
        bool whole = false;
        Left left{readState(name, raw, opened && state.error() == QFileDevice::NoError, whole),
                  QFileInfo(statePath).lastModified(),
                  {}};
        state.close();
        // The lock taken here is let go at the end of the loop and nothing is removed, so another
        // console's song stays where it is.
        if (onlyConsole && left.airing.console != *onlyConsole)
            continue;
        // name.mid(1) drops the leading dot, so the damaged copy is a visible file beside the log.
        if (!whole)
            left.damaged = dir.filePath(name.mid(1) + QStringLiteral(".unreadable") + StateSuffix);
        if (!log(left)) {
            allDone = false;
            continue;
        }
        TestSeam::reached("recovered");
        // A whole file is deleted; a damaged one is renamed to the visible name, so a person can
        // still read it.
        const bool gone = whole ? removeFile(statePath)
                                : ::rename(QFile::encodeName(statePath).constData(),
                                           QFile::encodeName(left.damaged).constData()) == 0;
        removeFile(dir.filePath(name + TempSuffix));
        Disk::syncFolder(folder);
        // The lock file goes only when the state has gone; otherwise both stay, and the next
        // recover finds the name again and logs it under the same id.
        if (gone)
            lock.remove();
    }
    return allDone;
}

} // namespace asrun
