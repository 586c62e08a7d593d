/*
 * A ProgramStarter that launches programs through QProcess without waiting.
 */
#pragma once

#include "app/ProgramStarter.h"

namespace app {

class QtProgramStarter : public ProgramStarter {
public:
    bool start(const QString &program, const QStringList &arguments) override;
};

} // namespace app
