#pragma once

#include "PlayerEngine.h"
#include "ScriptedDialogs.h"
#include "app/frmMain.h"
#include "mci/device/MciInterpreter.h"
#include "DropFiles.h"

#include <QStringList>
#include <memory>
#include <string>

// The main window started on a real player ("mpv" or "mpd"), as a broadcast test drives it.
struct BroadcastWindow {
    PlayerEngine engine;
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    std::unique_ptr<app::frmMain> form;

    explicit BroadcastWindow(const std::string &kind) : engine(PlayerEngine::start(kind))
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
