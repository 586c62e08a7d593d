#pragma once

#include <QByteArray>
#include <functional>

namespace watch {

// The peak level of a wave stream (RIFF WAVE, integer PCM of 8 to 32 bits, any number of
// channels) as it arrives in pieces: the header read first, then the peak of every tenth of a
// second of samples, in dBFS (-inf for digital silence).
class WaveLevel {
public:
    using Peak = std::function<void(double db)>;
    explicit WaveLevel(Peak peak) : m_peak(std::move(peak)) {}

    // The next bytes of the stream.
    void feed(const QByteArray &bytes);
    // A new stream begins.
    void reset();
    // The stream is no wave this can read: nothing more is measured until reset().
    bool unreadable() const { return m_unreadable; }

private:
    bool readHeader();
    void measure();

    Peak m_peak;
    QByteArray m_pending; // bytes not read yet
    bool m_inData = false;
    bool m_unreadable = false;
    int m_channels = 0, m_bytesPerSample = 0;
    qint64 m_blockFrames = 0; // a tenth of a second
    qint64 m_frames = 0;      // of the block so far
    qint64 m_largest = 0;     // the block's largest magnitude so far
};

} // namespace watch
