#pragma once

#include "HttpdStream.h"
#include "MpdDaemon.h"
#include "player/mpd/MpdPlayer.h"
#include "player/mpv/MpvPlayer.h"

#include <memory>
#include <string>

// A real player for a broadcast test: the embedded engine with null audio ("mpv"), or a
// binding to a private daemon started for it ("mpd"), streaming through its httpd output when
// asked. Links both bindings.
struct PlayerEngine {
    std::unique_ptr<HttpdStream> stream;
    std::unique_ptr<MpdDaemon> daemon;
    std::unique_ptr<player::Player> player;

    static PlayerEngine start(const std::string &kind, bool streams = false)
    {
        PlayerEngine e;
        if (kind == "mpd") {
            if (streams)
                e.stream = std::make_unique<HttpdStream>();
            e.daemon = std::make_unique<MpdDaemon>(e.stream ? e.stream->config() : QString());
            // Given, not left in the environment: the binding reconnects to it after a loss.
            e.player = std::make_unique<player::MpdPlayer>(
                nullptr, player::MpdOptions{.address = {.host = e.daemon->socketPath()}});
        } else {
            e.player = std::make_unique<player::MpvPlayer>(nullptr, QStringLiteral("null"));
        }
        return e;
    }
};
