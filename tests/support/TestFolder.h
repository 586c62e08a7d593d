#pragma once

#include <QDir>
#include <QTemporaryDir>

// A fresh folder for one fixture, removed with it: under TARVIKA_TEST_TMP (the build's
// test-tmp) when set, else the system's temporary folder. forSocket: a unix socket path holds
// at most 107 bytes, so a long base gives way to the system's folder.
inline QTemporaryDir testFolder(const QString &prefix, bool forSocket = false)
{
    QString base = qEnvironmentVariable("TARVIKA_TEST_TMP", QDir::tempPath());
    if (forSocket && base.toUtf8().size() > 80)
        base = QDir::tempPath();
    QDir().mkpath(base);
    return QTemporaryDir(base + "/" + prefix + "-XXXXXX");
}
