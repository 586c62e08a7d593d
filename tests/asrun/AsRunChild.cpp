// A program that keeps an as-run log as tarvika does, for the tests that kill one at a chosen
// moment or run one as another user. Usage:
//   asrun_child FOLDER STATE-FOLDER CONSOLE STOP-STEP [umask=OCTAL] [patience=MS] ACTION...
// ACTION: recover, begin=TITLE (file /music/TITLE.ogg), end, hold. At STOP-STEP ("-" for none)
// and at hold it says "at STEP" or "holding" on a line and waits for a line on its input, so
// the test can kill it there or let it go on.
#include "asrun/AsRunLog.h"
#include "asrun/TestSeam.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/stat.h>

namespace {

void waitForWord(const char *said)
{
    std::printf("%s\n", said);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    const std::string stop = args[4].toStdString();
    asrun::TestSeam::step = [stop, stopped = false](const char *step) mutable {
        if (!stopped && step == stop) {
            stopped = true;
            waitForWord(("at " + stop).c_str());
        }
    };
    asrun::AsRunLog::Options options{args[1], args[2], args[3]};
    QStringList actions = args.mid(5);
    while (!actions.isEmpty() && actions.front().contains('=') && !actions.front().startsWith("begin=")) {
        const QString option = actions.takeFirst();
        const QString value = option.section('=', 1);
        if (option.startsWith("umask="))
            ::umask(value.toUInt(nullptr, 8));
        else if (option.startsWith("patience="))
            options.exitPatienceMs = value.toInt();
    }
    asrun::AsRunLog log(options);
    log.reportFailure = [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    for (const QString &action : actions) {
        if (action == "recover") {
            log.recover();
        } else if (action.startsWith("begin=")) {
            const QString title = action.section('=', 1);
            log.begin({("/music/" + title + ".ogg").toUtf8(), title, 60});
        } else if (action == "end") {
            log.end(asrun::EndReason::Finished);
        } else if (action == "hold") {
            log.settle();
            waitForWord("holding");
        }
    }
    return 0;
}
