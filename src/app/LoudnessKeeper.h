#pragma once

#include "broadcast/Broadcast.h"
#include "loudness/LoudnessService.h"
#include "loudness/Normalisation.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

namespace app {

// Has every row's file measured as it enters the list (the songs after the one on air first) and
// hands each measured file's gain to the engine, which plays the file with it from its next start.
// A file measured only once its song is on air airs as it is, to its end: never a jump in level.
class LoudnessKeeper : public QObject {
    Q_OBJECT

public:
    // setGain: how the engine takes a file's gain (the embedded engine's own call); empty where the
    // engine takes none. normalisation: none when the station plays files as they are.
    using SetGain = std::function<void(const QString &path, double db)>;
    LoudnessKeeper(const broadcast::Broadcast &core, loudness::LoudnessService &service,
                   std::optional<loudness::Normalisation> normalisation, SetGain setGain, QObject *parent = nullptr);

    // What a row's tooltip says of a file: its loudness, true peak and range, and the gain it airs with.
    QString describe(const QString &path) const;
    // Writes the file's ReplayGain track tags from its measurement; why it refused, empty once written.
    QString writeReplayGain(const QString &path) const;

signals:
    // A row's file holds nothing but digital silence: on air it would be dead air. Told once a file.
    void silentFile(const QString &path);

private:
    void rowsChanged();
    void began(int row);
    void measured(const QString &path);

    const broadcast::Broadcast &m_core;
    loudness::LoudnessService &m_service;
    std::optional<loudness::Normalisation> m_normalisation;
    SetGain m_setGain;
    QSet<QString> m_silentTold;
};

} // namespace app
