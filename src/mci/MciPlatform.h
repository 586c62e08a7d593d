#pragma once

#include <QString>
#include <QtGlobal>

// What ModuleMultimedia needs from the operating system's media devices: a
// command string interface in the manner of MCI.
class MciPlatform {
public:
    virtual ~MciPlatform() = default;

    // Sends one command. returnText holds a query's answer afterwards (at most
    // returnLength - 1 characters; nothing when returnLength is 0). Returns 0 on
    // success, otherwise an error code.
    virtual quint32 sendString(const QString &command, QString &returnText, int returnLength) = 0;

    // The text of an error code, at most bufferLength - 1 characters.
    virtual QString errorString(quint32 code, int bufferLength) = 0;

    // The form of an existing file's path to put into an open command, at most
    // bufferLength - 1 characters; empty when there is none.
    virtual QString shortPathName(const QString &path, int bufferLength) = 0;
};
