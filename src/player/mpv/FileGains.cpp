/*
 * Keeps a per-file gain table behind a mutex; apply looks up the file being opened and, for a
 * finite gain, puts a volume filter in front of the shared filter chain as a file-local option.
 */
#include "player/mpv/FileGains.h"

#include <QMutexLocker>
#include <cmath>
#include <mpv/client.h>

namespace player {

void FileGains::setGain(const QByteArray &file, double db)
{
    QMutexLocker lock(&m_mutex);
    // A NaN or infinite gain removes the file's entry, so setGain(file, NAN) clears it.
    if (std::isfinite(db))
        m_gains.insert(file, db);
    else
        m_gains.remove(file);
}

void FileGains::apply(mpv_handle *listener, const QByteArray &file)
{
    double db = NAN;
    {
        QMutexLocker lock(&m_mutex);
        db = m_gains.value(file, NAN);
    }
    // Only for this file: the engine forgets file-local options when it ends.
    if (std::isfinite(db)) {
        // For db = -3.5 the chain starts "@gain:lavfi=[volume=volume=-3.50dB:precision=float],"
        // and then m_filters.
        const QByteArray chain =
            "@gain:lavfi=[volume=volume=" + QByteArray::number(db, 'f', 2) + "dB:precision=float]," + m_filters;
        mpv_set_property_string(listener, "file-local-options/af", chain.constData());
    }
}

} // namespace player
