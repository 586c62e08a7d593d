/*
 * Turns the settings table into the option structures of the player, media queue, as-run log,
 * now-playing outputs, dead-air watch and loudness code. Each function reads only its own keys.
 * Switches stored as "on" map to a number or an optional, and off means zero or none.
 */
#include "app/SettingsUse.h"

#include "settings/SettingsTable.h"

namespace app {

using namespace settings::keys;

player::PlayerChoice playerChoice(const settings::Settings &settings)
{
    // An engine misnamed is refused, not replaced: the air would go out of another machine.
    if (const auto wrong = settings.refused(PlayerEngine))
        throw player::PlayerError(QStringLiteral("Unknown player \"%1\" in %2: use mpv or mpd.")
                                      .arg(wrong->value, wrong->where)
                                      .toStdString());
    // Any accepted engine other than mpd keeps PlayerChoice's default engine.
    player::PlayerChoice choice;
    if (settings.value(PlayerEngine) == u"mpd")
        choice.engine = player::PlayerChoice::Engine::Mpd;
    choice.audioOutput = settings.value(PlayerAudioOutput);
    // A port nobody gave leaves libmpdclient its default socket.
    const bool portGiven = settings.source(DaemonPort) != settings::Settings::Source::Default;
    choice.daemon.address = daemonAddress(
        settings.value(DaemonHost), portGiven ? settings.value(DaemonPort) : QString(), settings.value(DaemonPassword));
    // The setting is in seconds, so 5 becomes 5000 ms.
    choice.daemon.timeoutMs = unsigned(settings.number(DaemonTimeout)) * 1000;
    choice.daemon.musicFolder = settings.value(DaemonMusicFolder);
    choice.daemon.mixing = player::MpdMixing{settings.number(DaemonCrossfade), settings.number(DaemonMixRampDb),
                                             settings.number(DaemonMixRampDelay), settings.value(Normalise) == u"on"};
    return choice;
}

MediaDeviceOptions mediaDeviceOptions(const settings::Settings &settings)
{
    MediaDeviceOptions options;
    const QString output = settings.value(MediaQueueAudioOutput);
    // "auto" is passed on as an empty string.
    options.audioOutput = output == u"auto" ? QString() : output;
    return options;
}

asrun::AsRunLog::Options asRunOptions(const settings::Settings &settings)
{
    asrun::AsRunLog::Options options{settings.value(AsRunFolder)};
    // An empty console setting keeps the Options default instead of overwriting it with empty
    // text.
    if (const QString console = settings.value(AsRunConsole); !console.isEmpty())
        options.console = console;
    return options;
}

int endAlertSeconds(const settings::Settings &settings)
{
    // Off gives 0, which means never. Seconds that toInt cannot parse also give 0.
    return settings.value(EndAlert) == u"on" ? settings.value(EndAlertSeconds).toInt() : 0;
}

QList<nowplaying::OutputSetting> nowPlayingOutputs(const settings::Settings &settings)
{
    using Kind = nowplaying::OutputSetting::Kind;
    // Each row names an output kind and the key parts for its target and its text. For http, the
    // body plays the role text plays for the others.
    const struct {
        const char *name, *target, *text;
        Kind kind;
    } kinds[] = {{"file", "path", "text", Kind::File},
                 {"http", "url", "body", Kind::Http},
                 {"udp", "address", "text", Kind::Udp}};
    QList<nowplaying::OutputSetting> outputs;
    // Kinds are the outer loop, so every file slot comes before any http slot. With file slot 2
    // and udp slot 1 set, the result is file, then udp.
    for (const auto &k : kinds)
        for (int slot = 1; slot <= NowPlayingSlots; ++slot)
            if (const QString target = settings.value(nowPlaying(k.name, slot, k.target)); !target.isEmpty())
                outputs.append({k.kind, target, settings.value(nowPlaying(k.name, slot, k.text))});
    return outputs;
}

watch::AirWatch::Options deadAirOptions(const settings::Settings &settings)
{
    watch::AirWatch::Options options;
    options.runsDrySeconds = settings.number(RunsDryWarning);
    options.stallSeconds = settings.number(StallSeconds);
    options.silenceSeconds = settings.number(SilenceSeconds);
    options.silenceDb = settings.number(SilenceLevel);
    options.fallbackSeconds = settings.value(DeadAirFallback) == u"on" ? settings.number(FallbackSeconds) : 0;
    options.fallbackFile = settings.value(FallbackFile);
    // The stream URL is set only for the mpd engine; with mpv it stays empty.
    if (settings.value(PlayerEngine) == u"mpd")
        options.streamUrl = settings.value(DaemonStream);
    return options;
}

loudness::CueOptions cueOptions(const settings::Settings &settings)
{
    return {.cueInLu = settings.number(CueIn),
            .cueOutLu = settings.number(CueOut),
            .segueLu = settings.number(Segue),
            .longestOverlapSeconds = settings.number(LongestOverlap),
            .shortestSegueSeconds = settings.number(ShortestSegue)};
}

std::optional<loudness::Normalisation> normalisation(const settings::Settings &settings)
{
    if (settings.value(Normalise) != u"on")
        return std::nullopt;
    // The target goes through toInt, so "-23" becomes -23.0 and any fraction is lost.
    return loudness::Normalisation{double(settings.value(LoudnessTarget).toInt()),
                                   double(settings.number(TruePeakCeiling))};
}

player::MpdAddress daemonAddress(const QString &host, const QString &port, const QString &password)
{
    // toUInt gives 0 for an empty or unparsable port, and that 0 is how a port nobody gave reaches
    // MpdAddress.
    return {host, port.toUInt(), password};
}

} // namespace app
