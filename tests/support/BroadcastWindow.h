#pragma once

#include "DropFiles.h"
#include "PlayerEngine.h"
#include "ScriptedDialogs.h"
#include "app/frmMain.h"
#include "mci/device/MciInterpreter.h"

#include <QStringList>
#include <memory>
#include <string>

// The main window started on a real player ("mpv" or "mpd"), as a broadcast test drives it.
struct BroadcastWindow {
    PlayerEngine engine;
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    std::unique_ptr<app::frmMain> form;

    // streams: the daemon streams what it plays (PlayerEngine).
    explicit BroadcastWindow(const std::string &kind, bool streams = false) : engine(PlayerEngine::start(kind, streams))
    {
        form = std::make_unique<app::frmMain>(*engine.player, media, dialogs);
        form->endProgram = [] {};
        form->Form_Load();
    }
    ~BroadcastWindow()
    {
        form.reset(); // before its player
        engine.player.reset();
    }
    BroadcastWindow(const BroadcastWindow &) = delete;
    BroadcastWindow &operator=(const BroadcastWindow &) = delete;

    player::Player &player() { return *engine.player; }

    // Files dropped on the playlist.
    void drop(const QStringList &files) { dropFiles(form->pls, files); }
};
