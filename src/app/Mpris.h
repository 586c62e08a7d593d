#pragma once

#include "nowplaying/NowPlaying.h"
#include "player/Player.h"

#include <QDBusConnection>
#include <QTimer>
#include <QVariantMap>

namespace app {

class frmMain;

// The desktop's player interface (MPRIS 2) on the session bus: the media keys, the panel's player
// and playerctl see the song on air and work the console's own buttons, so a key does exactly what
// its button does. Without a bus, or with the name taken by nothing we can have, it stays silent.
class Mpris : public QObject {
    Q_OBJECT

public:
    Mpris(frmMain &window, player::Player &player, const nowplaying::NowPlaying &nowPlaying,
          QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~Mpris() override;

    // The name it holds on the bus; empty when it holds none.
    const QString &serviceName() const { return m_service; }
    QDBusConnection bus() const { return m_bus; }

    // What the adaptors answer and do.
    QString playbackStatus() const { return m_status; }
    const QVariantMap &metadata() const { return m_metadata; }
    qlonglong position() const; // microseconds
    void raise();
    enum class Command { Play, Pause, PlayPause, Stop, Next, Previous };
    void command(Command command);

private:
    void songBegan(const nowplaying::Song &song);
    void checkStatus();
    void changed(const QString &interface, const QVariantMap &properties);
    void carryOut(Command command);

    frmMain &m_window;
    player::Player &m_player;
    QDBusConnection m_bus;
    QString m_service;
    QString m_status = QStringLiteral("Stopped");
    QVariantMap m_metadata;
    QTimer m_statusCheck;
};

} // namespace app
