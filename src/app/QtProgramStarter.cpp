/*
 * Starts a program detached from this process, with the environment the settings prepare for child
 * processes.
 */
#include "app/QtProgramStarter.h"

#include "settings/ChildEnvironment.h"

#include <QProcess>

namespace app {

bool QtProgramStarter::start(const QString &program, const QStringList &arguments)
{
    // An empty program name fails at once.
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(settings::childEnvironment()); // the daemon's password stays here
    return process.startDetached();
}

} // namespace app
