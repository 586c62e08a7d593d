#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>

namespace watch {

// What the air watch raises an alarm for.
enum class DeadAirKind {
    RunsDry,  // the list ends soon with nothing after it
    Stall,    // the player says it plays but nothing moves, or it was lost while on air
    Silence,  // what the engine outputs stays below the silence level
    Fallback, // the list ran dry: the fallback plays until the operator's rows follow
};

// The alarm's word, as the as-run log and the hook name it.
inline QString deadAirWord(DeadAirKind kind)
{
    switch (kind) {
    case DeadAirKind::RunsDry:
        return QStringLiteral("runs dry");
    case DeadAirKind::Stall:
        return QStringLiteral("stall");
    case DeadAirKind::Fallback:
        return QStringLiteral("fallback");
    case DeadAirKind::Silence:
        break;
    }
    return QStringLiteral("silence");
}

// One alarm, from when it was raised until it ended.
struct DeadAirAlarm {
    DeadAirKind kind = DeadAirKind::Silence;
    QString text;      // for the operator
    QDateTime started; // when the condition began (the moment the list is due to run dry: raised)
    QDateTime ended;   // invalid while it lasts
    qint64 lateMs = 0; // how long after its threshold was reached it was raised
    QByteArray file;   // the song on air when it was raised; empty for none
};

} // namespace watch

Q_DECLARE_METATYPE(watch::DeadAirAlarm)
