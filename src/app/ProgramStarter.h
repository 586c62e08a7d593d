#pragma once

#include <QString>
#include <QStringList>

namespace app {

// Starts another program beside this one, without a shell and without waiting for it.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // False when the program could not be started.
    virtual bool start(const QString &program, const QStringList &arguments) = 0;
};

} // namespace app
