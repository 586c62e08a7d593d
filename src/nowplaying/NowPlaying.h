#pragma once

#include "broadcast/Broadcast.h"
#include "nowplaying/Output.h"
#include "nowplaying/OutputSetting.h"
#include "nowplaying/Song.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nowplaying {

// Tells every output the song on air when the core says it began (audible, not only loaded). An
// output that fails is said once, and tried again with the next song; it is said to work again
// once it has.
class NowPlaying : public QObject {
    Q_OBJECT

public:
    NowPlaying(const broadcast::Broadcast &core, player::Player &player, const QList<OutputSetting> &outputs,
               int timeoutMs, QObject *parent = nullptr);
    ~NowPlaying() override;

    // The output a setting stands for; nullptr when it names no place.
    static std::unique_ptr<Output> makeOutput(const OutputSetting &setting, int timeoutMs);

    // The song that began last; nothing before the first.
    const std::optional<Song> &song() const { return m_song; }
    size_t outputCount() const { return m_outputs.size(); }
    // The time of day a song begins at; tests set it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

signals:
    void began(const nowplaying::Song &song);
    // source: the same for an output until it is said to work again with recovered(source).
    void failed(const QString &source, const QString &text);
    void recovered(const QString &source);

private:
    void songBegan(int row);

    const broadcast::Broadcast &m_core;
    player::Player &m_player;
    std::vector<std::unique_ptr<Output>> m_outputs;
    std::optional<Song> m_song;
};

} // namespace nowplaying
