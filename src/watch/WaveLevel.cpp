/*
 * Turns a wave stream that arrives in pieces into one peak reading per tenth of a second. Until
 * the header is through, feed() keeps every byte and readHeader() walks the chunks again from the
 * start on each call. Once "data" is reached, measure() reads whole frames and passes each
 * finished block's peak to the callback.
 */
#include "watch/WaveLevel.h"

#include <QtEndian>
#include <cmath>
#include <cstdlib>

namespace watch {

void WaveLevel::reset()
{
    m_pending.clear();
    m_inData = m_unreadable = false;
    m_frames = m_largest = 0;
}

void WaveLevel::feed(const QByteArray &bytes)
{
    if (m_unreadable)
        return;
    m_pending += bytes;
    if (!m_inData && !readHeader())
        return;
    measure();
}

// RIFF, WAVE, then chunks up to "data", whose size a stream leaves open.
bool WaveLevel::readHeader()
{
    if (m_pending.size() < 12)
        return false;
    if (!m_pending.startsWith("RIFF") || m_pending.mid(8, 4) != "WAVE") {
        m_unreadable = true;
        return false;
    }
    // When a chunk is not yet whole this returns false with nothing removed, so the next feed
    // walks again from offset 12.
    qsizetype at = 12;
    while (m_pending.size() >= at + 8) {
        const QByteArray id = m_pending.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(m_pending.constData() + at + 4);
        if (id == "data") {
            if (m_channels <= 0 || m_bytesPerSample <= 0 || m_blockFrames <= 0) {
                m_unreadable = true;
                return false;
            }
            // The data chunk's size is not used: everything up to the first sample is dropped and
            // the rest is read as samples.
            m_pending.remove(0, at + 8);
            m_inData = true;
            return true;
        }
        if (m_pending.size() < at + 8 + qsizetype(size))
            return false;
        if (id == "fmt ") {
            const char *fmt = m_pending.constData() + at + 8;
            const int format = qFromLittleEndian<quint16>(fmt);
            m_channels = qFromLittleEndian<quint16>(fmt + 2);
            const quint32 rate = qFromLittleEndian<quint32>(fmt + 4);
            const int bits = qFromLittleEndian<quint16>(fmt + 14);
            // 1: PCM; 0xFFFE: the extensible form, PCM as the daemon writes it.
            if ((format != 1 && format != 0xFFFE) || bits % 8 || bits < 8 || bits > 32) {
                m_unreadable = true;
                return false;
            }
            m_bytesPerSample = bits / 8;
            // At 44100 Hz a block is 4410 frames. m_frames carries across feeds, so a block may
            // span many pieces.
            m_blockFrames = rate / 10;
        }
        // Chunks are padded to an even size, so a 5-byte chunk moves the walk 14 bytes on.
        at += 8 + size + (size & 1);
    }
    return false;
}

void WaveLevel::measure()
{
    const qsizetype frameBytes = qsizetype(m_channels) * m_bytesPerSample;
    // Only whole frames are read. With 2 channels of 16 bits (4-byte frames), 10 pending bytes
    // read 8 and keep 2 for the next feed.
    const qsizetype whole = m_pending.size() / frameBytes * frameBytes;
    const auto *p = reinterpret_cast<const unsigned char *>(m_pending.constData());
    // The bytes fill the top of a 32-bit word so that the shift back sign-extends. For 16 bits, 00
    // 80 gives 0x80000000, then -32768.
    const int shift = 32 - 8 * m_bytesPerSample;
    for (qsizetype at = 0; at < whole; at += frameBytes) {
        for (int c = 0; c < m_channels; ++c) {
            const unsigned char *s = p + at + qsizetype(c) * m_bytesPerSample;
            qint64 v;
            if (m_bytesPerSample == 1) {
                v = qint64(s[0]) - 128; // 8-bit is unsigned
            } else {
                quint32 u = 0;
                for (int b = 0; b < m_bytesPerSample; ++b)
                    u |= quint32(s[b]) << (8 * b + shift);
                v = qint64(qint32(u)) >> shift;
            }
            m_largest = std::max(m_largest, std::abs(v));
        }
        if (++m_frames == m_blockFrames) {
            // Full scale is 2^(bits-1). A 16-bit largest of 16384 gives 20·log10(0.5) ≈ -6 dB.
            const double full = double(qint64(1) << (8 * m_bytesPerSample - 1));
            m_peak(m_largest == 0 ? -INFINITY : 20 * std::log10(double(m_largest) / full));
            m_frames = m_largest = 0;
        }
    }
    m_pending.remove(0, whole);
}

} // namespace watch
