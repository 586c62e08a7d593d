/*
 * Gain reaches the target unless the peak caps it: -30 LUFS and -3 dBTP give min(7, 2) = 2 dB.
 */
#include "loudness/Normalisation.h"

#include <algorithm>
#include <cmath>

namespace loudness {

double Normalisation::gainDb(const Measurement &m) const
{
    if (!std::isfinite(m.integratedLufs))
        return 0;
    const double gain = targetLufs - m.integratedLufs;
    return std::isfinite(m.truePeakDbtp) ? std::min(gain, ceilingDbtp - m.truePeakDbtp) : gain;
}

} // namespace loudness
