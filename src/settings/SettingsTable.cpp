#include "settings/SettingsTable.h"

namespace settings {

namespace {

const QString Player = QStringLiteral("Player");
const QString Embedded = QStringLiteral("Embedded engine");
const QString Daemon = QStringLiteral("Music Player Daemon");

QList<Setting> rows()
{
    using namespace keys;
    return {
        {PlayerEngine,
         "TARVIKA_PLAYER",
         Kind::Choice,
         "mpv",
         "mpv",
         Player,
         {},
         "Engine",
         "The player: mpv (the embedded engine) or mpd (a Music Player Daemon, here or on a playout server).",
         {"mpv", "mpd"}},
        {PlayerAudioOutput,
         "TARVIKA_MPV_AO",
         Kind::AudioOutput,
         "auto",
         "auto",
         Player,
         Embedded,
         "Audio device",
         "The embedded engine's audio output or device as mpv names it: auto (mpv chooses), an output (pulse, alsa, "
         "null) or one of the devices mpv lists (pulse/ and a sink's name).",
         {},
         0,
         0,
         false,
         PlayerEngine,
         "mpv"},
        {MediaQueueAudioOutput, "TARVIKA_MCI_AO", Kind::AudioDriver, "auto", "auto", Player, Embedded,
         "Media queue output",
         "The media-queue devices' audio output as mpv names it: auto (mpv chooses) or an "
         "output (pulse, alsa, null)."},
        {DaemonHost,
         "MPD_HOST",
         Kind::Host,
         "",
         "its socket, then localhost",
         Player,
         Daemon,
         "Host",
         "The daemon's unix socket, or its host name or address (in MPD_HOST a password goes in front, "
         "password@host).",
         {},
         0,
         0,
         false,
         PlayerEngine,
         "mpd"},
        {DaemonPort,
         "MPD_PORT",
         Kind::Port,
         "6600",
         "6600",
         Player,
         Daemon,
         "Port",
         "The daemon's TCP port when the host is a host name or address.",
         {},
         1,
         65535,
         false,
         PlayerEngine,
         "mpd"},
        {DaemonPassword,
         "MPD_HOST",
         Kind::Password,
         "",
         "none",
         Player,
         Daemon,
         "Password",
         "The daemon's password (in MPD_HOST, the part before @). Kept only in the file, readable by its owner "
         "alone.",
         {},
         0,
         0,
         false,
         PlayerEngine,
         "mpd"},
        {DaemonTimeout,
         "MPD_TIMEOUT",
         Kind::Seconds,
         "3",
         "3",
         Player,
         Daemon,
         "Timeout (seconds)",
         "How long, in seconds, tarvika waits for the daemon's answer before it takes the daemon for lost.",
         {},
         1,
         600,
         false,
         PlayerEngine,
         "mpd"},
        {DaemonMusicFolder,
         "TARVIKA_MPD_MUSIC_DIR",
         Kind::Folder,
         "",
         "over the local socket, the daemon's own",
         Player,
         Daemon,
         "Music folder",
         "The folder through which this machine sees the daemon's music directory (a mounted share): its files "
         "are sent relative to it, others are refused over TCP.",
         {},
         0,
         0,
         true,
         PlayerEngine,
         "mpd"},
        {ResumeOnAir,
         "TARVIKA_RESUME_ON_AIR",
         Kind::Switch,
         "on",
         "on",
         "Broadcast",
         {},
         "Back on air after a crash",
         "on: after a crash, a kill or a power loss the song that was on air on the embedded engine goes on air again; "
         "off: the list comes back stopped, for a person to press Start Queue.",
         {"on", "off"}},
        {EndAlert,
         "TARVIKA_END_ALERT",
         Kind::Switch,
         "off",
         "off",
         "Broadcast",
         {},
         "Say when the song ends",
         "on: the screen reader says a set time before the song on air ends that it is ending; off: it says nothing.",
         {"on", "off"}},
        {EndAlertSeconds,
         "TARVIKA_END_ALERT_SECONDS",
         Kind::Seconds,
         "10",
         "10",
         "Broadcast",
         {},
         "Seconds before the end",
         "How many seconds before the song on air ends the screen reader says so, when that is on.",
         {},
         1,
         600,
         false,
         EndAlert,
         "on"},
        {AsRunFolder,
         "TARVIKA_ASRUN_DIR",
         Kind::Folder,
         "",
         "$XDG_STATE_HOME/tarvika/as-run",
         "As-run log",
         {},
         "Folder",
         "The folder of the as-run log, one CSV file per day (~/.local/state/tarvika/as-run without "
         "XDG_STATE_HOME)."},
        {AsRunConsole,
         "TARVIKA_CONSOLE_NAME",
         Kind::Name,
         "",
         "the host name",
         "As-run log",
         {},
         "Console name",
         "This console's name in the as-run log's console column, and in its own day files on a folder whose locks "
         "do not reach other hosts."},
    };
}

} // namespace

const QList<Setting> &settingsTable()
{
    static const QList<Setting> table = rows();
    return table;
}

const Setting *findSetting(const QString &key)
{
    for (const Setting &s : settingsTable())
        if (s.key == key)
            return &s;
    return nullptr;
}

} // namespace settings
