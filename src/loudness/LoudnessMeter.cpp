/*
 * Feeds audio to a libebur128 state while computing its own unweighted mean-square level for every
 * 10 ms block. After every tenth block it reads the library's momentary loudness, building the
 * LevelSeries the cue points come from. Blocks may span calls to add, which may be called any
 * number of times before finish. finish closes a partial last block, reads integrated loudness,
 * range and the highest true peak of the channels, then places the cue points.
 */
#include "loudness/LoudnessMeter.h"

#include "loudness/LoudnessError.h"

#include <cmath>
#include <ebur128.h>

namespace loudness {

namespace {

// Unused falls through to EBUR128_UNUSED, so the library leaves that channel out of the
// measurement.
channel toEbur128(AudioDecoder::Channel c)
{
    using C = AudioDecoder::Channel;
    switch (c) {
    case C::Left:
        return EBUR128_LEFT;
    case C::Right:
        return EBUR128_RIGHT;
    case C::Centre:
        return EBUR128_CENTER;
    case C::LeftSurround:
        return EBUR128_LEFT_SURROUND;
    case C::RightSurround:
        return EBUR128_RIGHT_SURROUND;
    case C::DualMono:
        return EBUR128_DUAL_MONO;
    case C::Unused:
        break;
    }
    return EBUR128_UNUSED;
}

float levelOf(double power) { return power > 0 ? float(-0.691 + 10 * std::log10(power)) : -INFINITY; }

} // namespace

struct LoudnessMeter::State {
    ebur128_state *meter = nullptr;
    ~State() { ebur128_destroy(&meter); }
};

LoudnessMeter::LoudnessMeter(int rate, const std::vector<Channel> &channels)
    : m_rate(rate), m_channels(channels.size()), m_blockFrames(std::max(1, rate / 100))
{
    m_state = std::make_unique<State>();
    m_state->meter = ebur128_init(unsigned(m_channels), static_cast<unsigned long>(rate),
                                  EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    if (!m_state->meter)
        throw LoudnessError("the loudness meter does not take this audio format");
    for (size_t i = 0; i < m_channels; ++i)
        ebur128_set_channel(m_state->meter, unsigned(i), toEbur128(channels[i]));
    // Only a lone DualMono channel is scaled; doubling its block power adds about 3.01 dB to its
    // levels.
    if (channels.size() == 1 && channels.front() == Channel::DualMono)
        m_powerScale = 2;
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add(const float *samples, size_t frames)
{
    // Handed on in 10 ms blocks, so that the momentary loudness is read at every 100 ms.
    while (frames > 0) {
        // take never goes past the end of the current block, so a block split across two calls
        // still closes at exactly m_blockFrames frames.
        const size_t take = std::min(frames, m_blockFrames - m_inBlock);
        ebur128_add_frames_float(m_state->meter, samples, take);
        const float *end = samples + take * m_channels;
        // The squares of every channel's samples are summed; endBlock divides by frames only, so
        // channels add rather than average.
        double power = 0;
        for (const float *s = samples; s != end; ++s) {
            power += double(*s) * *s;
            m_anySample = m_anySample || *s != 0;
        }
        m_blockPower += power * m_powerScale;
        m_inBlock += take;
        m_frames += qint64(take);
        samples = end;
        frames -= take;
        if (m_inBlock == m_blockFrames)
            endBlock();
    }
}

void LoudnessMeter::endBlock()
{
    // Dividing by m_inBlock averages a short final block from finish over its own frames.
    m_levels.blocks.push_back(levelOf(m_blockPower / double(m_inBlock)));
    m_blockPower = 0;
    m_inBlock = 0;
    // Every tenth block, the library's momentary loudness is appended, so momentary[i] ends with
    // block 10 * (i + 1).
    if (m_levels.blocks.size() % (LevelSeries::MomentaryMs / LevelSeries::BlockMs) == 0) {
        // -HUGE_VAL is kept if the library call leaves the value unset.
        double momentary = -HUGE_VAL;
        ebur128_loudness_momentary(m_state->meter, &momentary);
        m_levels.momentary.push_back(float(momentary));
    }
}

Measurement LoudnessMeter::finish(const CueOptions &options)
{
    if (m_inBlock > 0)
        endBlock();
    Measurement m;
    // Integer division truncates: 44099 frames at 44100 Hz give 999 ms.
    m.lengthMs = m_frames * 1000 / m_rate;
    m.digitalSilence = !m_anySample;
    double value = 0;
    // A failed or non-finite result leaves the default: Silent for the loudness, 0 for the range.
    if (ebur128_loudness_global(m_state->meter, &value) == EBUR128_SUCCESS && std::isfinite(value))
        m.integratedLufs = value;
    if (ebur128_loudness_range(m_state->meter, &value) == EBUR128_SUCCESS && std::isfinite(value))
        m.rangeLu = value;
    double peak = 0;
    for (size_t i = 0; i < m_channels; ++i)
        if (ebur128_true_peak(m_state->meter, unsigned(i), &value) == EBUR128_SUCCESS)
            peak = std::max(peak, value);
    // A peak of 0, or no channel answering, leaves truePeakDbtp Silent; a linear 0.5 gives about
    // -6.02 dBTP.
    if (peak > 0)
        m.truePeakDbtp = 20 * std::log10(peak);
    findCuePoints(m_levels, options, m);
    return m;
}

} // namespace loudness
