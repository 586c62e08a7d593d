/*
 * On each tick, reads the player once into a Reading and passes it to four watchers in turn:
 * stall, silence, fallback, then runs-dry. Each watcher reduces its condition to the steady time
 * it began, or none, and hands that to judge. Judge raises an alarm once the condition has held
 * its threshold and ends it when the condition clears; during a stall or silence alarm it may skip
 * ahead through fallBack. Per-kind state lives in m_watched, indexed by DeadAirKind; ended alarms
 * go to m_log when one is kept.
 */
#include "watch/AirWatch.h"

#include "broadcast/BroadcastClock.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace watch {

using player::Long;

AirWatch::AirWatch(player::Player &player, const broadcast::Broadcast &broadcast, QObject *parent)
    : QObject(parent), m_player(player), m_broadcast(broadcast), m_fallback(player, broadcast)
{
    // Registers the alarm type with Qt's meta-type system so the signals carrying it can be
    // queued.
    qRegisterMetaType<watch::DeadAirAlarm>();
}

AirWatch::Reading AirWatch::read()
{
    Reading r;
    // NaN marks an unknown level, which watchSilence never counts as silent.
    r.levelDb = std::nan("");
    r.running = m_player.IsRunning() != 0;
    // A player that is not running, or is stopped, leaves position zero and no runs-dry time.
    if (!r.running)
        return r;
    r.state = m_player.PlayState();
    if (r.state == player::Stopped)
        return r;
    const Long song = m_player.SongLength();
    r.positionMs = m_player.Position();
    r.movedMs = m_player.PositionHeard();
    r.runsDryInMs = broadcast::BroadcastClock::runsDryInMs(m_broadcast.clockState(clock(), song, r.positionMs));
    if (r.state == player::Playing)
        r.levelDb = m_player.OutputLevelDb();
    // When the player gives no level, the stream's measured level is used, only while playing and
    // only if a stream is being listened to.
    if (std::isnan(r.levelDb) && r.state == player::Playing && m_stream)
        r.levelDb = m_stream->levelDb();
    return r;
}

void AirWatch::tick()
{
    // All off, nothing to end: not a read of the player.
    if (!options.anyOn() && std::none_of(m_watched.begin(), m_watched.end(), [](const Watched &w) { return w.alarm; }))
        return;
    // Runs before read, so this tick's reading already uses the stream for the current URL.
    hearStream();
    const Reading r = read();
    const qint64 now = steady();
    watchStall(r, now);
    watchSilence(r, now);
    // Fallback is judged before runs-dry, which checks m_fallback.holds() as this tick's fallback
    // step left it.
    watchFallback(r, now);
    watchRunsDry(r, now);
}

// Listened to from the first tick with its address: a window built bare reads no stream.
void AirWatch::hearStream()
{
    const QUrl url(options.streamUrl);
    // The stream is dropped when there is no URL or silence watching is off, and rebuilt only when
    // the URL changes.
    if (options.streamUrl.isEmpty() || options.silenceSeconds <= 0)
        m_stream.reset();
    else if (!m_stream || m_stream->url() != url)
        m_stream = std::make_unique<StreamLevel>(url);
}

void AirWatch::watchStall(const Reading &r, qint64 now)
{
    const bool playing = r.running && r.state == player::Playing;
    // m_movedAt restarts whenever the player is not playing, has no earlier position, or has moved
    // since the last tick, so it marks the last tick the position changed.
    if (!playing || !m_lastPosition || r.movedMs != *m_lastPosition)
        m_movedAt = now;
    m_lastPosition = playing ? std::optional<qint64>(r.movedMs) : std::nullopt;
    // The daemon's binding took its time to call it lost: the air is dead at once.
    const bool lost = !r.running && m_onAirWhenLost;
    // Only an answering player updates this, so while the player stays lost every tick keeps it
    // lost.
    if (r.running)
        m_onAirWhenLost = r.state != player::Stopped;
    if (lost) {
        judge(DeadAirKind::Stall, m_watched[int(DeadAirKind::Stall)].since.value_or(now), 0, now,
              QStringLiteral("Dead air: the player was lost while on air."));
        return;
    }
    // now > m_movedAt is false on the tick the position last moved, so with stallSeconds 3 the
    // alarm rises once 3000 ms have passed since m_movedAt.
    const bool stalled = playing && options.stallSeconds > 0 && now > m_movedAt;
    judge(DeadAirKind::Stall, stalled ? std::optional<qint64>(m_movedAt) : std::nullopt,
          qint64(options.stallSeconds) * 1000, now,
          QStringLiteral("Dead air: the player says it plays, but the song has not moved for %1 s.")
              .arg(options.stallSeconds));
}

void AirWatch::watchSilence(const Reading &r, qint64 now)
{
    const bool silent = r.running && r.state == player::Playing && options.silenceSeconds > 0 &&
                        !std::isnan(r.levelDb) && r.levelDb < options.silenceDb;
    const Watched &w = m_watched[int(DeadAirKind::Silence)];
    // The start is kept from w.since while silence lasts, so the threshold counts from the first
    // silent tick.
    judge(DeadAirKind::Silence, silent ? std::optional<qint64>(w.since.value_or(now)) : std::nullopt,
          qint64(options.silenceSeconds) * 1000, now,
          QStringLiteral("Dead air: the output has been silent (below %1 dBFS) for %2 s.")
              .arg(options.silenceDb)
              .arg(options.silenceSeconds));
}

