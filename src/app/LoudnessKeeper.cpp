/*
 * Keeps loudness measurements in step with the broadcast list. Each list change asks the service
 * to analyse every row, and a row going on air pushes the next few files to the front. Each
 * finished measurement may raise a one-time silence warning and hand a gain to the engine.
 * describe and writeReplayGain read the same measurements back for the tooltip and the tags.
 */
#include "app/LoudnessKeeper.h"

#include "loudness/ReplayGainTags.h"

#include <cmath>

namespace app {

namespace {

// The next songs are measured ahead of the rest of a long list.
constexpr int MeasuredFirst = 3;

// One decimal and the unit, so -14.03 reads "-14.0 LUFS"; an infinite or NaN value, as silence
// measures, reads "silent".
QString decibels(double value, const char *unit)
{
    return std::isfinite(value) ? QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(unit))
                                : QStringLiteral("silent");
}

} // namespace

LoudnessKeeper::LoudnessKeeper(const broadcast::Broadcast &core, loudness::LoudnessService &service,
                               std::optional<loudness::Normalisation> normalisation, SetGain setGain, QObject *parent)
    : QObject(parent), m_core(core), m_service(service), m_normalisation(normalisation), m_setGain(std::move(setGain))
{
    connect(&core, &broadcast::Broadcast::changed, this, &LoudnessKeeper::rowsChanged);
    connect(&core, &broadcast::Broadcast::began, this, &LoudnessKeeper::began);
    connect(&service, &loudness::LoudnessService::measured, this, &LoudnessKeeper::measured);
    // Run once here so that rows already in the list are measured without waiting for a change.
    rowsChanged();
}

void LoudnessKeeper::rowsChanged()
{
    for (const broadcast::Broadcast::Row &row : m_core.rows())
        m_service.analyse(row.path);
}

void LoudnessKeeper::began(int row)
{
    QStringList next;
    const auto &rows = m_core.rows();
    // With MeasuredFirst 3, began(5) queues rows[5] to rows[7], and fewer near the end of the
    // list.
    for (int r = row; r < int(rows.size()) && next.size() < MeasuredFirst; ++r)
        next << rows[size_t(r)].path; // rows are counted from 1: this is the row after it
    m_service.analyseFirst(next);
}

void LoudnessKeeper::measured(const QString &path)
{
    const auto m = m_service.measurement(path);
    if (!m)
        return;
    // m_silentTold keeps the warning to once a path, however often the file is measured again.
    if (m->digitalSilence && !m_silentTold.contains(path)) {
        m_silentTold.insert(path);
        emit silentFile(path);
    }
    if (m_normalisation && m_setGain)
        m_setGain(path, m_normalisation->gainDb(*m));
}

QString LoudnessKeeper::describe(const QString &path) const
{
    if (path.isEmpty())
        return {};
    const auto m = m_service.measurement(path);
    if (!m)
        return m_service.problem(path).isEmpty() ? QStringLiteral("Loudness: measuring...")
                                                 : QStringLiteral("Loudness: cannot be measured");
    if (m->digitalSilence)
        return QStringLiteral("Loudness: digital silence");
    QString text =
        QStringLiteral("%1, peak %2, range %3")
            .arg(decibels(m->integratedLufs, "LUFS"), decibels(m->truePeakDbtp, "dBTP"), decibels(m->rangeLu, "LU"));
    // A positive gain gets its plus sign by hand: 3.24 reads "+3.2 dB", -2.0 keeps its own minus,
    // and zero has no sign.
    if (m_normalisation && m_setGain)
        text += QStringLiteral(", gain %1%2 dB")
                    .arg(m_normalisation->gainDb(*m) > 0 ? QStringLiteral("+") : QString())
                    .arg(m_normalisation->gainDb(*m), 0, 'f', 1);
    else
        text += QStringLiteral(", played as it is");
    return text;
}

QString LoudnessKeeper::writeReplayGain(const QString &path) const
{
    const auto m = m_service.measurement(path);
    if (!m)
        return m_service.problem(path).isEmpty() ? QStringLiteral("it is not measured yet")
                                                 : QStringLiteral("it cannot be measured: ") + m_service.problem(path);
    return loudness::writeReplayGain(path, loudness::ReplayGain::of(*m));
}

} // namespace app
