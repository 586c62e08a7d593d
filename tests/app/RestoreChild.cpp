// A console on the embedded engine, for the test that kills it while a song airs. Usage:
//   restore_child STATE-FOLDER SONG...
// It keeps its list in the folder, drops the songs, starts the queue and skips to the second
// song; once that song has aired two seconds it says "on air" on a line and plays on.
#include "DropFiles.h"
#include "RecordingMciPlatform.h"
#include "ScriptedDialogs.h"
#include "app/frmMain.h"
#include "player/mpv/MpvPlayer.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    player::MpvPlayer player(nullptr, QStringLiteral("pulse"));
    ScriptedDialogs dialogs;
    RecordingMciPlatform media;
    broadcast::ListKeeper keeper(args[1]);
    app::frmMain form(player, media, dialogs);
    form.Form_Load();
    form.keepList(keeper, true);
    dropFiles(form.pls, args.mid(2));
    form.cmdStartQueue_Click();
    QTimer watch;
    bool skipped = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (player.PlayState() != player::Playing)
            return;
        if (!skipped && player.CurrentFileName() == args[2] && player.Position() > 300) {
            skipped = true;
            form.cmdSkipNext_Click();
        } else if (skipped && player.CurrentFileName() == args[3] && player.Position() > 2000) {
            watch.stop();
            keeper.settle();
            std::printf("on air\n");
            std::fflush(stdout);
        }
    });
    watch.start(50);
    return app.exec();
}
