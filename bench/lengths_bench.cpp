// Lengths of a long list: from adding 10,000 files on the embedded engine until every row
// shows its length, against a plain loop that reads the same files' lengths with TagLib on
// one thread; and the longest stall of the window's event loop meanwhile.

#include "BenchReport.h"
#include "ScriptedDialogs.h"
#include "ToneFiles.h"
#include "app/frmMain.h"
#include "mci/device/MciInterpreter.h"
#include "player/mpv/FileTags.h"
#include "player/mpv/MpvPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <memory>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>

namespace {

constexpr int kFiles = 10000;

// Copies of one short song under distinct names: every read is a read of its own.
QStringList copies(const ToneFiles &tones, const QString &prefix)
{
    const QString song = tones.make(prefix + ".ogg", 2, "Song");
    QStringList paths;
    for (int i = 0; i < kFiles; ++i) {
        paths << QDir(tones.folder()).filePath(QStringLiteral("%1 %2.ogg").arg(prefix).arg(i, 5, 10, QChar('0')));
        if (!QFile::copy(song, paths.last()))
            throw std::runtime_error("cannot copy the test song");
    }
    return paths;
}

double taglibMs(const QStringList &paths)
{
    long long total = 0;
    QElapsedTimer t;
    t.start();
    for (const QString &path : paths) {
        const TagLib::FileRef file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Average);
        if (!file.isNull() && file.audioProperties())
            total += file.audioProperties()->lengthInMilliseconds();
    }
    if (total <= 0)
        throw std::runtime_error("TagLib read no length");
    return t.nsecsElapsed() / 1e6;
}

// The engine's tag reader on its own, without the window or the engine.
double readerMs(const QStringList &paths)
{
    QElapsedTimer t;
    t.start();
    player::FileTags tags;
    tags.prefetch(paths);
    while (tags.seconds(paths.last()) < 0)
        QThread::msleep(2);
    return t.nsecsElapsed() / 1e6;
}

bool allShown(stdSS &pls)
{
    for (int i = pls.ListCount; i >= 1; --i) { // the last rows are read last
        pls.GetData(ui::Integer(i));
        if (pls.gTime != QStringLiteral("0:02"))
            return false;
    }
    return true;
}

// Adds the files as rows and writes the list once, then runs the event loop until every row
// shows its length. Returns the time taken; `stallMs` gets the longest wait of the event loop.
double tarvikaMs(const QStringList &paths, double &stallMs)
{
    player::MpvPlayer player(nullptr, "null");
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    app::frmMain form(player, media, dialogs);
    form.endProgram = [] {};
    form.Form_Load();

    // A 1 ms timer: the gap between two of its ticks is how long the loop was held.
    QElapsedTimer sinceTick;
    stallMs = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        stallMs = std::max(stallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });

    QElapsedTimer t;
    t.start();
    for (const QString &path : paths)
        form.pls.AddItem(path, {}, QStringLiteral("*LOADING*"), QStringLiteral("?:??"), 1);
    const double added = t.nsecsElapsed() / 1e6;
    form.Command1_Click();   // PlayListToWinamp
    player.PlaylistLength(); // the engine holds the list now: what follows is the lengths' loading
    const double written = t.nsecsElapsed() / 1e6;
    reportFigure("lengths_10000_rows_added",
                 QString::asprintf("%.1f ms, list written at %.1f ms", added, written).toStdString());
    sinceTick.start();
    probe.start();
    QElapsedTimer check;
    check.start();
    while (true) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (check.elapsed() >= 20) { // looking costs time too: not on every turn
            if (allShown(form.pls))
                break;
            check.restart();
        }
        if (t.elapsed() > 600000)
            throw std::runtime_error("the lengths never came");
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int runBenchmarks()
{
    ToneFiles tones;
    const QStringList forBaseline = copies(tones, "baseline");
    const QStringList forTarvika = copies(tones, "tarvika");
    taglibMs(forBaseline); // both sides read from a warm cache
    taglibMs(forTarvika);
    double stall = 0;
    reportFigure("lengths_10000_tag_reader_alone", QString::asprintf("%.1f ms", readerMs(forTarvika)).toStdString());
    const double baseline = taglibMs(forBaseline);
    const double tarvika = tarvikaMs(forTarvika, stall);
    reportCase("lengths_10000", tarvika, baseline);
    reportFigure("lengths_10000_ui_stall", QString::asprintf("longest=%.1f ms", stall).toStdString());
    return 0;
}
