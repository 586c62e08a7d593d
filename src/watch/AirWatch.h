#pragma once

#include "asrun/AsRunLog.h"
#include "broadcast/Broadcast.h"
#include "player/Player.h"
#include "watch/DeadAirAlarm.h"
#include "watch/FallbackAir.h"
#include "watch/StreamLevel.h"

#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace watch {

// The watch on the air: on every progress tick it reads what the player says and raises an
// alarm while the air is dead or about to be: the list runs dry soon, the player stalls (it says
// it plays and nothing moves, or it was lost while on air), or what the engine outputs stays
// silent. Each alarm is announced when raised and when it ends, and logged as-run as it ends. With
// the fallback on, a stall or silence that lasts skips to the next playable entry, and a list that
// runs dry goes on with the fallback file's songs (FallbackAir), itself an alarm while it airs.
// No widgets.
class AirWatch : public QObject {
    Q_OBJECT

public:
    struct Options {
        int runsDrySeconds = 120; // warn this long before the air runs dry; 0: never
        int stallSeconds = 3;     // 0: never
        int silenceSeconds = 10;  // 0: never
        int silenceDb = -50;      // dBFS
        int fallbackSeconds = 0;  // after this long of a stall or silence, Next; 0: never
        QString fallbackFile;     // a file or playlist for a list that runs dry, with the fallback on
        QString streamUrl;        // the player's wave stream, measured where the player cannot tell its level

        // Every alarm off.
        static Options off() { return {0, 0, 0, -50, 0, {}, {}}; }
        bool fallsBackWhenDry() const { return fallbackSeconds > 0 && !fallbackFile.isEmpty(); }
        bool anyOn() const
        {
            return runsDrySeconds > 0 || stallSeconds > 0 || silenceSeconds > 0 || fallsBackWhenDry();
        }
    };
    using Clock = std::function<QDateTime()>;
    using SteadyClock = std::function<qint64()>; // milliseconds; never steps

    AirWatch(player::Player &player, const broadcast::Broadcast &broadcast, QObject *parent = nullptr);

    Options options;
    Clock clock = &QDateTime::currentDateTime;
    SteadyClock steady = &asrun::AsRunLog::steadyNow;

    // On every progress tick.
    void tick();
    // Alarms are logged as-run from now on.
    void keep(asrun::AsRunLog &log) { m_log = &log; }
    // The program ends: the alarms that last end now.
    void programEnds();

    // How the fallback puts its songs in the list.
    FallbackAir::Hands &fallbackHands() { return m_fallback.hands; }

    // The alarm of that kind while it lasts.
    const std::optional<DeadAirAlarm> &alarm(DeadAirKind kind) const { return m_watched[int(kind)].alarm; }

signals:
    void alarmBegan(const watch::DeadAirAlarm &alarm);
    void alarmEnded(const watch::DeadAirAlarm &alarm);
    // The fallback skipped to the next entry (or found none to skip to, or could not put its file
    // on air: the text says so).
    void fellBack(const watch::DeadAirAlarm &alarm, const QString &text);

private:
    struct Reading {
        bool running = false;
        player::Long state = player::Stopped;
        player::Long positionMs = 0;
        qint64 movedMs = 0; // how far it is known to have played: as of the engine's last word
        std::optional<long long> runsDryInMs;
        double levelDb = 0;
    };
    struct Watched {
        std::optional<qint64> since; // steady time the condition began
        std::optional<DeadAirAlarm> alarm;
        qint64 startedAt = 0; // steady time the alarm's condition began
        bool fellBack = false;
    };

    void hearStream();
    Reading read();
    void watchStall(const Reading &r, qint64 now);
    void watchSilence(const Reading &r, qint64 now);
    void watchRunsDry(const Reading &r, qint64 now);
    void watchFallback(const Reading &r, qint64 now);
    // The condition holds since `since` (none: it does not); raised once it has held thresholdMs.
    void judge(DeadAirKind kind, std::optional<qint64> since, qint64 thresholdMs, qint64 now, const QString &text);
    void end(DeadAirKind kind, qint64 now);
    void fallBack(DeadAirKind kind);

    player::Player &m_player;
    // A binding that carries Position() forward between its engine's answers (the daemon's) says
    // how far the song had played at the last one: a hung engine stands still by it.
    const broadcast::Broadcast &m_broadcast;
    asrun::AsRunLog *m_log = nullptr;
    std::array<Watched, 4> m_watched;
    FallbackAir m_fallback;
    std::unique_ptr<StreamLevel> m_stream; // options.streamUrl's
    std::optional<qint64> m_lastPosition;  // while the player says it plays
    qint64 m_movedAt = 0;
    bool m_onAirWhenLost = false; // on air the last time the player answered
};

} // namespace watch
