#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace loudness {

// The audio of a file as interleaved float samples at its own rate and channels, read in pieces.
// Throws LoudnessError, naming the file, when it cannot be opened or decoded.
class AudioDecoder {
public:
    // What each channel is to the loudness measurement.
    enum class Channel { Left, Right, Centre, LeftSurround, RightSurround, Unused, DualMono };

    explicit AudioDecoder(const QString &path);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    int rate() const;
    const std::vector<Channel> &channels() const;
    // The next decoded frames, replacing what `samples` held; false at the end of the audio.
    bool read(std::vector<float> &samples);

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace loudness
