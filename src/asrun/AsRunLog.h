#pragma once

#include "asrun/Airing.h"
#include "asrun/EndReason.h"
#include "asrun/OnAirState.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace asrun {

// The as-run log: one CSV row for every song that went on air, in one file per day (named
// by the day the song started) in one folder. The song on air is kept beside the log until
// it ends, so that a crash or a kill cannot lose it: the next start logs it as ended by the
// program, at the last moment it was seen.
class AsRunLog {
public:
    using Clock = std::function<QDateTime()>;
    using SteadyClock = std::function<qint64()>; // milliseconds; never steps
    static qint64 steadyNow();

    // What the player says of the song on air.
    struct Song {
        QByteArray file; // the path's bytes
        QString title;
        int length = 0; // whole seconds; 0 when not known
    };

    // clock stamps when songs started and ended; steady times how long they aired.
    explicit AsRunLog(QString folder, Clock clock = &QDateTime::currentDateTime, SteadyClock steady = &steadyNow);

    // TARVIKA_ASRUN_DIR, else $XDG_STATE_HOME/tarvika/as-run (~/.local/state when unset).
    static QString folderFromEnvironment();
    static const QStringList &header();
    // ISO 8601 to the second, with the UTC offset of the time itself.
    static QString timestamp(const QDateTime &time);

    const QString &folder() const { return m_folder; }
    QDateTime now() const { return m_clock(); }
    bool onAir() const { return m_airing.has_value(); }

    // Logs the songs that programs which no longer run left on air.
    void recover();

    void begin(const Song &song);  // a song went on air now; one on air before must have ended
    void update(const Song &song); // what became known of the song on air since it began
    void setPaused(bool paused);
    void seen(); // the song is still on air now; cheap enough for every tick
    void end(EndReason reason);
    // The player passed over a song without airing it: its row, with nothing on air.
    void passedOver(const Song &song);

    // Told of the first failure to write after the folder could be written (or from the
    // start); rows that failed are written with the next one.
    std::function<void(const QString &)> reportFailure;

private:
    bool makeFolder(QString &error) const;
    bool saveState();
    std::pair<QString, QByteArray> dayRow(const Airing &airing, const QDateTime &ended, qint64 playedMs,
                                          EndReason reason) const;
    void log(const Airing &airing, qint64 playedMs, EndReason reason);
    bool writeRows(); // the rows not yet written, oldest first
    void failed(const QString &reason);

    QString m_folder;
    Clock m_clock;
    SteadyClock m_steady;
    OnAirState m_state;
    std::optional<Airing> m_airing;
    QList<std::pair<QString, QByteArray>> m_unwritten; // day file, row
    bool m_failing = false;
    qint64 m_lastTouch = -1; // second of the last touch
};

} // namespace asrun
