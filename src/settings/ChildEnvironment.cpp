#include "settings/ChildEnvironment.h"

#include "settings/MpdHost.h"

namespace settings {

QProcessEnvironment childEnvironment(QProcessEnvironment environment)
{
    const QString mpdHost = QStringLiteral("MPD_HOST");
    if (environment.contains(mpdHost)) {
        const MpdHost parsed = MpdHost::parse(environment.value(mpdHost));
        if (!parsed.password.isEmpty())
            environment.insert(mpdHost, parsed.host);
    }
    return environment;
}

} // namespace settings
