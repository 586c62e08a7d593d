#pragma once

#include "mci/MciPlatform.h"
#include "mci/device/MciCommand.h"
#include "mci/device/MciDevice.h"
#include "mci/device/MediaDeviceOptions.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

// The media devices behind ModuleMultimedia: reads each command string and runs
// it on the device open under its alias. Every failure is an error code, never
// an exception. Linux has no short paths: the form of a path for the open
// command is the absolute path of an existing file in double quotes.
// A device's waits let the caller's events run, so a command may arrive while
// another one waits: an alias being opened is taken but not yet open, and a
// device closed meanwhile lives until the command that waits on it returns.
class MciInterpreter : public MciPlatform {
public:
    // Makes the device for an open command whose file exists; nullptr and the error when it fails.
    using DeviceFactory = std::function<std::unique_ptr<MciDevice>(const MciCommand &open, MciError &error)>;

    explicit MciInterpreter(const MediaDeviceOptions &options = MediaDeviceOptions::fromEnvironment());
    explicit MciInterpreter(DeviceFactory factory) : m_factory(std::move(factory)) {}

    quint32 sendString(const QString &command, QString &returnText, int returnLength) override;
    QString errorString(quint32 code, int bufferLength) override;
    QString shortPathName(const QString &path, int bufferLength) override;

private:
    MciError execute(const MciCommand &command, std::optional<qint64> &answer);
    MciError open(const MciCommand &command);
    MciError play(MciDevice &device, const MciCommand &command);

    DeviceFactory m_factory;
    std::map<QString, std::shared_ptr<MciDevice>> m_devices;
    std::set<QString> m_opening;
};