void AirWatch::watchRunsDry(const Reading &r, qint64 now)
{
    const qint64 lead = qint64(options.runsDrySeconds) * 1000;
    std::optional<qint64> reached; // the moment the air came within the lead of running dry
    // While the fallback plays, its own alarm asks for rows.
    if (lead > 0 && r.runsDryInMs && *r.runsDryInMs <= lead && !m_fallback.holds())
        reached = now - (lead - *r.runsDryInMs);
    const QString at = clock().addMSecs(r.runsDryInMs.value_or(0)).toString(QStringLiteral("HH:mm:ss"));
    judge(DeadAirKind::RunsDry, reached, 0, now,
          QStringLiteral("The list runs dry at %1: nothing follows its last song. Add songs to the list.").arg(at));
}

void AirWatch::watchFallback(const Reading &r, qint64 now)
{
    // With the fallback off, any fallback held is disarmed and its alarm ends.
    if (!options.fallsBackWhenDry()) {
        m_fallback.disarm();
        judge(DeadAirKind::Fallback, std::nullopt, 0, now, {});
        return;
    }
    // A problem from FallbackAir is announced at once through fellBack, apart from any alarm.
    if (const QString problem = m_fallback.tick(options.fallbackFile, r.runsDryInMs); !problem.isEmpty()) {
        DeadAirAlarm alarm;
        alarm.kind = DeadAirKind::Fallback;
        alarm.text = problem;
        emit fellBack(alarm, problem);
    }
    const Watched &w = m_watched[int(DeadAirKind::Fallback)];
    judge(DeadAirKind::Fallback, m_fallback.holds() ? std::optional<qint64>(w.since.value_or(now)) : std::nullopt, 0,
          now,
          QStringLiteral("The list ran dry: the fallback %1 plays until songs are added after it.")
              .arg(QFileInfo(options.fallbackFile).fileName()));
}

void AirWatch::judge(DeadAirKind kind, std::optional<qint64> since, qint64 thresholdMs, qint64 now, const QString &text)
{
    Watched &w = m_watched[int(kind)];
    // No start: the alarm of this kind, if any, ends and the condition's start is forgotten.
    if (!since) {
        end(kind, now);
        w.since.reset();
        return;
    }
    w.since = since;
    // An alarm already up is not raised again; a stall or silence skips ahead once, after the
    // longer of fallbackSeconds and the threshold: fallback 10 s with stall 3 s skips at 10 s.
    if (w.alarm) {
        const qint64 fallbackMs = qint64(options.fallbackSeconds) * 1000;
        if ((kind == DeadAirKind::Stall || kind == DeadAirKind::Silence) && fallbackMs > 0 && !w.fellBack &&
            now - *since >= std::max(fallbackMs, thresholdMs))
            fallBack(kind);
        return;
    }
    // Not held long enough yet; since stays stored for the next tick.
    if (now - *since < thresholdMs)
        return;
    DeadAirAlarm alarm;
    alarm.kind = kind;
    alarm.text = text;
    // The wall time the condition began: the current clock moved back by the steady time elapsed
    // since then; lateMs is how far past the threshold this tick came.
    alarm.started = clock().addMSecs(*since - now);
    alarm.lateMs = now - *since - thresholdMs;
    alarm.file = QFile::encodeName(m_player.CurrentFileName());
    w.alarm = alarm;
    w.startedAt = *since;
    w.fellBack = false;
    emit alarmBegan(alarm);
}

void AirWatch::end(DeadAirKind kind, qint64 now)
{
    Watched &w = m_watched[int(kind)];
    if (!w.alarm)
        return;
    // The alarm is cleared before the signal, so alarm(kind) reads empty in alarmEnded handlers;
    // the logged length runs from startedAt to now.
    DeadAirAlarm alarm = *std::exchange(w.alarm, std::nullopt);
    alarm.ended = clock();
    if (m_log)
        m_log->deadAir(alarm.started, now - w.startedAt, alarm.text, alarm.file);
    emit alarmEnded(alarm);
}

void AirWatch::fallBack(DeadAirKind kind)
{
    Watched &w = m_watched[int(kind)];
    // Set first, so a skip that fails is not tried again while this alarm lasts.
    w.fellBack = true;
    QString text;
    // A clock state with no song length or position, used here only to see whether a row follows
    // nextRow.
    const broadcast::BroadcastClock::State state = m_broadcast.clockState(clock(), 0, 0);
    if (m_player.IsRunning() == 0)
        text = QStringLiteral("Fallback: the player is not running, nothing was skipped.");
    else if (state.nextRow >= int(state.rows.size()))
        text = QStringLiteral("Fallback: no song follows in the list to skip to.");
    else {
        try {
            m_player.NextTrack(); // passes over entries the player cannot play
            text = QStringLiteral("Fallback: skipped to the next song after %1 s of dead air.")
                       .arg(options.fallbackSeconds);
        } catch (const player::PlayerError &e) {
            text = QStringLiteral("Fallback: the skip failed: ") + QString::fromUtf8(e.what());
        }
    }
    // Judge calls fallBack only while this kind's alarm is up, so w.alarm holds a value here.
    emit fellBack(*w.alarm, text);
}

void AirWatch::programEnds()
{
    // Every kind still up ends at this steady moment and is logged; then logging stops.
    const qint64 now = steady();
    for (const DeadAirKind kind :
         {DeadAirKind::RunsDry, DeadAirKind::Stall, DeadAirKind::Silence, DeadAirKind::Fallback})
        end(kind, now);
    m_log = nullptr;
}

} // namespace watch
