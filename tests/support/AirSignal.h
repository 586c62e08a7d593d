#pragma once

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

// Test songs whose every sample tells which song and which moment it is: a sine on the left
// channel, its frequency the song's own, and on the right a ramp that rises by one step per
// sample (wrapping every 65536 samples). Written as 16-bit stereo WAV at 44100 Hz, so that an
// engine that plays them without loss hands the same numbers to its output.
struct SignalSong {
    QString path;
    int frequency = 0;
    qint64 frames = 0; // samples per channel
    double gain = 1;   // linear: what the engine multiplies the song by on its way to the air

    static constexpr int rate = 44100;
    qint16 left(qint64 frame) const;
    static qint16 right(qint64 frame);
    // As the listener hears them, through the gain.
    int heardLeft(qint64 frame) const;
    int heardRight(qint64 frame) const;
    double ms(qint64 frame) const { return frame * 1000.0 / rate; }
};

// Interleaved stereo samples, left first, as a capture hands them over.
using Samples = std::vector<qint16>;

class AirSignalFiles {
public:
    AirSignalFiles();

    // Writes folder()/name: `seconds` long, with a sine of `frequency` Hz (which tells the song).
    SignalSong make(const QString &name, double seconds, int frequency) const;
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
