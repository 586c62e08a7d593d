#pragma once

#include "AirSignal.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// Records what a command line program writes of the output, into a file, so that nothing is
// dropped while a test waits without an event loop. Shared by the two audio paths.
class AirRecorder {
public:
    // program and arguments; file: where it writes; headerBytes: what precedes the samples.
    AirRecorder(const QString &program, const QStringList &arguments, const QString &file, qsizetype headerBytes);
    ~AirRecorder();
    AirRecorder(const AirRecorder &) = delete;
    AirRecorder &operator=(const AirRecorder &) = delete;

    // How many frames the recording holds so far: the frame of the capture that airs now.
    qint64 frames() const;
    // Ends the recording and hands over the samples; `tail`: how long to go on recording first, in ms.
    Samples stop(int tailMs = 0);

private:
    QProcess m_process;
    QString m_file;
    qsizetype m_header;
};
