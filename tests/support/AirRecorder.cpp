/*
 * Runs a recording program that writes the output as raw 16-bit stereo to a file, behind a header
 * of fixed size, and reads that file back. The constructor returns only once samples are arriving,
 * frames() follows the file as it grows, and stop() ends the program and turns the bytes into
 * samples.
 */
#include "AirRecorder.h"

#include "Eventually.h"
#include "TiedProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <stdexcept>

AirRecorder::AirRecorder(const QString &program, const QStringList &arguments, const QString &file,
                         qsizetype headerBytes)
    : m_file(file), m_header(headerBytes)
{
    // A file left from an earlier run would satisfy the size wait at once.
    QFile::remove(file);
    tieToThisThread(m_process);
    m_process.setStandardOutputFile(file);
    m_process.setStandardErrorFile(file + ".log");
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(15000))
        throw std::runtime_error("cannot record the output with " + program.toStdString() + ": " +
                                 m_process.errorString().toStdString() + " (scripts/setup installs it)");
    // Recording has begun once the first samples are in.
    if (!eventually([this] { return QFileInfo(m_file).size() > m_header; }, 15000)) {
        QFile log(m_file + ".log");
        log.open(QIODevice::ReadOnly);
        throw std::runtime_error("no sound came from " + program.toStdString() + ": " + log.readAll().toStdString());
    }
}

AirRecorder::~AirRecorder()
{
    m_process.kill();
    m_process.waitForFinished();
}

// Four bytes per frame, two 16-bit channels; before the header is complete the count stays at 0.
qint64 AirRecorder::frames() const { return std::max<qint64>(0, QFileInfo(m_file).size() - m_header) / 4; }

Samples AirRecorder::stop(int tailMs)
{
    // Sound still on its way to the recorder gets tailMs to reach the file.
    QThread::msleep(tailMs);
    // The program is asked to end first and killed only if it has not finished within 5 s.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the recording " + m_file.toStdString() + " is gone");
    const QByteArray bytes = file.readAll().mid(m_header);
    // A trailing partial frame is dropped: 10 bytes give 2 frames, or 4 samples.
    Samples samples(size_t(bytes.size() / 4) * 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(qint16));
    return samples;
}
