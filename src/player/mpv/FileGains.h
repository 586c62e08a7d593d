#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>

struct mpv_handle;

namespace player {

// Each file's own gain, set as the file's own filter chain as the engine opens it, before it reads
// a sample: the gain holds from the first sample to the last, and one set while the file waits in
// the list holds when it starts. Applied from the load guard's thread (LoadGuard).
class FileGains {
public:
    // The filters every file has, which a gain goes in front of; before the engine opens a file.
    void setFilters(const QByteArray &filters) { m_filters = filters; }
    // The gain in dB for the file as the engine names it, from its next start on; NaN: none.
    void setGain(const QByteArray &file, double db);
    // The engine is opening `file`: its gain, if it has one, goes in front of the filters every file has.
    void apply(mpv_handle *listener, const QByteArray &file);

private:
    QByteArray m_filters;
    QMutex m_mutex;
    QHash<QByteArray, double> m_gains;
};

} // namespace player
