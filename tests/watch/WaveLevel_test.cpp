// The level of a wave stream as it arrives: the header in any pieces, a peak per tenth of a second.
#include "watch/WaveLevel.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using watch::WaveLevel;

namespace {

// A stream's header: the data chunk's size left open, as a stream writes it.
QByteArray header(int format, int channels, int rate, int bits, const QByteArray &chunkBefore = {})
{
    // u16 and u32 write little-endian fields, as a wave header stores them.
    const auto u16 = [](int v) {
        QByteArray b(2, 0);
        qToLittleEndian<quint16>(quint16(v), b.data());
        return b;
    };
    const auto u32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian<quint32>(v, b.data());
        return b;
    };
    // The format chunk holds tag, channels, rate, bytes per second and bytes per frame, then bits;
    // at 44100 Hz, 16-bit stereo gives 176400 and 4.
    QByteArray fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                     u16(channels * bits / 8) + u16(bits);
    // chunkBefore goes between WAVE and fmt, so the reader meets another chunk first.
    return "RIFF" + u32(0xFFFFFFFF) + "WAVE" + chunkBefore + "fmt " + u32(quint32(fmt.size())) + fmt + "data" +
           u32(0xFFFFFFFF);
}

// Frames of one value on every channel.
QByteArray frames(int count, int channels, int bits, qint64 value)
{
    QByteArray out;
    // 8-bit samples are unsigned and centred on 128; wider ones go low byte first, so -(1 << 23)
    // in 24 bits becomes 00 00 80.
    for (int i = 0; i < count * channels; ++i)
        for (int b = 0; b < bits / 8; ++b)
            out += char((bits == 8 ? value + 128 : value) >> (8 * b));
    return out;
}

} // namespace

TEST(WaveLevel, EachTenthOfASecondGivesItsPeak)
{
    struct Case {
        const char *what;
        QByteArray stream;
        int piece; // bytes fed at a time
        std::vector<double> db;
    };
    // A LIST chunk whose 4 bytes of content must be stepped over.
    const QByteArray list = "LIST" + QByteArray("\x04\0\0\0abcd", 8);
    // For the first case, 4410 frames at 44100 Hz make one tenth; -16384 is half of 32768, and
    // 20·log10(0.5) ≈ -6.02 dB; the trailing 100 frames make no full tenth, so no third value is
    // heard.
    const Case cases[] = {
        {"16-bit stereo, half scale, then digital silence",
         header(1, 2, 44100, 16) + frames(4410, 2, 16, -16384) + frames(4410, 2, 16, 0) + frames(100, 2, 16, 9),
         7,
         {-6.02, -INFINITY}},
        {"24-bit mono, full scale, another chunk first",
         header(0xFFFE, 1, 8000, 24, list) + frames(800, 1, 24, -(1 << 23)),
         1000,
         {0}},
        {"8-bit, its middle is silence", header(1, 1, 1000, 8) + frames(100, 1, 8, 0), 3, {-INFINITY}},
        {"no wave", QByteArray("ID3\x04") + QByteArray(4000, 'x'), 100, {}},
        {"a compressed wave", header(3, 2, 44100, 32) + frames(4410, 2, 32, 1), 100, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> heard;
        WaveLevel level([&](double db) { heard.push_back(db); });
        // The stream is fed in pieces of c.piece bytes, the last possibly shorter, so the header
        // is split across calls.
        for (qsizetype at = 0; at < c.stream.size(); at += c.piece)
            level.feed(c.stream.mid(at, c.piece));
        ASSERT_EQ(heard.size(), c.db.size());
        for (size_t i = 0; i < heard.size(); ++i)
            if (std::isinf(c.db[i]))
                EXPECT_TRUE(std::isinf(heard[i]) && heard[i] < 0) << heard[i];
            else
                EXPECT_NEAR(heard[i], c.db[i], 0.01);
        // Here the streams that yield no level are exactly those that count as unreadable.
        EXPECT_EQ(level.unreadable(), c.db.empty());
    }
}
