#pragma once

#include "asrun/Airing.h"
#include "asrun/EndReason.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace asrun {

class LogWriter;

// The as-run log: one CSV row for every song that went on air, in one file per day (named
// by the day the song started) in one folder. The song on air is kept beside the log until
// it ends, so that a crash or a kill cannot lose it: the next start logs it as ended by the
// program, at the last moment it was seen. The calls only hand the work over: the disk is
// written on a thread of the log's own, so a folder that hangs never holds the window.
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

    struct Options {
        QString folder;
        QString stateFolder = stateFolderFromEnvironment(); // rows wait here while the folder cannot be written
        QString console = consoleName();
        Clock clock = &QDateTime::currentDateTime; // stamps when songs started and ended
        SteadyClock steady = &steadyNow;           // times how long they aired
        int exitPatienceMs = 5000;                 // how long the end of the program waits for the folder
    };

    explicit AsRunLog(QString folder, Clock clock = &QDateTime::currentDateTime, SteadyClock steady = &steadyNow);
    explicit AsRunLog(Options options);
    ~AsRunLog();
    AsRunLog(const AsRunLog &) = delete;
    AsRunLog &operator=(const AsRunLog &) = delete;

    // $XDG_STATE_HOME/tarvika (~/.local/state when unset).
    static QString stateFolderFromEnvironment();
    // The console column: the settings' name for this console, else the host's.
    static QString consoleName();
    static const QStringList &header();
    // ISO 8601 to the second, with the UTC offset of the time itself.
    static QString timestamp(const QDateTime &time);

    const QString &folder() const { return m_options.folder; }
    QDateTime now() const { return m_options.clock(); }
    bool onAir() const { return m_airing.has_value(); }

    // Logs the songs and rows that programs which no longer run left behind.
    void recover();

    void begin(const Song &song);  // a song went on air now; one on air before must have ended
    void update(const Song &song); // what became known of the song on air since it began
    void setPaused(bool paused);
    void seen(); // the song is still on air now; cheap enough for every tick
    void end(EndReason reason);
    // The player passed over a song without airing it: its row, with nothing on air.
    void passedOver(const Song &song);
    // An alarm of dead air that lasted from `started` until now: a row of its own, how it ended
    // `dead air`, `what` in the title column, the song on air when it began (if any) in the file's.
    void deadAir(const QDateTime &started, qint64 lastedMs, const QString &what, const QByteArray &file);

    // Waits until the disk has been told all that was handed over, and delivers what there is
    // to report; false when patience ran out. For the end of a test, never for the window.
    bool settle(int patienceMs = 60000);

    // Told, on the thread that made the log, of the first failure to write after the folder
    // could be written (or from the start), and of what recovery could not read whole; rows
    // that failed are written with the next one.
    std::function<void(const QString &)> reportFailure;

private:
    void save();

    Options m_options;
    std::optional<Airing> m_airing;
    qint64 m_lastTouch = -1;         // second of the last touch
    std::unique_ptr<QObject> m_home; // reports arrive here, on the log's own thread
    std::unique_ptr<LogWriter> m_writer;
};

} // namespace asrun
