#pragma once

#include <QString>

// Where the media devices send their sound.
struct MediaDeviceOptions {
    // libmpv's audio output ("null", "pcm", ...); empty for the system's default.
    QString audioOutput;
    // With the output "pcm": the file that receives raw interleaved 16-bit stereo samples.
    QString pcmFile;
    // How long an open may wait for the file to load.
    int openTimeoutMs = 10000;

    // The default output, unless TARVIKA_MCI_AO names another (for headless runs).
    static MediaDeviceOptions fromEnvironment()
    {
        MediaDeviceOptions options;
        options.audioOutput = qEnvironmentVariable("TARVIKA_MCI_AO");
        return options;
    }
};
