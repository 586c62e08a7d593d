#pragma once

#include "loudness/Measurement.h"

#include <QString>
#include <atomic>

namespace loudness {

// Decodes the whole file and measures it, on the calling thread. Throws LoudnessError, naming the
// file, when it cannot be measured, and when `cancel` turns true before the end.
Measurement analyseFile(const QString &path, const CueOptions &options, const std::atomic_bool *cancel = nullptr);

} // namespace loudness
