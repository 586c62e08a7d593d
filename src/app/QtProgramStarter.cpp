#include "app/QtProgramStarter.h"

#include <QProcess>

namespace app {

bool QtProgramStarter::start(const QString &program, const QStringList &arguments)
{
    return !program.isEmpty() && QProcess::startDetached(program, arguments);
}

} // namespace app
