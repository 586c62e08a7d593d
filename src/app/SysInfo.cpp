/*
 * Opens a system-information tool, or tells the operator it is unavailable. startTool tries three
 * things in turn: a command line stored under one registry key, a folder under another key that
 * must hold the executable, and the first of sysInfoPrograms found on the search path. GetKeyValue
 * reads the values through the Registry interface, so a registry without the keys falls through to
 * the path search. StartSysInfo catches any std::exception and shows the message whenever nothing
 * started.
 */
#include "app/SysInfo.h"

#include "app/Dialogs.h"
#include "app/ProgramStarter.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <exception>

namespace app {

namespace {

constexpr std::uint32_t KeyAccess = 0x2003F;
constexpr std::uint32_t BufferSize = 1024;

const QString SysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString SysInfoValue = QStringLiteral("PATH");
const QString SysInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString SysInfoLocationValue = QStringLiteral("MSINFO");
const QString Unavailable = QStringLiteral("System Information Is Unavailable At This Time");

// A command line split into words as a shell would, but never given to one.
bool startCommandLine(ProgramStarter &starter, const QString &commandLine)
{
    const QStringList words = QProcess::splitCommand(commandLine);
    // An empty command or an empty first word fails before the starter is called.
    return !words.isEmpty() && !words.first().isEmpty() && starter.start(words.first(), words.mid(1));
}

bool startTool(const SysInfoPlatform &platform)
{
    QString path;
    if (GetKeyValue(platform.registry, Registry::LocalMachine, SysInfoKey, SysInfoValue, path))
        return startCommandLine(platform.starter, path);
    if (GetKeyValue(platform.registry, Registry::LocalMachine, SysInfoLocationKey, SysInfoLocationValue, path)) {
        const QString program = QDir(path).filePath(QStringLiteral("MSINFO32.EXE"));
        // The executable must exist as a file before it is started.
        return QFileInfo(program).isFile() && platform.starter.start(program, {});
    }
    // No registry names the tool, as always on this platform: one of its own programs, found on the PATH.
    if (platform.searchPath.isEmpty())
        return false;
    // The first name found wins, even if a later one is also present. If the found program then
    // fails to start, the search ends with false.
    for (const QString &name : sysInfoPrograms()) {
        const QString program = QStandardPaths::findExecutable(name, platform.searchPath);
        if (!program.isEmpty())
            return platform.starter.start(program, {});
    }
    return false;
}

} // namespace

bool GetKeyValue(Registry &registry, Registry::Key KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                 QString &KeyVal)
{
    Registry::Key key = 0;
    if (registry.RegOpenKeyEx(KeyRoot, KeyName, 0, KeyAccess, key) != Registry::Success) {
        KeyVal.clear();
        registry.RegCloseKey(key);
        return false;
    }
    QByteArray buffer(BufferSize, '\0');
    std::uint32_t type = 0, size = BufferSize;
    if (registry.RegQueryValueEx(key, SubKeyRef, type, buffer.data(), size) != Registry::Success) {
        KeyVal.clear();
        registry.RegCloseKey(key);
        return false;
    }
    // min keeps a reported size within the buffer, and one trailing NUL is dropped.
    QByteArray data = buffer.left(std::min(size, BufferSize));
    if (data.endsWith('\0'))
        data.chop(1);
    if (type == Registry::StringType) {
        KeyVal = QString::fromLocal8Bit(data);
    } else if (type == Registry::DWordType) {
        std::uint32_t number = 0;
        // Bytes are read from the highest index down, so byte 0 ends up lowest: 10 00 00 00 gives
        // 16.
        for (qsizetype i = std::min<qsizetype>(data.size(), 4) - 1; i >= 0; --i)
            number = (number << 8) | std::uint8_t(data[i]);
        KeyVal = QString::number(number);
    }
    registry.RegCloseKey(key);
    return true;
}

void StartSysInfo(const SysInfoPlatform &platform)
{
    bool started = false;
    try {
        started = startTool(platform);
    } catch (const std::exception &) {
    }
    if (!started)
        platform.dialogs.message(Unavailable);
}

QStringList sysInfoPrograms()
{
    return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("gnome-system-monitor"), QStringLiteral("mate-system-monitor")};
}

// Empty entries, such as those from a doubled separator, are skipped.
QStringList pathFolders() { return qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts); }

} // namespace app
