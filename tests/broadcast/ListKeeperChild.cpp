// A console's core that edits its list without end while the list is kept, for the test that
// kills it at random moments. Usage: list_keeper_child FOLDER ROWS
// Edit n makes the list n/0 ... n/(ROWS + n % 7 - 1), with "Finish song && stop" holding from the
// second edit on; after the first edit is on disk it says "kept" on a line.
#include "broadcast/Broadcast.h"
#include "broadcast/ListKeeper.h"
#include "player/RecordingPlayer.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const int rows = args[2].toInt();
    player::RecordingPlayer player;
    broadcast::Broadcast core(player);
    broadcast::ListKeeper keeper(args[1]);
    keeper.keep(core, player);
    int edit = 0;
    const auto makeEdit = [&] {
        std::vector<broadcast::Broadcast::Row> list;
        const int count = rows + edit % 7;
        for (int i = 0; i < count; ++i)
            list.push_back({ui::newEntryId(), QStringLiteral("/music/%1/%2.ogg").arg(edit).arg(i), i, true,
                            QStringLiteral("Song %1, take %2").arg(i).arg(edit)});
        core.setRows(std::move(list));
        if (edit == 1)
            core.finishAndStop();
        ++edit;
    };
    makeEdit();
    keeper.settle();
    std::printf("kept\n");
    std::fflush(stdout);
    QTimer edits;
    QObject::connect(&edits, &QTimer::timeout, makeEdit);
    edits.start(0);
    return app.exec();
}
