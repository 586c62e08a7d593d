#include "loudness/CuePoints.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace loudness {

namespace {

constexpr int BlocksPerStep = LevelSeries::MomentaryMs / LevelSeries::BlockMs;
constexpr int BlocksPerWindow = 400 / LevelSeries::BlockMs;

// The blocks of the momentary window that ends with step `step`.
std::pair<qsizetype, qsizetype> windowOf(const LevelSeries &levels, qsizetype step)
{
    const qsizetype end = std::min<qsizetype>((step + 1) * BlocksPerStep, qsizetype(levels.blocks.size()));
    return {std::max<qsizetype>(0, end - BlocksPerWindow), end};
}

// The start of the first block above `threshold` in the first window whose loudness rises above it.
std::optional<qint64> firstAbove(const LevelSeries &levels, double threshold)
{
    const auto &m = levels.momentary;
    const auto step = std::find_if(m.cbegin(), m.cend(), [&](float l) { return l > threshold; });
    if (step == m.cend())
        return std::nullopt;
    const auto [from, to] = windowOf(levels, step - m.cbegin());
    for (qsizetype b = from; b < to; ++b)
        if (levels.blocks[size_t(b)] > threshold)
            return b * LevelSeries::BlockMs;
    return from * LevelSeries::BlockMs;
}

// The end of the last block above `threshold` in the last window whose loudness is above it.
std::optional<qint64> lastAbove(const LevelSeries &levels, double threshold)
{
    const auto &m = levels.momentary;
    const auto step = std::find_if(m.crbegin(), m.crend(), [&](float l) { return l > threshold; });
    if (step == m.crend())
        return std::nullopt;
    const auto [from, to] = windowOf(levels, m.crend() - step - 1);
    for (qsizetype b = to - 1; b >= from; --b)
        if (levels.blocks[size_t(b)] > threshold)
            return (b + 1) * LevelSeries::BlockMs;
    return to * LevelSeries::BlockMs;
}

} // namespace

void findCuePoints(const LevelSeries &levels, const CueOptions &options, Measurement &m)
{
    const qint64 length = m.lengthMs;
    m.cueInMs = 0;
    m.cueOutMs = m.segueMs = length;
    if (!std::isfinite(m.integratedLufs))
        return; // nothing audible to place them by: the whole file plays
    const double loudness = m.integratedLufs;
    m.cueInMs = std::min(firstAbove(levels, loudness + options.cueInLu).value_or(0), length);
    m.cueOutMs = std::clamp(lastAbove(levels, loudness + options.cueOutLu).value_or(length), m.cueInMs, length);
    if (length < qint64(options.shortestSegueSeconds) * 1000) {
        m.segueMs = m.cueOutMs;
        return;
    }
    const qint64 earliest = std::max(m.cueInMs, m.cueOutMs - qint64(options.longestOverlapSeconds) * 1000);
    m.segueMs = std::clamp(lastAbove(levels, loudness + options.segueLu).value_or(m.cueOutMs), earliest, m.cueOutMs);
}

} // namespace loudness
