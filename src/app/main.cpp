#include "app/AppInfo.h"
#include "app/QtDialogs.h"
#include "app/frmMain.h"
#include "asrun/AsRunLog.h"
#include "mci/device/MciInterpreter.h"
#include "player/PlayerFactory.h"

#include <QApplication>
#include <QMessageBox>
#include <clocale>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(app::AppTitle);
    std::setlocale(LC_NUMERIC, "C"); // libmpv needs it, after Qt has set the locale

    app::QtDialogs dialogs;
    std::unique_ptr<player::Player> player;
    try {
        player = player::createPlayer();
    } catch (const std::exception &e) {
        dialogs.message(QString::fromUtf8(e.what()), app::Dialogs::Icon::Critical);
        return 1;
    }
    MciInterpreter media; // TARVIKA_MCI_AO chooses its audio output
    // Outlives the window that writes it.
    asrun::AsRunLog asRun(asrun::AsRunLog::folderFromEnvironment());
    app::frmMain window(*player, media, dialogs);
    window.Form_Load();
    if (window.hasEnded())
        return 0;
    window.keepAsRunLog(asRun);
    window.show();
    return application.exec();
}
