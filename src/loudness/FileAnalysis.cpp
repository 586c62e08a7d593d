/*
 * Decodes the file one piece at a time into a LoudnessMeter, checking the cancel flag before each
 * piece, and returns the meter's finished measurement with its cue points.
 */
#include "loudness/FileAnalysis.h"

#include "loudness/AudioDecoder.h"
#include "loudness/LoudnessError.h"
#include "loudness/LoudnessMeter.h"

namespace loudness {

Measurement analyseFile(const QString &path, const CueOptions &options, const std::atomic_bool *cancel)
{
    AudioDecoder decoder(path);
    LoudnessMeter meter(decoder.rate(), decoder.channels());
    const size_t channels = decoder.channels().size();
    std::vector<float> samples;
    while (decoder.read(samples)) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw LoudnessError(QStringLiteral("%1: measurement cancelled").arg(path).toStdString());
        // The decoder's samples are interleaved, so the number of frames is the number of samples
        // divided by the number of channels.
        meter.add(samples.data(), samples.size() / channels);
    }
    return meter.finish(options);
}

} // namespace loudness
