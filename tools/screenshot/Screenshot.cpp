// Shows tarvika's main window with media files on air and saves it as a picture, as scripts/screenshot asks:
//   tarvika_screenshot PICTURE.png FILE...
// The files are dropped on the playlist and the queue started, as an operator does; the picture is taken once
// the first song has played a while.

#include "app/AppInfo.h"
#include "app/QtDialogs.h"
#include "app/frmMain.h"
#include "mci/device/MciInterpreter.h"
#include "player/PlayerFactory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextStream>
#include <QThread>
#include <clocale>
#include <cstdio>

namespace {

constexpr int OnAirMs = 4000; // how far into the first song the picture is taken
constexpr int PatienceMs = 20000;

// Runs the event loop until done() holds or patience runs out; false then.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > PatienceMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

bool tagsRead(player::Player &player)
{
    for (int i = 0; i < player.PlaylistLength(); ++i)
        if (!player.PlaylistTitle(i).contains(QStringLiteral(" - ")))
            return false;
    return true;
}

int fail(const char *what)
{
    std::fprintf(stderr, "tarvika_screenshot: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(app::AppTitle);
    std::setlocale(LC_NUMERIC, "C"); // libmpv needs it, after Qt has set the locale
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() < 2)
        return fail("usage: tarvika_screenshot PICTURE.png FILE...");

    app::QtDialogs dialogs;
    const auto player = player::createPlayer();
    MciInterpreter media;
    app::frmMain window(*player, media, dialogs);
    window.Form_Load();
    if (window.hasEnded())
        return fail("no player");
    window.show();

    ui::DataObject drop{arguments.mid(1)};
    ui::Long effect = 1;
    ui::Integer button = 1, shift = 0;
    float x = 0, y = 0;
    window.pls.events.OLEDragDrop(drop, effect, button, shift, x, y);
    if (!waitFor([&] { return tagsRead(*player); }))
        return fail("the files' tags were not read");
    window.cmdStartQueue->click();
    if (!waitFor([&] { return player->Position() >= OnAirMs; }))
        return fail("the first file did not play");
    waitFor([&] { return window.pbrCurrent.value() > 0; });
    if (!window.grab().save(arguments.first()))
        return fail("cannot save the picture");
    return 0;
}
