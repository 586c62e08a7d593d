#include "app/DaemonProbe.h"

namespace app {

QString probeDaemon(const player::MpdAddress &address, unsigned timeoutMs)
{
    try {
        const player::MpdConnection connection(address, timeoutMs);
        return QStringLiteral("The daemon answered: Music Player Daemon %1.").arg(connection.serverVersion());
    } catch (const player::MpdDenied &e) {
        return QStringLiteral("The daemon refused: %1").arg(QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        return QStringLiteral("No daemon answered: %1").arg(QString::fromUtf8(e.what()));
    }
}

} // namespace app
