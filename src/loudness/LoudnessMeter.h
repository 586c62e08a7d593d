#pragma once

#include "loudness/AudioDecoder.h"
#include "loudness/CuePoints.h"
#include "loudness/Measurement.h"

#include <memory>
#include <vector>

namespace loudness {

// Measures interleaved float audio as it is handed over (EBU R128 with libebur128), and keeps
// what the cue points are found from: the momentary loudness every 100 ms and the level of
// every 10 ms, so that a cue point is placed to the 10 ms.
class LoudnessMeter {
public:
    using Channel = AudioDecoder::Channel;
    LoudnessMeter(int rate, const std::vector<Channel> &channels);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter &) = delete;
    LoudnessMeter &operator=(const LoudnessMeter &) = delete;

    void add(const float *samples, size_t frames);
    Measurement finish(const CueOptions &options);

private:
    void endBlock();

    struct State; // libebur128's, which cannot be declared ahead
    std::unique_ptr<State> m_state;
    int m_rate;
    size_t m_channels;
    size_t m_blockFrames; // 10 ms
    size_t m_inBlock = 0; // frames of the current block so far
    double m_blockPower = 0;
    double m_powerScale = 1; // a mono file counts as heard from both speakers
    qint64 m_frames = 0;
    bool m_anySample = false;
    LevelSeries m_levels;
};

} // namespace loudness
