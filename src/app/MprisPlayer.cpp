/*
 * Implements the Player interface's calls by forwarding reads and button commands to the Mpris
 * object, which owns the state; the seeking calls do nothing, and OpenUri always answers with an
 * error.
 */
#include "app/MprisPlayer.h"

#include "app/Mpris.h"

#include <QDBusConnection>

namespace app {

MprisPlayer::MprisPlayer(Mpris &service) : QDBusAbstractAdaptor(&service), m_service(service) {}

QString MprisPlayer::playbackStatus() const { return m_service.playbackStatus(); }
QVariantMap MprisPlayer::metadata() const { return m_service.metadata(); }
qlonglong MprisPlayer::position() const { return m_service.position(); }

void MprisPlayer::Next() { m_service.command(Mpris::Command::Next); }
void MprisPlayer::Previous() { m_service.command(Mpris::Command::Previous); }
void MprisPlayer::Pause() { m_service.command(Mpris::Command::Pause); }
void MprisPlayer::PlayPause() { m_service.command(Mpris::Command::PlayPause); }
void MprisPlayer::Stop() { m_service.command(Mpris::Command::Stop); }
void MprisPlayer::Play() { m_service.command(Mpris::Command::Play); }

void MprisPlayer::OpenUri(const QString &, const QDBusMessage &message)
{
    // Marked delayed so that Qt sends no reply of its own; the NotSupported error is sent by hand
    // on the service's bus instead.
    message.setDelayedReply(true);
    QDBusConnection connection = m_service.bus();
    connection.send(message.createErrorReply(QDBusError::NotSupported,
                                             QStringLiteral("tarvika plays its own list: add the file to it")));
}

} // namespace app
