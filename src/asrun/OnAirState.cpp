#include "asrun/OnAirState.h"

#include "asrun/PathText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace asrun {

namespace {

const QString Prefix = QStringLiteral(".on-air-");
const QString StateSuffix = QStringLiteral(".json");
const QString LockSuffix = QStringLiteral(".lock");

QByteArray encode(const QString &path) { return QFile::encodeName(path); }

// The lock of a program that holds it, or -1 (with errno) when another program holds it.
int takeLock(const QString &path, bool wait)
{
    const int fd = ::open(encode(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) < 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

QByteArray toJson(const Airing &a)
{
    QJsonObject o;
    o["started"] = a.started.toMSecsSinceEpoch();
    o["offset"] = a.started.offsetFromUtc();
    o["file"] = PathText::fromBytes(a.file);
    o["title"] = a.title;
    o["length"] = a.length;
    o["pausedMs"] = a.pausedMs;
    if (a.pausedSince)
        o["pausedSince"] = a.pausedSince->toMSecsSinceEpoch();
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Airing> fromJson(const QByteArray &json)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    if (!o.contains("started"))
        return std::nullopt;
    Airing a;
    a.started = QDateTime::fromMSecsSinceEpoch(o["started"].toInteger(), Qt::OffsetFromUTC, o["offset"].toInt());
    a.file = PathText::toBytes(o["file"].toString());
    a.title = o["title"].toString();
    a.length = o["length"].toInt();
    a.pausedMs = o["pausedMs"].toInteger();
    if (o.contains("pausedSince"))
        a.pausedSince = QDateTime::fromMSecsSinceEpoch(o["pausedSince"].toInteger());
    return a;
}

} // namespace

OnAirState::OnAirState(QString folder)
    : m_folder(std::move(folder)), m_name(Prefix + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

OnAirState::~OnAirState()
{
    if (m_lock < 0)
        return;
    if (!m_saved)
        QFile::remove(QDir(m_folder).filePath(m_name + LockSuffix));
    ::close(m_lock);
}

bool OnAirState::lock(QString &error)
{
    if (m_lock >= 0)
        return true;
    m_lock = takeLock(QDir(m_folder).filePath(m_name + LockSuffix), true);
    if (m_lock < 0)
        error = QString::fromLocal8Bit(std::strerror(errno));
    return m_lock >= 0;
}

bool OnAirState::save(const Airing &airing, const QDateTime &seen, QString &error)
{
    if (!lock(error))
        return false;
    QSaveFile file(QDir(m_folder).filePath(m_name + StateSuffix));
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson(airing)) < 0 || !file.commit()) {
        error = file.errorString();
        return false;
    }
    m_saved = true;
    touch(seen);
    return true;
}

void OnAirState::touch(const QDateTime &seen)
{
    if (!m_saved)
        return;
    const qint64 ms = seen.toMSecsSinceEpoch();
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, encode(QDir(m_folder).filePath(m_name + StateSuffix)).constData(), times, 0);
}

void OnAirState::remove()
{
    if (m_saved)
        QFile::remove(QDir(m_folder).filePath(m_name + StateSuffix));
    m_saved = false;
}

void OnAirState::recover(const QString &folder,
                         const std::function<bool(const Airing &, const QDateTime &lastSeen)> &log)
{
    const QDir dir(folder);
    QSet<QString> names;
    for (const QString &file :
         dir.entryList({Prefix + '*' + StateSuffix, Prefix + '*' + LockSuffix}, QDir::Files | QDir::Hidden))
        names.insert(QFileInfo(file).completeBaseName());
    for (const QString &name : names) {
        const QString lockPath = dir.filePath(name + LockSuffix), statePath = dir.filePath(name + StateSuffix);
        const int fd = takeLock(lockPath, false);
        if (fd < 0)
            continue; // its program still runs
        bool done = true;
        QFile state(statePath);
        if (state.open(QIODevice::ReadOnly)) {
            const QDateTime lastSeen = QFileInfo(state).lastModified();
            if (const std::optional<Airing> airing = fromJson(state.readAll()))
                done = log(*airing, lastSeen);
            state.close();
        }
        if (done) {
            QFile::remove(statePath);
            QFile::remove(lockPath);
        }
        ::close(fd);
    }
}

} // namespace asrun
