// The embedded player under long lists: one rewrite of N entries while a song plays,
// against appending the same entries to a fresh engine playlist; and a drop of many files
// the way the main window sends it (a row added, then the whole list written twice).

#include "BenchReport.h"
#include "RowOfFile.h"
#include "ToneFiles.h"
#include "player/mpv/MpvPlayer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <mpv/client.h>

using player::MpvPlayer;

namespace {

// Empty files stand for songs: the engine reads none of them until it plays it.
QStringList makeFiles(const QString &folder, const QString &prefix, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << QDir(folder).filePath(QStringLiteral("%1 %2.ogg").arg(prefix).arg(i, 5, 10, QChar('0')));
        QFile(paths.last()).open(QIODevice::WriteOnly);
    }
    return paths;
}

void rewrite(MpvPlayer &player, const QStringList &paths)
{
    player.ClearPlaylist();
    for (const QString &path : paths)
        appendRow(player, path);
}

// A player whose list is `list`, playing its entry `onAir`.
std::unique_ptr<MpvPlayer> playing(const QStringList &list, int onAir)
{
    auto player = std::make_unique<MpvPlayer>(nullptr, "null");
    QSignalSpy loaded(player.get(), &MpvPlayer::SongChange);
    rewrite(*player, list);
    player->setPlaylistPosition(onAir);
    player->StartPlayback();
    if (!QTest::qWaitFor([&] { return loaded.count() > 0; }, 30000))
        throw std::runtime_error("the song does not start");
    return player;
}

// The engine alone: the same entries appended to a fresh, idle engine, one command each.
double baselineMs(const QStringList &paths)
{
    mpv_handle *mpv = nullptr;
    const double ms = bestMs(
        1,
        [&] {
            mpv = mpv_create();
            mpv_set_option_string(mpv, "config", "no");
            mpv_set_option_string(mpv, "ao", "null");
            mpv_set_option_string(mpv, "idle", "yes");
            mpv_initialize(mpv);
            while (mpv_wait_event(mpv, 10)->event_id != MPV_EVENT_IDLE) {
            }
        },
        [&] {
            for (const QString &path : paths) {
                const QByteArray name = QFile::encodeName(path);
                const char *args[] = {"loadfile", name.constData(), "append", nullptr};
                mpv_command(mpv, args);
            }
        });
    mpv_terminate_destroy(mpv);
    return ms;
}

void rewriteCase(const ToneFiles &tones, const QString &song, int count, int runs)
{
    // Worst case: every entry but the song on air changes, and the song moves.
    QStringList before = makeFiles(tones.folder(), QStringLiteral("old%1").arg(count), count - 1);
    QStringList after = makeFiles(tones.folder(), QStringLiteral("new%1").arg(count), count - 1);
    before.insert(count / 2, song);
    after.insert(count / 3, song);

    // The runs alternate, so both sides meet the same load of a shared machine.
    double tarvika = 1e300, baseline = 1e300;
    std::unique_ptr<MpvPlayer> player;
    for (int run = 0; run < runs; ++run) {
        player.reset();
        tarvika = std::min(tarvika, bestMs(
                                        1, [&] { player = playing(before, count / 2); },
                                        [&] {
                                            rewrite(*player, after);
                                            player->PlaylistLength(); // carried out by now
                                        }));
        if (player->CurrentFileName() != song || player->PlayState() != player::Playing)
            throw std::runtime_error("the rewrite interrupted the song on air");
        baseline = std::min(baseline, baselineMs(after));
    }
    reportCase("player_rewrite_" + std::to_string(count), tarvika, baseline);

    // The usual rewrite: the same list with one row more.
    QStringList grown = after;
    grown << before.first();
    const double usual = bestMs(
        runs,
        [&] {
            rewrite(*player, after);
            player->PlaylistLength();
        },
        [&] {
            rewrite(*player, grown);
            player->PlaylistLength();
        });
    reportFigure("player_rewrite_" + std::to_string(count) + "_one_row_added",
                 QString::asprintf("%.3f ms", usual).toStdString());
}

// Dropping `count` files on a list whose first row plays: each file adds one row and
// the whole list is written twice. `eachFlushed` reads after every rewrite, as if the
// event loop ran between them, so every rewrite reaches the engine.
double dropMs(const QString &song, const QStringList &files, bool eachFlushed)
{
    std::unique_ptr<MpvPlayer> player;
    return bestMs(
        3,
        [&] {
            player.reset();
            player = playing({song}, 0);
        },
        [&] {
            QStringList rows{song};
            for (const QString &file : files) {
                rows << file;
                for (int i = 0; i < 2; ++i) {
                    rewrite(*player, rows);
                    if (eachFlushed)
                        player->PlaylistLength();
                }
            }
            if (player->PlaylistLength() != rows.size())
                throw std::runtime_error("the drop lost entries");
        });
}

void dropCase(const ToneFiles &tones, const QString &song, int count)
{
    const QStringList files = makeFiles(tones.folder(), QStringLiteral("drop%1").arg(count), count);
    const long long sent = 2LL * (count * (count + 1LL) / 2 + count); // every rewrite sends the whole list
    for (bool eachFlushed : {false, true}) {
        const double ms = dropMs(song, files, eachFlushed);
        reportFigure("drop_" + std::to_string(count) + (eachFlushed ? "_each_rewrite_flushed" : ""),
                     QString::asprintf("total=%.1f ms entries_sent=%lld per_entry_sent=%.3f us", ms, sent,
                                       ms * 1000 / double(sent))
                         .toStdString());
    }
}

} // namespace

int runBenchmarks()
{
    ToneFiles tones;
    const QString song = tones.make("on air.ogg", 300);
    rewriteCase(tones, song, 1000, 9);
    rewriteCase(tones, song, 10000, 5);
    dropCase(tones, song, 1000);
    dropCase(tones, song, 2000);
    return 0;
}
