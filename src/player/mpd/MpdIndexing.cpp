#include "player/mpd/MpdIndexing.h"

#include "player/mpd/MpdConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <mpd/client.h>

namespace player {

namespace {

constexpr unsigned kPollMs = 10;

} // namespace

bool MpdIndexing::index(MpdConnection &connection, const QString &path, unsigned timeoutMs)
{
    const QString relative = databasePath(connection, path);
    if (relative.isEmpty())
        return false;
    try {
        const unsigned job = mpd_run_update(connection.get(), relative.toUtf8().constData());
        connection.check(job != 0);
        return waitForUpdate(connection, job, timeoutMs);
    } catch (const MpdRefusal &) {
        return false;
    }
}

QString MpdIndexing::databasePath(MpdConnection &connection, const QString &path)
{
    if (QDir::isRelativePath(path)) // how a client over TCP names the database's files
        return path;
    mpd_connection *c = connection.get();
    QString musicDirectory;
    try {
        // Answered on the local socket only; elsewhere absolute paths are refused anyway.
        connection.check(mpd_send_command(c, "config", nullptr));
        if (mpd_pair *pair = mpd_recv_pair_named(c, "music_directory")) {
            musicDirectory = QString::fromUtf8(pair->value);
            mpd_return_pair(c, pair);
        }
        connection.check(mpd_response_finish(c));
    } catch (const MpdRefusal &) {
        return {};
    }
    while (musicDirectory.endsWith('/'))
        musicDirectory.chop(1);
    // The daemon's own test: a plain prefix, no links resolved.
    if (musicDirectory.isEmpty() || !path.startsWith(musicDirectory + '/'))
        return {};
    return path.mid(musicDirectory.size() + 1);
}

bool MpdIndexing::waitForUpdate(MpdConnection &connection, unsigned job, unsigned timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        mpd_status *status = mpd_run_status(connection.get());
        connection.check(status != nullptr);
        const unsigned running = mpd_status_get_update_id(status);
        mpd_status_free(status);
        // Jobs run in order: a later one running means this one is done.
        if (running == 0 || running > job)
            return true;
        if (clock.elapsed() > qint64(timeoutMs))
            return false;
        QThread::msleep(kPollMs);
    }
}

} // namespace player
