#include "app/AppInfo.h"
#include "app/CommandLine.h"
#include "app/LoudnessKeeper.h"
#include "app/Mpris.h"
#include "app/QtDialogs.h"
#include "app/SettingsUse.h"
#include "app/frmMain.h"
#include "asrun/AsRunLog.h"
#include "broadcast/ListKeeper.h"
#include "mci/device/MciInterpreter.h"
#include "nowplaying/NowPlaying.h"
#include "player/PlayerFactory.h"
#include "player/mpv/MpvPlayer.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <clocale>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(app::AppTitle);
    QCoreApplication::setApplicationVersion(app::versionText());
    {
        // --help and --version answer without a display, so on a server too.
        QCoreApplication console(argc, argv);
        QTextStream out(stdout);
        if (const auto exitCode = app::answerHelpOrVersion(console.arguments(), out))
            return *exitCode;
    }
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVIKA_APP_ID));
    QCommandLineParser commandLine;
    app::describeCommandLine(commandLine);
    commandLine.process(application); // Qt has taken its own options: what is left must be ours
    std::setlocale(LC_NUMERIC, "C");  // libmpv needs it, after Qt has set the locale

    const settings::Settings settings; // the file, and the environment over it
    app::QtDialogs dialogs;
    std::unique_ptr<player::Player> player;
    try {
        player = player::createPlayer(app::playerChoice(settings));
    } catch (const std::exception &e) {
        dialogs.message(QString::fromUtf8(e.what()), app::Dialogs::Icon::Critical);
        return 1;
    }
    MciInterpreter media(app::mediaDeviceOptions(settings));
    // Outlives the window that writes it.
    asrun::AsRunLog asRun(app::asRunOptions(settings));
    // Outlives the window too: what it was handed is written as it ends.
    broadcast::ListKeeper keeper(broadcast::ListKeeper::folderFromEnvironment());
    app::frmMain window(*player, media, dialogs);
    window.settingsFile = settings.path();
    window.endAlertSeconds = app::endAlertSeconds(settings);
    window.Form_Load();
    if (window.hasEnded())
        return window.exitStatus(); // a service manager must see that there was no player
    window.airWatch().options = app::deadAirOptions(settings);
    window.keepAsRunLog(asRun);
    // A daemon plays on without the console: only the embedded engine's air is the console's to bring back.
    window.keepList(keeper,
                    player->inherits("player::MpvPlayer") && settings.value(settings::keys::ResumeOnAir) == u"on");
    nowplaying::NowPlaying nowPlaying(window.core(), *player, app::nowPlayingOutputs(settings),
                                      settings.number(settings::keys::NowPlayingTimeout) * 1000);
    window.keepNowPlaying(nowPlaying);
    // Every row's file measured in the background; the embedded engine plays each at the target.
    loudness::LoudnessService loudnessService(loudness::LoudnessCache::defaultFolder(), app::cueOptions(settings));
    app::LoudnessKeeper::SetGain setGain;
    if (auto *engine = qobject_cast<player::MpvPlayer *>(player.get()))
        setGain = [engine](const QString &path, double db) { engine->setGain(path, db); };
    app::LoudnessKeeper loudnessKeeper(window.core(), loudnessService, app::normalisation(settings), setGain);
    window.keepLoudness([&loudnessKeeper](const QString &path) { return loudnessKeeper.describe(path); });
    window.keepReplayGain([&loudnessKeeper](const QString &path) { return loudnessKeeper.writeReplayGain(path); });
    std::unique_ptr<app::Mpris> mpris;
    if (settings.value(settings::keys::MediaControls) == u"on")
        mpris = std::make_unique<app::Mpris>(window, *player, nowPlaying);
    window.openPlaylists(commandLine.positionalArguments());
    window.show();
    return application.exec();
}
