/*
 * Bridges the console to the MPRIS bus interface. The constructor exports two adaptors under one
 * object path and claims a bus name. It then follows the player's events, the now-playing song and
 * a one-second timer, sending PropertiesChanged when the status or the song changes. Adaptor calls
 * come back through command, which queues the work and replays it as clicks on the window's own
 * buttons and actions, and through position and raise. m_status is both the status answered and
 * the last one sent, so each change is signalled once.
 */
#include "app/Mpris.h"

#include "app/MprisPlayer.h"
#include "app/MprisRoot.h"
#include "app/frmMain.h"

#include <QAction>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QPushButton>
#include <QUrl>
#include <unistd.h>

namespace app {

namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString Name = QStringLiteral("org.mpris.MediaPlayer2.tarvika");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// A pause has no event of the player's own: how soon the panel learns of one.
constexpr int kStatusCheckMs = 1000;

// A player that throws counts as stopped here, so bus answers and status checks never fail.
long stateOf(player::Player &player)
{
    try {
        return player.PlayState();
    } catch (const player::PlayerError &) {
        return player::Stopped; // the window says what failed
    }
}

QString statusOf(player::Player &player)
{
    switch (stateOf(player)) {
    case player::Playing:
        return QStringLiteral("Playing");
    case player::Paused:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Stopped");
    }
}

} // namespace

Mpris::Mpris(frmMain &window, player::Player &player, const nowplaying::NowPlaying &nowPlaying, QDBusConnection bus,
             QObject *parent)
    : QObject(parent), m_window(window), m_player(player), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // The adaptors are children of this object, which is how ExportAdaptors finds and exports
    // them.
    new MprisRoot(*this);
    new MprisPlayer(*this);
    if (!m_bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors))
        return;
    // A second console on one desktop takes a name of its own, as the interface asks.
    for (const QString &name : {Name, Name + QStringLiteral(".instance%1").arg(::getpid())})
        if (m_bus.registerService(name)) {
            m_service = name;
            break;
        }
    // Neither name could be had: the object is withdrawn and m_service stays empty, so the
    // destructor unregisters nothing.
    if (m_service.isEmpty()) {
        m_bus.unregisterObject(ObjectPath);
        return;
    }
    connect(&nowPlaying, &nowplaying::NowPlaying::began, this, &Mpris::songBegan);
    for (auto event : {&player::Player::SongChange, &player::Player::PlaylistChanged})
        connect(&player, event, this, &Mpris::checkStatus);
    connect(&player, &player::Player::EntryBegan, this, &Mpris::checkStatus);
    connect(&player, &player::Player::EntryLeft, this, &Mpris::checkStatus);
    connect(&m_statusCheck, &QTimer::timeout, this, &Mpris::checkStatus);
    m_statusCheck.start(kStatusCheckMs);
    // Starts from the real state so that the first check sends only a true change.
    m_status = statusOf(player);
}

Mpris::~Mpris()
{
    if (m_service.isEmpty())
        return;
    m_bus.unregisterObject(ObjectPath);
    m_bus.unregisterService(m_service);
}

qlonglong Mpris::position() const
{
    try {
        // 0 while stopped or when the player throws; otherwise Position() multiplied by 1000.
        return stateOf(m_player) == player::Stopped ? 0 : qlonglong(m_player.Position()) * 1000;
    } catch (const player::PlayerError &) {
        return 0;
    }
}

void Mpris::raise()
{
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

void Mpris::command(Command command)
{
    // After the bus has its answer: a handler may open the console's own box ("There is no next
    // song"), whose loop must not hold the caller.
    QMetaObject::invokeMethod(
        this,
        [this, command] {
            carryOut(command);
            // Checked right after the click so that the panel hears of the new status without
            // waiting for the timer.
            checkStatus();
        },
        Qt::QueuedConnection);
}

void Mpris::carryOut(Command command)
{
    // Play and Pause act only from states where they change something: Play while playing, and
    // Pause while paused or stopped, do nothing.
    const long state = stateOf(m_player);
    switch (command) {
    case Command::Play:
        if (state == player::Paused)
            m_window.mnuPlsPause->trigger();
        else if (state == player::Stopped)
            m_window.cmdPlay->click();
        break;
    case Command::Pause:
        if (state == player::Playing)
            m_window.mnuPlsPause->trigger();
        break;
    case Command::PlayPause:
        if (state == player::Stopped)
            m_window.cmdPlay->click();
        else
            m_window.mnuPlsPause->trigger();
        break;
    case Command::Stop:
        m_window.cmdStopAll->click();
        break;
    case Command::Next:
        m_window.cmdSkipNext->click();
        break;
    case Command::Previous:
        m_window.cmdSkipBack->click();
        break;
    }
}

void Mpris::songBegan(const nowplaying::Song &song)
{
    QVariantMap m;
    m.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/tarvika/entry/%1").arg(song.id))));
    const QHash<QString, QString> fields = song.fields();
    m.insert(QStringLiteral("xesam:title"), fields.value(QStringLiteral("song")));
    if (const QString artist = fields.value(QStringLiteral("artist")); !artist.isEmpty())
        m.insert(QStringLiteral("xesam:artist"), QStringList{artist});
    // A negative length is left out; 215 seconds goes out as 215000000 microseconds.
    if (song.seconds >= 0)
        m.insert(QStringLiteral("mpris:length"), qlonglong(song.seconds) * 1000000);
    const QUrl url = QUrl(song.file).scheme().size() > 1 ? QUrl(song.file) : QUrl::fromLocalFile(song.file);
    m.insert(QStringLiteral("xesam:url"), url.toString(QUrl::FullyEncoded));
    m_metadata = m;
    const QString status = statusOf(m_player);
    QVariantMap properties{{QStringLiteral("Metadata"), m_metadata}};
    // PlaybackStatus rides along only when it differs, and m_status is updated in the same step.
    if (status != m_status)
        properties.insert(QStringLiteral("PlaybackStatus"), m_status = status);
    changed(PlayerInterface, properties);
}

void Mpris::checkStatus()
{
    const QString status = statusOf(m_player);
    if (status != m_status)
        changed(PlayerInterface, {{QStringLiteral("PlaybackStatus"), m_status = status}});
}

void Mpris::changed(const QString &interface, const QVariantMap &properties)
{
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The PropertiesChanged arguments: the interface, the changed values, and an empty list of
    // invalidated names.
    signal << interface << properties << QStringList();
    m_bus.send(signal);
}

} // namespace app
