#pragma once

#include "ToneFiles.h"

#include <QProcess>
#include <QStringList>
#include <stdexcept>

// Test media beyond the plain tones: sox's own synthesis with the arguments given.
inline QString soxFile(const ToneFiles &files, const QString &name, const QStringList &arguments)
{
    const QString path = files.folder() + u'/' + name;
    QProcess sox;
    sox.start("sox", QStringList{"-n", "-r", "44100"} + arguments.mid(0, 2) + QStringList{path} + arguments.mid(2));
    if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0)
        throw std::runtime_error("sox failed: " + sox.readAllStandardError().toStdString());
    return path;
}
