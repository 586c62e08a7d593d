// How soon the song on air reaches the places it is told to: from the core's began event to its
// arrival at a local receiver (an HTTP server, a UDP socket, the file in its folder), song after
// song, on the window's thread as the program runs them.
#include "BenchReport.h"
#include "NowPlayingReceivers.h"
#include "nowplaying/NowPlaying.h"
#include "player/RecordingPlayer.h"

#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int Songs = 200;
constexpr int kPatienceMs = 30000;

double ms(ArrivalClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string summary(const std::vector<double> &delays)
{
    return QStringLiteral("median=%1 max=%2")
        .arg(median(delays), 0, 'f', 3)
        .arg(delays.empty() ? -1 : *std::max_element(delays.begin(), delays.end()), 0, 'f', 3)
        .toStdString();
}

} // namespace

int runBenchmarks()
{
    QTemporaryDir dir;
    HttpReceiver icecast, hook;
    UdpReceiver rds;
    const QString file = dir.filePath("on-air.json");
    std::vector<ArrivalClock::time_point> written;
    QFileSystemWatcher watcher{QStringList{dir.path()}};
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&] { written.push_back(ArrivalClock::now()); });

    player::RecordingPlayer player;
    broadcast::Broadcast core(player);
    std::vector<ArrivalClock::time_point> began;
    // Connected before the outputs: the moment the event is told.
    QObject::connect(&core, &broadcast::Broadcast::began, [&] { began.push_back(ArrivalClock::now()); });
    nowplaying::NowPlaying nowPlaying(
        core, player,
        {{nowplaying::OutputSetting::Kind::Http, icecast.url("/admin/metadata?mode=updinfo&song={title}"), {}},
         {nowplaying::OutputSetting::Kind::Http, hook.url("/hook"), R"({"title":"{title}","next":"{next}"})"},
         {nowplaying::OutputSetting::Kind::Udp, rds.address(), "RT={title:64}\\r\\n"},
         {nowplaying::OutputSetting::Kind::File, file, "{title}"}},
        5000);
    std::vector<broadcast::Broadcast::Row> rows;
    for (int i = 0; i < Songs; ++i)
        rows.push_back({ui::newEntryId(), QStringLiteral("/music/%1.ogg").arg(i), 180, true,
                        QStringLiteral("Band %1 - Song \"%1\" & more").arg(i)});
    core.setRows(rows);

    std::vector<double> http, udp, files;
    for (int i = 0; i < Songs; ++i) {
        const size_t n = size_t(i) + 1;
        const size_t filesBefore = written.size();
        if (i == 0)
            core.startQueue();
        else
            player.endSong();
        // One song at a time, as a station airs them: each measured alone. The loop waits on the
        // receivers' sockets, so an arrival is seen the moment it happens.
        const auto arrivedAll = [&] {
            return began.size() == n && icecast.requests.size() == n && hook.requests.size() == n &&
                   rds.datagrams.size() == n && written.size() > filesBefore;
        };
        QEventLoop loop;
        const auto check = [&] {
            if (arrivedAll())
                loop.quit();
        };
        icecast.arrived = hook.arrived = rds.arrived = check;
        const QMetaObject::Connection watching =
            QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, check);
        QTimer::singleShot(kPatienceMs, &loop, &QEventLoop::quit);
        if (!arrivedAll())
            loop.exec();
        QObject::disconnect(watching);
        if (!arrivedAll()) {
            std::fprintf(stderr, "song %d did not reach every receiver\n", i + 1);
            return 1;
        }
        http.push_back(ms(icecast.requests.back().at - began.back()));
        http.push_back(ms(hook.requests.back().at - began.back()));
        udp.push_back(ms(rds.datagrams.back().at - began.back()));
        files.push_back(ms(written[filesBefore] - began.back()));
    }
    std::vector<double> all = http;
    all.insert(all.end(), udp.begin(), udp.end());
    all.insert(all.end(), files.begin(), files.end());
    reportFigure("now_playing_delay_ms", summary(all) + " songs=" + std::to_string(Songs) + " (http " + summary(http) +
                                             "; udp " + summary(udp) + "; file " + summary(files) + "; target <= 100)");
    return 0;
}
