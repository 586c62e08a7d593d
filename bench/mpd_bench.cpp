#include "BenchReport.h"
#include "MpdDaemon.h"
#include "RowOfFile.h"
#include "ToneFiles.h"
#include "player/mpd/MpdPlayer.h"
#include "player/mpd/QueuePlan.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <mpd/client.h>
#include <numeric>
#include <stdexcept>
#include <unistd.h>

using player::MpdPlayer;

namespace {

constexpr int kRewriteEntries = 10000;
constexpr int kDropFiles = 1000;
constexpr int kRuns = 5;

void settle()
{
    const QDeadlineTimer until(300);
    while (!until.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

// Until the binding has carried out every call made so far: it returns before the daemon has them.
// Asleep between events, as a window's event loop waits: a loop that spins would take one of the
// machine's cores from the binding's thread and the daemon, which the plain clients measured
// beside it never do.
void carriedOut(const MpdPlayer &mpd)
{
    QTimer wake; // the deadline is looked at even when no event comes
    wake.start(100);
    const QDeadlineTimer until(60000);
    while (!mpd.caughtUp()) {
        if (until.hasExpired())
            throw std::runtime_error("the binding did not carry its calls out");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The file on air, and `count` distinct files of the daemon's database (hard
// links to one tone, ten to an album folder as in a music library: the daemon
// looks a name up among its folder's entries one by one), named by absolute
// path as an operator drops them.
struct Media {
    const MpdDaemon *daemon = nullptr;
    QString onAir;
    QStringList files;
};

int queueLength(const MpdDaemon &daemon)
{
    for (const QString &line : daemon.command("status").split('\n'))
        if (line.startsWith("playlistlength: "))
            return line.mid(16).toInt();
    return -1;
}

Media makeMedia(const MpdDaemon &daemon, const ToneFiles &tones, int count)
{
    Media media;
    media.daemon = &daemon;
    const QString music = daemon.musicFolder();
    media.onAir = music + "/on-air.ogg";
    if (!QFile::copy(tones.make("on-air.ogg", 600, "On Air"), media.onAir))
        throw std::runtime_error("cannot copy the tone");
    const QByteArray tone = QFile::encodeName(tones.make("tone.ogg", 2, "Tone"));
    for (int i = 0; i < count; ++i) {
        const QString folder = music + QStringLiteral("/artist-%1/album-%2").arg(i / 500).arg(i / 10 % 50);
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/tone-%1.ogg").arg(i % 10);
        if (::link(tone.constData(), QFile::encodeName(path).constData()) != 0)
            throw std::runtime_error("cannot link the tone");
        media.files << path;
    }
    daemon.updateDatabase();
    return media;
}

// Only the song on air in the queue, playing. The plain clients measured beside the binding
// are other writers of the daemon's queue: the binding takes their edits first, as a console
// would, so that its list is the daemon's before it writes.
void onAirOnly(MpdPlayer &mpd, const Media &media)
{
    const QDeadlineTimer until(60000);
    while (!mpd.caughtUp() || mpd.PlaylistLength() != queueLength(*media.daemon)) {
        if (until.hasExpired())
            throw std::runtime_error("the binding did not take the daemon's queue");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    mpd.ClearPlaylist();
    appendRow(mpd, media.onAir);
    mpd.setPlaylistPosition(0);
    mpd.StartPlayback();
    carriedOut(mpd);
    settle();
}

QStringList rewriteRows(const Media &media, int count)
{
    QStringList rows = media.files.mid(0, count);
    rows.insert(count / 2, media.onAir);
    return rows;
}

// Rows as a window holds them: each with its entry, learned when the row was made.
struct Row {
    ui::EntryId id;
    QString path;
};

void rewrite(MpdPlayer &mpd, const QStringList &rows)
{
    mpd.ClearPlaylist();
    for (const QString &row : rows)
        appendRow(mpd, row);
}

void rewrite(MpdPlayer &mpd, const std::vector<Row> &rows)
{
    mpd.ClearPlaylist();
    for (const Row &row : rows)
        mpd.AppendEntry(row.id, row.path);
}

void benchRewrite(MpdPlayer &mpd, const MpdDaemon &daemon, const Media &media)
{
    const QStringList paths = rewriteRows(media, kRewriteEntries);
    std::vector<Row> rows;
    for (const QString &path : paths)
        rows.push_back({rowId(path), path});
    quint64 trips = 0;
    const auto byTarvika = [&] {
        const quint64 before = mpd.roundTrips();
        rewrite(mpd, rows);
        carriedOut(mpd);
        if (mpd.PlaylistLength() != qsizetype(rows.size()))
            throw std::runtime_error("the rewrite did not reach the daemon");
        trips = mpd.roundTrips() - before;
    };
    const auto playedOn = [&] {
        const QString status = daemon.command("status");
        if (!status.contains("state: play") || !status.contains(QStringLiteral("song: %1").arg(kRewriteEntries / 2)))
            throw std::runtime_error("the song on air did not play on");
    };

    // The same work sent one command per round trip: clear, then one add per entry.
    const QByteArray host = qgetenv("MPD_HOST");
    mpd_connection *c = mpd_connection_new(host.constData(), 0, 60000);
    if (mpd_connection_get_error(c) != MPD_ERROR_SUCCESS)
        throw std::runtime_error("cannot connect the baseline");
    std::vector<QByteArray> uris;
    for (const Row &row : rows)
        uris.push_back(row.path.toUtf8());
    const auto byOneCommandEach = [&] {
        mpd_run_clear(c);
        for (const QByteArray &uri : uris)
            if (mpd_run_add_id(c, uri.constData()) < 0)
                throw std::runtime_error(mpd_connection_get_error_message(c));
    };

    // The daemon's own share: the very edits the binding sends, in one list, from a plain client.
    std::vector<ui::EntryId> wanted(rows.size()); // each row one entry, the song on air among them
    std::iota(wanted.begin(), wanted.end(), 1);
    const auto plan = player::QueuePlan::make({wanted[kRewriteEntries / 2]}, {true}, 0, wanted);
    const auto byOneList = [&] {
        bool ok = mpd_command_list_begin(c, true);
        for (const player::QueueEdit &e : plan.edits)
            ok = ok && (e.kind == player::QueueEdit::Add
                            ? mpd_send_add_id_to(c, uris[e.wanted].constData(), unsigned(e.to))
                            : mpd_send_move_range(c, unsigned(e.from), unsigned(e.from + e.count), unsigned(e.to)));
        if (!ok || !mpd_command_list_end(c) || !mpd_response_finish(c))
            throw std::runtime_error(mpd_connection_get_error_message(c));
    };

    // Taken in turns, so that the machine's load, which changes over a run, weighs on the three alike.
    double tarvika = 1e300, baseline = 1e300, floor = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        tarvika = std::min(tarvika, bestMs(
                                        1, [&] { onAirOnly(mpd, media); }, byTarvika));
        playedOn();
        baseline = std::min(baseline, bestMs(
                                          1, [&] { onAirOnly(mpd, media); }, byOneCommandEach));
        floor = std::min(floor, bestMs(
                                    1, [&] { onAirOnly(mpd, media); }, byOneList));
    }
    mpd_connection_free(c);

    reportCase("mpd_rewrite_10000", tarvika, baseline);
    reportFigure("mpd_rewrite_10000_daemon_share",
                 QStringLiteral("one_list_from_a_plain_client=%1ms (%2 of the baseline)")
                     .arg(floor, 0, 'f', 1)
                     .arg(floor / baseline, 0, 'f', 2)
                     .toStdString());
    reportFigure("mpd_rewrite_10000_round_trips",
                 QStringLiteral("tarvika=%1 baseline=%2").arg(trips).arg(rows.size() + 1).toStdString());
}

// A drop as the main window handles it: per file, a row and two rewrites of
// the whole list. `turns`: the event loop runs after each file (files added
// one at a time), else the whole drop is one handler.
double drop(MpdPlayer &mpd, const Media &media, int files, bool turns, quint64 &trips)
{
    return bestMs(
        kRuns, [&] { onAirOnly(mpd, media); },
        [&] {
            const quint64 before = mpd.roundTrips();
            QStringList rows{media.onAir};
            for (int i = 0; i < files; ++i) {
                rows << media.files[i];
                rewrite(mpd, rows);
                rewrite(mpd, rows);
                if (turns)
                    QCoreApplication::processEvents();
            }
            carriedOut(mpd);
            if (mpd.PlaylistLength() != rows.size())
                throw std::runtime_error("the drop did not reach the daemon");
            trips = mpd.roundTrips() - before;
        });
}

void benchDrop(MpdPlayer &mpd, const Media &media)
{
    for (const bool turns : {false, true}) {
        const char *kind = turns ? "mpd_drop_%1_one_at_a_time" : "mpd_drop_%1";
        double previous = 0;
        for (const int files : {kDropFiles / 4, kDropFiles / 2, kDropFiles, kDropFiles * 2}) {
            quint64 trips = 0;
            const double ms = drop(mpd, media, files, turns, trips);
            const QString ratio =
                previous > 0 ? QStringLiteral(" x%1 for twice the files").arg(ms / previous, 0, 'f', 2) : QString();
            reportFigure(QString::fromLatin1(kind).arg(files).toStdString(),
                         QStringLiteral("total=%1ms per_file=%2us round_trips=%3%4")
                             .arg(ms, 0, 'f', 1)
                             .arg(ms * 1000 / files, 0, 'f', 1)
                             .arg(trips)
                             .arg(ratio)
                             .toStdString());
            previous = ms;
        }
    }
}

// The longest time the event loop went without a turn while the daemon was stopped (SIGSTOP)
// for 5 s, longer than MPD_TIMEOUT, as a window goes on meanwhile: the progress read every
// 10 ms, a rewrite, Next.
void benchFrozenDaemon(MpdPlayer &mpd, MpdDaemon &daemon, const Media &media)
{
    constexpr int kTickMs = 10;
    std::vector<double> stalls;
    for (int run = 0; run < 3; ++run) {
        onAirOnly(mpd, media);
        rewrite(mpd, {media.onAir, media.files[0], media.files[1]});
        carriedOut(mpd);
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 worst = 0;
        QTimer tick;
        tick.setInterval(kTickMs);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last - kTickMs);
            last = now;
            mpd.Position();
            mpd.PlayState();
            mpd.PlaylistTitle(1);
        });
        daemon.freeze();
        clock.start();
        tick.start();
        QTimer::singleShot(1000, [&] { rewrite(mpd, {media.onAir, media.files[1], media.files[0]}); });
        QTimer::singleShot(2000, [&] { mpd.NextTrack(); });
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        tick.stop();
        daemon.thaw();
        const QDeadlineTimer until(30000);
        while (!(mpd.IsRunning() && mpd.caughtUp()) && !until.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        stalls.push_back(double(worst));
    }
    std::sort(stalls.begin(), stalls.end());
    reportFigure("ui_stall_daemon_frozen_ms", QStringLiteral("max=%1 median=%2 runs=%3 (target <= 100)")
                                                  .arg(stalls.back())
                                                  .arg(stalls[stalls.size() / 2])
                                                  .arg(stalls.size())
                                                  .toStdString());
}

} // namespace

int runBenchmarks()
{
    try {
        MpdDaemon daemon;
        qputenv("MPD_HOST", daemon.socketPath().toUtf8());
        ToneFiles tones;
        const Media media = makeMedia(daemon, tones, std::max(kRewriteEntries, kDropFiles * 2));
        MpdPlayer mpd;
        if (!mpd.IsRunning())
            throw std::runtime_error("the binding did not connect");
        benchRewrite(mpd, daemon, media);
        benchDrop(mpd, media);
        benchFrozenDaemon(mpd, daemon, media);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mpd_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
