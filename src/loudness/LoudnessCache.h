#pragma once

#include "loudness/Measurement.h"

#include <QString>
#include <optional>

namespace loudness {

// What was measured of each file, kept in a folder across runs: one small text file per measured
// file, named after its path and written whole or not at all. A measurement holds while the
// file has the size and modification time it had then, and the cue options are the same.
// Safe to use from several threads at once.
class LoudnessCache {
public:
    LoudnessCache(const QString &folder, const CueOptions &options);

    // The measurement of the file at this absolute path, when one holds.
    std::optional<Measurement> find(const QString &path) const;
    // false when it could not be written (the measurement still counts for this run).
    bool store(const QString &path, const Measurement &m) const;
    // The file the measurement of path is kept in.
    QString entryFile(const QString &path) const;

    // The user's cache folder for measurements.
    static QString defaultFolder();

private:
    QString stampOf(const QString &path) const; // size, modification time and cue options; empty: no file

    QString m_folder;
    QString m_options;
};

} // namespace loudness
