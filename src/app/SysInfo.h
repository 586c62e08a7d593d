#pragma once

#include "app/Registry.h"

#include <QString>
#include <QStringList>

namespace app {

class Dialogs;
class ProgramStarter;

// Where the system information tool is looked for and how it is started.
struct SysInfoPlatform {
    Registry &registry;
    ProgramStarter &starter;
    Dialogs &dialogs;
    QStringList searchPath; // folders searched for a system information program when the registry names none
};

// The value SubKeyRef of the key KeyName under KeyRoot, as text, in KeyVal. False (and KeyVal empty) when
// the key or the value cannot be read; a value that is neither text nor a 32-bit number leaves KeyVal as it was.
bool GetKeyValue(Registry &registry, Registry::Key KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                 QString &KeyVal);

// Starts the system information tool, or tells the operator that there is none.
void StartSysInfo(const SysInfoPlatform &platform);

// Programs of this platform that show the system's information, the preferred first.
QStringList sysInfoPrograms();

// The folders of the PATH environment variable.
QStringList pathFolders();

} // namespace app
