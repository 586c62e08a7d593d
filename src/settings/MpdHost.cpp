/*
 * Splits at the first @: "pw@host" gives pw and host, while "@name" stays whole as the host.
 */
#include "settings/MpdHost.h"

namespace settings {

MpdHost MpdHost::parse(const QString &text)
{
    const qsizetype at = text.startsWith('@') ? -1 : text.indexOf('@');
    if (at < 0)
        return {{}, text};
    return {text.left(at), text.mid(at + 1)};
}

} // namespace settings
