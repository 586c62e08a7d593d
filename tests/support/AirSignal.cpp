/*
 * Writes the test songs as 16-bit stereo PCM WAV files and computes every sample they hold, as
 * written and as heard through a gain. make and the checks use the same left and right functions,
 * so a capture can be compared against them value by value.
 */
#include "AirSignal.h"

#include "TestFolder.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Below the 16-bit peak of 32767.
constexpr double amplitude = 16000;

template <typename T> void put(QByteArray &out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), sizeof little);
}

QByteArray waveHeader(qint64 frames)
{
    // Four bytes per frame; the RIFF size fields are 32-bit.
    const quint32 bytes = quint32(frames * 4);
    QByteArray h;
    h.append("RIFF");
    // The RIFF size counts the 36 header bytes that follow this field, plus the data.
    put<quint32>(h, 36 + bytes);
    h.append("WAVEfmt ");
    put<quint32>(h, 16);
    put<quint16>(h, 1); // PCM
    put<quint16>(h, 2);
    put<quint32>(h, SignalSong::rate);
    put<quint32>(h, SignalSong::rate * 4);
    put<quint16>(h, 4);
    put<quint16>(h, 16);
    h.append("data");
    put<quint32>(h, bytes);
    return h;
}

} // namespace

qint16 SignalSong::left(qint64 frame) const
{
    return qint16(std::lround(amplitude * std::sin(2 * std::numbers::pi * frequency * double(frame) / rate)));
}

// frame & 0xFFFF runs from 0 to 65535 and is shifted to -32768..32767: frame 0 gives -32768, frame
// 65535 gives 32767, and frame 65536 gives -32768 again.
qint16 SignalSong::right(qint64 frame) { return qint16((frame & 0xFFFF) - 32768); }

// The gain scales the rounded written sample, and the result is rounded again.
int SignalSong::heardLeft(qint64 frame) const { return int(std::lround(left(frame) * gain)); }

int SignalSong::heardRight(qint64 frame) const { return int(std::lround(right(frame) * gain)); }

AirSignalFiles::AirSignalFiles() : m_dir(testFolder("signal"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a folder for the test songs");
}

SignalSong AirSignalFiles::make(const QString &name, double seconds, int frequency) const
{
    // seconds times 44100, rounded: 2 s gives 88200 frames.
    SignalSong song{m_dir.filePath(name), frequency, qint64(std::llround(seconds * SignalSong::rate))};
    QByteArray data = waveHeader(song.frames);
    data.reserve(data.size() + song.frames * 4);
    for (qint64 n = 0; n < song.frames; ++n) {
        put<qint16>(data, song.left(n));
        put<qint16>(data, SignalSong::right(n));
    }
    QFile file(song.path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        throw std::runtime_error("cannot write " + song.path.toStdString());
    return song;
}
