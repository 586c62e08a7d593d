#pragma once

#include <QString>
#include <optional>

enum class MciChannel { All, Left, Right };

// One parsed command of the media devices.
struct MciCommand {
    enum class Verb { Open, Play, Close, SetTimeFormat, SetAudio, SetVolume, StatusLength, StatusPosition, StatusVolume };

    Verb verb = Verb::Close;
    QString alias;
    QString path;            // open: the file
    quint64 parent = 0;      // open: the window that receives the video, 0 for none
    std::optional<qint64> from; // play, in frames
    std::optional<qint64> to;
    MciChannel channel = MciChannel::All; // set audio, setaudio, status volume
    bool on = true;          // set audio
    int volume = 0;          // setaudio, 0..1000
};
