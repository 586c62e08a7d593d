/*
 * Takes the console name from TARVIKA_CONSOLE_NAME, trimmed, falling back to the host name, and
 * turns any name into a safe part of a file name.
 */
#include "asrun/ConsoleName.h"

#include <QSysInfo>

namespace asrun {

QString ConsoleName::fromEnvironment()
{
    const QString own = qEnvironmentVariable("TARVIKA_CONSOLE_NAME").trimmed();
    return own.isEmpty() ? QSysInfo::machineHostName() : own;
}

QString ConsoleName::forFileName(const QString &name)
{
    QString safe;
    for (const QChar c : name)
        safe += c.isLetterOrNumber() || c == '-' || c == '_' || c == '.' ? c : QChar('_');
    // "../a b" becomes ".._a_b", then "_._a_b".
    if (safe.startsWith('.'))
        safe[0] = '_';
    return safe.isEmpty() ? QStringLiteral("console") : safe;
}

} // namespace asrun
