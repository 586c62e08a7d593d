#pragma once

#include <QList>
#include <QString>

namespace app {

struct AudioDevice {
    QString name;        // as mpv takes it: "auto", "pulse/<sink>", "alsa/<device>"
    QString description; // as the system names it
};

// The audio devices the embedded engine lists, asked of an engine of its own that plays nothing.
// Takes a moment (it asks the sound servers): call it off the UI thread. Empty when the engine cannot start.
QList<AudioDevice> audioDevices();

} // namespace app
