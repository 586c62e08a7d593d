#include "asrun/AsRunLog.h"

#include "asrun/CsvRecord.h"
#include "asrun/PathText.h"
#include "asrun/RowFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <filesystem>

namespace asrun {

AsRunLog::AsRunLog(QString folder, Clock clock, SteadyClock steady)
    : m_folder(std::move(folder)), m_clock(std::move(clock)), m_steady(std::move(steady)), m_state(m_folder)
{
}

qint64 AsRunLog::steadyNow() { return QDeadlineTimer::current().deadline(); }

QString AsRunLog::folderFromEnvironment()
{
    const QString own = qEnvironmentVariable("TARVIKA_ASRUN_DIR");
    if (!own.isEmpty())
        return own;
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) // the base directory rules ignore a relative one
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(state).filePath(QStringLiteral("tarvika/as-run"));
}

const QStringList &AsRunLog::header()
{
    static const QStringList names{
        QStringLiteral("started"), QStringLiteral("ended"), QStringLiteral("seconds on air"), QStringLiteral("length"),
        QStringLiteral("title"),   QStringLiteral("file"),  QStringLiteral("how it ended")};
    return names;
}

QString AsRunLog::timestamp(const QDateTime &time)
{
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + (offset < 0 ? '-' : '+') +
           QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

void AsRunLog::recover()
{
    // A row that cannot be written stays on disk for the next start, not in memory: it would be logged twice.
    OnAirState::recover(m_folder, [this](const Airing &airing, const QDateTime &lastSeen) {
        const auto [day, row] = dayRow(airing, lastSeen, airing.playedMs(lastSeen), EndReason::ProgramEnded);
        QString error;
        if (RowFile::append(day, CsvRecord::format(header()), row, error))
            return true;
        failed(error);
        return false;
    });
}

void AsRunLog::begin(const Song &song)
{
    m_airing.emplace();
    m_airing->started = now();
    m_airing->file = song.file;
    m_airing->title = song.title;
    m_airing->length = song.length;
    m_airing->steadyStarted = m_steady();
    m_lastTouch = -1;
    saveState();
}

void AsRunLog::update(const Song &song)
{
    if (!m_airing || (song.title == m_airing->title && song.length == m_airing->length))
        return;
    m_airing->title = song.title;
    m_airing->length = song.length;
    saveState();
}

void AsRunLog::setPaused(bool paused)
{
    if (!m_airing || paused == m_airing->pausedSince.has_value())
        return;
    const QDateTime t = now();
    const qint64 steady = m_steady();
    if (paused) {
        m_airing->pausedSince = t;
        m_airing->steadyPausedSince = steady;
    } else {
        m_airing->pausedMs += std::max<qint64>(0, m_airing->pausedSince->msecsTo(t));
        m_airing->pausedSince.reset();
        m_airing->steadyPausedMs += steady - m_airing->steadyPausedSince.value_or(steady);
        m_airing->steadyPausedSince.reset();
    }
    saveState();
}

void AsRunLog::seen()
{
    if (!m_airing)
        return;
    const QDateTime t = now();
    const qint64 second = t.toSecsSinceEpoch();
    if (second == m_lastTouch)
        return;
    m_lastTouch = second;
    m_state.touch(t);
}

void AsRunLog::end(EndReason reason)
{
    if (!m_airing)
        return;
    const Airing airing = *std::exchange(m_airing, std::nullopt);
    // The row first: a kill in between logs the song twice rather than never.
    log(airing, reason == EndReason::Unplayable ? 0 : airing.playedSteadyMs(m_steady()), reason);
    m_state.remove();
}

void AsRunLog::passedOver(const Song &song)
{
    Airing airing;
    airing.started = now();
    airing.file = song.file;
    airing.title = song.title;
    airing.length = song.length;
    log(airing, 0, EndReason::Unplayable);
}

void AsRunLog::log(const Airing &airing, qint64 playedMs, EndReason reason)
{
    m_unwritten.append(dayRow(airing, now(), playedMs, reason));
    if (writeRows())
        m_failing = false;
}

bool AsRunLog::makeFolder(QString &error) const
{
    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(m_folder).toStdString()), failure);
    if (failure)
        error = QString::fromLocal8Bit(failure.message());
    return !failure;
}

bool AsRunLog::saveState()
{
    QString error;
    if (makeFolder(error) && m_state.save(*m_airing, now(), error))
        return true;
    failed(error);
    return false;
}

std::pair<QString, QByteArray> AsRunLog::dayRow(const Airing &airing, const QDateTime &ended, qint64 playedMs,
                                                EndReason reason) const
{
    const QStringList fields{timestamp(airing.started),      timestamp(ended), QString::number((playedMs + 500) / 1000),
                             QString::number(airing.length), airing.title,     PathText::fromBytes(airing.file),
                             endReasonText(reason)};
    const QString day = QDir(m_folder).filePath(airing.started.toString(QStringLiteral("yyyy-MM-dd")) + ".csv");
    return {day, CsvRecord::format(fields)};
}

bool AsRunLog::writeRows()
{
    const QByteArray head = CsvRecord::format(header());
    while (!m_unwritten.isEmpty()) {
        QString error;
        if (!makeFolder(error) ||
            !RowFile::append(m_unwritten.front().first, head, m_unwritten.front().second, error)) {
            failed(error);
            return false;
        }
        m_unwritten.removeFirst();
    }
    return true;
}

void AsRunLog::failed(const QString &reason)
{
    if (std::exchange(m_failing, true) || !reportFailure)
        return;
    reportFailure(QStringLiteral("The as-run log cannot be written in %1: %2.\n\nThe broadcast goes on; "
                                 "the log is tried again with the next song.")
                      .arg(QDir::toNativeSeparators(m_folder), reason));
}

} // namespace asrun
