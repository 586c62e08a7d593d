// What one as-run row costs the window's thread: a song leaves the air and the next begins
// (the row handed over, the next song's on-air state handed over), timed call by call while
// the log's writer works on the same cores; once with the folder written, once with it hung
// (another writer holding the day file's lock).
#include "BenchReport.h"
#include "asrun/AsRunLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int Rows = 500;

// `thaw` lets a hung folder go before the log is closed, so that the log ends whole.
std::vector<double> rowCosts(
    const QTemporaryDir &dir, const std::function<void()> &thaw = [] {})
{
    asrun::AsRunLog log({dir.filePath("as-run"), dir.filePath("state"), "bench"});
    std::vector<double> costs;
    costs.reserve(Rows);
    log.begin({"/music/first.ogg", "First", 180});
    for (int i = 0; i < Rows; ++i) {
        QElapsedTimer t;
        t.start();
        log.end(asrun::EndReason::Finished);
        log.begin({QByteArray("/music/song-") + QByteArray::number(i) + ".ogg", "Band - Song", 180});
        costs.push_back(t.nsecsElapsed() / 1e6);
    }
    log.end(asrun::EndReason::Stopped);
    thaw();
    log.settle(600000); // untimed: the rows reach the disk before the folder goes
    return costs;
}

std::string figure(std::vector<double> costs)
{
    std::sort(costs.begin(), costs.end());
    return QStringLiteral("median=%1 p99=%2 max=%3 rows=%4 (target <= 1)")
        .arg(median(costs), 0, 'f', 4)
        .arg(costs[costs.size() * 99 / 100], 0, 'f', 4)
        .arg(costs.back(), 0, 'f', 4)
        .arg(costs.size())
        .toStdString();
}

} // namespace

int runBenchmarks()
{
    {
        QTemporaryDir dir;
        reportFigure("asrun_row_ui_ms", figure(rowCosts(dir)));
    }
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("as-run"));
    const QString day = QDir(dir.filePath("as-run")).filePath(QDate::currentDate().toString(Qt::ISODate) + ".csv");
    const int held = ::open(QFile::encodeName(day).constData(), O_RDWR | O_CREAT, 0666);
    ::flock(held, LOCK_EX);
    reportFigure("asrun_row_ui_ms_folder_hung", figure(rowCosts(dir, [held] { ::close(held); })));
    return 0;
}
