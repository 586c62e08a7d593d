/*
 * Builds one Output for each usable setting, watches each for failure and recovery, and on every
 * began(row) from the core makes the Song and hands it to all outputs. Each output gets a flag
 * shared by its two handlers, so a run of failures is told only once.
 */
#include "nowplaying/NowPlaying.h"

#include "nowplaying/FileOutput.h"
#include "nowplaying/HttpOutput.h"
#include "nowplaying/SongOnAir.h"
#include "nowplaying/UdpOutput.h"

namespace nowplaying {

NowPlaying::NowPlaying(const broadcast::Broadcast &core, player::Player &player, const QList<OutputSetting> &outputs,
                       int timeoutMs, QObject *parent)
    : QObject(parent), m_core(core), m_player(player)
{
    for (const OutputSetting &setting : outputs) {
        std::unique_ptr<Output> output = makeOutput(setting, timeoutMs);
        if (!output)
            continue;
        // Numbered after the outputs kept so far, so a dropped setting takes no number: "now
        // playing 1", "now playing 2", and so on.
        const QString source = QStringLiteral("now playing %1").arg(m_outputs.size() + 1);
        // Said once until it has worked again.
        auto failing = std::make_shared<bool>(false);
        connect(output.get(), &Output::failed, this,
                [this, source, failing, name = output->name()](const QString &why) {
                    // exchange returns the old value, so only the first failure since the start or
                    // since the last delivery emits failed.
                    if (!std::exchange(*failing, true))
                        emit failed(source, QStringLiteral("Now playing to %1 failed: %2").arg(name, why));
                });
        connect(output.get(), &Output::delivered, this, [this, source, failing] {
            // Only a delivery that follows a failure already told emits recovered.
            if (std::exchange(*failing, false))
                emit recovered(source);
        });
        m_outputs.push_back(std::move(output));
    }
    connect(&core, &broadcast::Broadcast::began, this, &NowPlaying::songBegan);
}

NowPlaying::~NowPlaying() = default;

std::unique_ptr<Output> NowPlaying::makeOutput(const OutputSetting &setting, int timeoutMs)
{
    // A blank target names no place, so the setting is dropped rather than failing with every
    // song.
    if (setting.target.trimmed().isEmpty())
        return nullptr;
    const Template text = Template::parse(setting.text);
    switch (setting.kind) {
    case OutputSetting::Kind::File:
        return std::make_unique<FileOutput>(setting.target, text);
    case OutputSetting::Kind::Http:
        // Only the HTTP target is parsed as a template, since the URL may carry fields; the file
        // path and the UDP address are used as written.
        return std::make_unique<HttpOutput>(Template::parse(setting.target), text, timeoutMs);
    case OutputSetting::Kind::Udp:
        return std::make_unique<UdpOutput>(setting.target, text);
    }
    return nullptr;
}

void NowPlaying::songBegan(int row)
{
    // The song is kept for song(), and began is emitted before the outputs are sent to.
    m_song = songOnAir(m_core, m_player, row, clock());
    emit began(*m_song);
    for (const auto &output : m_outputs)
        output->send(*m_song);
}

} // namespace nowplaying
