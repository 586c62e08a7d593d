/*
 * Answers the root interface from the application's name and its desktop file name, and hands
 * Raise to the Mpris object to show the window.
 */
#include "app/MprisRoot.h"

#include "app/Mpris.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace app {

MprisRoot::MprisRoot(Mpris &service) : QDBusAbstractAdaptor(&service), m_service(service) {}

QString MprisRoot::identity() const { return QCoreApplication::applicationName(); }

QString MprisRoot::desktopEntry() const { return QGuiApplication::desktopFileName(); }

void MprisRoot::Raise() { m_service.raise(); }

} // namespace app
