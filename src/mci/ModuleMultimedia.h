#pragma once

#include "mci/MciPlatform.h"
#include "ui/Numeric.h"

#include <optional>

// Drives one aliased media item through command strings: each procedure builds
// its command texts, sends them and turns the outcome into "Success" or the
// error text, or into a number that is -1 on failure. Nothing here throws.
class ModuleMultimedia {
public:
    explicit ModuleMultimedia(MciPlatform &platform) : m_platform(platform) {}

    QString OpenMedia(qint64 hWnd, const QString &alias, const QString &fileName, const QString &deviceType);
    QString PlayMedia(const QString &alias, const QString &from, const QString &to);
    QString CloseMedia(const QString &alias);
    ui::Long GetLengthFrames(const QString &alias);
    ui::Long GetPosition(const QString &alias);
    QString SetChannel(const QString &alias, const QString &channel, const QString &state);
    QString SetVolume(const QString &alias, const QString &channel, int percent);
    ui::Long GetVolume(const QString &alias, const QString &channel);
    bool IsAtEnd(const QString &alias, ui::Long &length);

private:
    QString send(const QString &command);
    std::optional<QString> query(const QString &command);
    ui::Long queryNumber(const QString &command, double divisor = 1);

    MciPlatform &m_platform;
};
