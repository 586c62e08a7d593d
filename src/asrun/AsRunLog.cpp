/*
 * Keeps the song on air as an Airing and turns each change into a LogTask for a LogWriter, which
 * does the disk work away from the caller. begin, update and setPaused each save the whole airing.
 * seen sends at most one Touch per wall-clock second. end, passedOver and deadAir each send one
 * finished row built by RowText. Failure text from the writer is posted to m_home, so
 * reportFailure runs in the event loop of the thread that made the log, and settle delivers any
 * such posts at once.
 */
#include "asrun/AsRunLog.h"

#include "asrun/ConsoleName.h"
#include "asrun/LogWriter.h"
#include "asrun/RowText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QUuid>

namespace asrun {

AsRunLog::AsRunLog(QString folder, Clock clock, SteadyClock steady)
    : AsRunLog(
          Options{std::move(folder), stateFolderFromEnvironment(), consoleName(), std::move(clock), std::move(steady)})
{
}

AsRunLog::AsRunLog(Options options) : m_options(std::move(options)), m_home(std::make_unique<QObject>())
{
    // Each construction gets a new run id for the writer.
    const QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_writer = std::make_unique<LogWriter>(LogPlace{m_options.folder, m_options.stateFolder, m_options.console}, run,
                                           [this, home = m_home.get()](const QString &text) {
                                               // This is called from the writer's side. The queued
                                               // call moves the text onto m_home's thread before
                                               // anything reads reportFailure.
                                               QMetaObject::invokeMethod(
                                                   home,
                                                   [this, text] {
                                                       // reportFailure is checked at delivery, so a handler
                                                       // set after construction still receives failures.
                                                       if (reportFailure)
                                                           reportFailure(text);
                                                   },
                                                   Qt::QueuedConnection);
                                           });
    m_writer->exitPatienceMs = m_options.exitPatienceMs;
}

AsRunLog::~AsRunLog() = default;

qint64 AsRunLog::steadyNow() { return QDeadlineTimer::current().deadline(); }

QString AsRunLog::stateFolderFromEnvironment()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset or relative XDG_STATE_HOME is ignored, and ~/.local/state is used in its place.
    if (!QDir::isAbsolutePath(state)) // the base directory rules ignore a relative one
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(state).filePath(QStringLiteral("tarvika"));
}

QString AsRunLog::consoleName() { return ConsoleName::fromEnvironment(); }

const QStringList &AsRunLog::header() { return RowText::header(); }

QString AsRunLog::timestamp(const QDateTime &time) { return RowText::timestamp(time); }

void AsRunLog::recover() { m_writer->hand(LogTask(LogTask::Kind::Recover)); }

void AsRunLog::begin(const Song &song)
{
    // Any airing still held is replaced without a row, which is why the song before must have
    // ended first.
    m_airing.emplace();
    m_airing->id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_airing->console = m_options.console;
    m_airing->started = now();
    m_airing->file = song.file;
    m_airing->title = song.title;
    m_airing->length = song.length;
    m_airing->steadyStarted = m_options.steady();
    // This reset makes the first seen() after begin() always hand over a touch.
    m_lastTouch = -1;
    save();
}

void AsRunLog::update(const Song &song)
{
    // A repeat of what is already known saves nothing.
    if (!m_airing || (song.title == m_airing->title && song.length == m_airing->length))
        return;
    m_airing->title = song.title;
    m_airing->length = song.length;
    save();
}

void AsRunLog::setPaused(bool paused)
{
    // A call that matches the current pause state does nothing, so a repeated pause does not
    // restart the pause.
    if (!m_airing || paused == m_airing->pausedSince.has_value())
        return;
    const QDateTime t = now();
    const qint64 steady = m_options.steady();
    if (paused) {
        m_airing->pausedSince = t;
        m_airing->steadyPausedSince = steady;
    } else {
        // A pause from 10:00:00 to 10:00:30 adds 30000 ms. If the wall clock was stepped back, the
        // clamp adds 0.
        m_airing->pausedMs += std::max<qint64>(0, m_airing->pausedSince->msecsTo(t));
        m_airing->pausedSince.reset();
        m_airing->steadyPausedMs += steady - m_airing->steadyPausedSince.value_or(steady);
        m_airing->steadyPausedSince.reset();
    }
    save();
}

void AsRunLog::seen()
{
    if (!m_airing)
        return;
    const QDateTime t = now();
    // Calls at 12.1 s and 12.9 s fall in the same second, so only the first one hands over a
    // touch.
    const qint64 second = t.toSecsSinceEpoch();
    if (second == m_lastTouch)
        return;
    m_lastTouch = second;
    LogTask task(LogTask::Kind::Touch);
    task.at = t;
    m_writer->hand(std::move(task));
}

void AsRunLog::end(EndReason reason)
{
    if (!m_airing)
        return;
    // The airing is cleared before its row is built, so onAir() is already false.
    const Airing airing = *std::exchange(m_airing, std::nullopt);
    // Nothing of a song the player passed over aired, however long it took to find out.
    const qint64 played = reason == EndReason::Unplayable ? 0 : airing.playedSteadyMs(m_options.steady());
    LogTask task(LogTask::Kind::End);
    task.row = RowText::row(airing, now(), played, endReasonText(reason), m_options.folder);
    m_writer->hand(std::move(task));
}

void AsRunLog::passedOver(const Song &song)
{
    Airing airing;
    airing.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    airing.console = m_options.console;
    airing.started = now();
    airing.file = song.file;
    airing.title = song.title;
    airing.length = song.length;
    LogTask task(LogTask::Kind::End);
    // The row starts and ends at the same moment with 0 ms played. m_airing is left alone, so a
    // song on air is not affected.
    task.row = RowText::row(airing, airing.started, 0, endReasonText(EndReason::Unplayable), m_options.folder);
    task.onAir = false;
    m_writer->hand(std::move(task));
}

void AsRunLog::deadAir(const QDateTime &started, qint64 lastedMs, const QString &what, const QByteArray &file)
{
    Airing alarm;
    alarm.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    alarm.console = m_options.console;
    alarm.started = started;
    alarm.file = file;
    alarm.title = what;
    LogTask task(LogTask::Kind::End);
    // The row ends now and records the lasted time it was given; the start and end are not used to
    // work it out.
    task.row = RowText::row(alarm, now(), lastedMs, QStringLiteral("dead air"), m_options.folder);
    task.onAir = false;
    m_writer->hand(std::move(task));
}

bool AsRunLog::settle(int patienceMs)
{
    const bool settled = m_writer->settle(patienceMs);
    // This delivers the reports that are already queued for m_home before settle returns.
    QCoreApplication::sendPostedEvents(m_home.get());
    return settled;
}

void AsRunLog::save()
{
    LogTask task(LogTask::Kind::Save);
    // The whole airing is copied into the task, so later changes to m_airing do not reach work
    // already handed over.
    task.airing = *m_airing;
    task.at = now();
    m_writer->hand(std::move(task));
}

} // namespace asrun
