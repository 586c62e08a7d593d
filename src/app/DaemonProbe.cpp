#include "app/DaemonProbe.h"

#include "player/mpd/MpdMixing.h"

#include <mpd/client.h>

namespace app {

QString probeDaemon(const player::MpdAddress &address, unsigned timeoutMs)
{
    try {
        player::MpdConnection connection(address, timeoutMs);
        // Asked for its state, it says whether it lets this console in, not only that it listens.
        mpd_status *status = mpd_run_status(connection.get());
        if (!status)
            connection.fail();
        mpd_status_free(status);
        // How it joins and levels songs, which the operator should know before going on air with it.
        return QStringLiteral("The daemon answered: MPD %1 (%2).")
            .arg(connection.serverVersion(), player::readMixing(connection).describe());
    } catch (const player::MpdDenied &e) {
        return QStringLiteral("The daemon refused: %1").arg(QString::fromUtf8(e.what()));
    } catch (const player::MpdRefusal &e) {
        return QStringLiteral("The daemon refused: %1").arg(QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        return QStringLiteral("No daemon answered: %1").arg(QString::fromUtf8(e.what()));
    }
}

} // namespace app
