/*
 * Builds the one table of settings from three lists of rows: the player, broadcast, dead-air and
 * as-run rows; the now-playing rows; and the loudness rows. settingsTable() joins them once into a
 * static list whose order is the order every reader shows. The now-playing rows are generated per
 * kind and slot from keys::nowPlaying, and the loudness thresholds go through a helper that fixes
 * their group. findSetting looks keys up in that list.
 */
#include "settings/SettingsTable.h"

namespace settings {

namespace {

// Group and subgroup names shared by several rows, so that rows of one group carry the same text.
// "Broadcast" and "As-run log" are written out in their rows instead.
const QString Player = QStringLiteral("Player");
const QString Embedded = QStringLiteral("Embedded engine");
const QString Daemon = QStringLiteral("Music Player Daemon");
const QString DeadAir = QStringLiteral("Dead air");

// Rows go by position into Setting. The second field is the environment variable, left {} where
// there is none. Some rows end with another key and one of its values, as PlayerAudioOutput ends
// with PlayerEngine and "mpv"; rows that stop earlier leave their remaining fields to Setting's
// own defaults. DaemonHost and DaemonPassword both name MPD_HOST, which variables() in the
// documents then lists once with both keys.
QList<Setting> rows()
{
    using namespace keys;
    // The order here is the order in which the dialog and the documents show these rows.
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
        {DaemonCrossfade,
         "TARVIKA_MPD_CROSSFADE",
         Kind::Seconds,
         "0",
         "0",
         Player,
         Daemon,
         "Crossfade (seconds)",
         "The daemon's own crossfade between songs, set as the console connects; 0: none, the songs join "
         "without a gap.",
         {},
         0,
         30,
         false,
         PlayerEngine,
         "mpd"},
        {DaemonMixRampDb,
         "TARVIKA_MPD_MIXRAMP_DB",
         Kind::Seconds,
         "0",
         "0",
         Player,
         Daemon,
         "MixRamp level (dB)",
         "The level, in dB, at which the daemon's MixRamp overlaps two songs (from their MixRamp tags), set as the "
         "console connects.",
         {},
         -60,
         0,
         false,
         PlayerEngine,
         "mpd"},
        {DaemonMixRampDelay,
         "TARVIKA_MPD_MIXRAMP_DELAY",
         Kind::Seconds,
         "0",
         "0",
         Player,
         Daemon,
         "MixRamp delay (seconds)",
         "Seconds the daemon takes off the MixRamp overlap, set as the console connects; 0: no MixRamp (the "
         "crossfade, if any).",
         {},
         0,
         30,
         false,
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
        {RunsDryWarning,
         "TARVIKA_RUNS_DRY_WARNING",
         Kind::Seconds,
         "120",
         "120",
         DeadAir,
         {},
         "Warn before the list runs dry (seconds)",
         "How long before the last song of the list ends, with nothing after it, the window warns that the air "
         "runs dry; 0: never.",
         {},
         0,
         86400},
        {StallSeconds,
         "TARVIKA_STALL_SECONDS",
         Kind::Seconds,
         "3",
         "3",
         DeadAir,
         {},
         "Stall (seconds)",
         "How long the player may say it plays while the song does not move before the window raises the alarm "
         "(a daemon lost while on air raises it at once); 0: never.",
         {},
         0,
         600},
        {SilenceSeconds,
         "TARVIKA_SILENCE_SECONDS",
         Kind::Seconds,
         "10",
         "10",
         DeadAir,
         {},
         "Silence (seconds)",
         "How long what the player outputs may stay below the silence level while a song plays before the window "
         "raises the alarm; 0: never. With mpd only where the daemon's stream is given: otherwise no silence alarm.",
         {},
         0,
         600},
        {SilenceLevel,
         "TARVIKA_SILENCE_LEVEL",
         Kind::Level,
         "-50",
         "-50",
         DeadAir,
         {},
         "Silence level (dBFS)",
         "The peak level, in dBFS, below which the player's output counts as silence.",
         {},
         -90,
         -10},
        {DaemonStream,
         "TARVIKA_DAEMON_STREAM",
         Kind::Url,
         "",
         "none",
         DeadAir,
         {},
         "The daemon's stream",
         "The address of the daemon's httpd output with the wave encoder (http://host:8000/), whose level the "
         "silence alarm measures with mpd; empty: the daemon's output is not measured, no silence alarm with mpd."},
        {DeadAirFallback,
         "TARVIKA_DEAD_AIR_FALLBACK",
         Kind::Switch,
         "off",
         "off",
         DeadAir,
         {},
         "Fallback",
         "on: a stall or silence that lasts the fallback time skips to the next playable song of the list; off: "
         "the alarm alone.",
         {"on", "off"}},
        {FallbackSeconds,
         "TARVIKA_FALLBACK_SECONDS",
         Kind::Seconds,
         "15",
         "15",
         DeadAir,
         {},
         "Fallback after (seconds)",
         "How long a stall or silence lasts before the fallback skips (never before its alarm).",
         {},
         1,
         600,
         false,
         DeadAirFallback,
         "on"},
        {FallbackFile,
         "TARVIKA_FALLBACK_FILE",
         Kind::File,
         "",
         "none",
         DeadAir,
         {},
         "Fallback file",
         "A file or playlist (.m3u, .m3u8, .pls, .xspf) whose songs play, one after another, when the list runs dry "
         "with nothing after it, until songs are added after them; empty: none.",
         {},
         0,
         0,
         false,
         DeadAirFallback,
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

// The group of every row built by nowPlayingRows().
const QString NowPlaying = QStringLiteral("Now playing");

// Two fixed rows, then three kinds times NowPlayingSlots slots times two rows per slot: with 3
// slots that is 2 + 18 = 20 rows. None has an environment variable, so --help shows "-" for each
// and variables() skips them all.
QList<Setting> nowPlayingRows()
{
    using namespace keys;
    QList<Setting> rows{
        {MediaControls,
         "TARVIKA_MEDIA_CONTROLS",
         Kind::Switch,
         "on",
         "on",
         NowPlaying,
         {},
         "Desktop media controls",
         "on: the desktop's media keys and player widgets (MPRIS) show the song on air and work the console's "
         "buttons; off: they do not see tarvika.",
         {"on", "off"}},
        {NowPlayingTimeout,
         {},
         Kind::Seconds,
         "5",
         "5",
         NowPlaying,
         {},
         "HTTP timeout (seconds)",
         "How long, in seconds, a now-playing HTTP request may wait for its answer before it is said to have failed.",
         {},
         1,
         60},
    };
    // Slot 1 of each kind says what it does; the others say which they are.
    const auto outputs = [&](const char *kind, const QString &part, std::pair<const char *, Kind> target,
                             std::pair<const char *, Kind> text, const QString &label, const QString &targetText,
                             const QString &textDefault, const QString &textDefaultText, const QString &textText) {
        // Slots count from 1, matching the keys that keys::nowPlaying builds, such as
        // now-playing/file-1/path.
        for (int slot = 1; slot <= NowPlayingSlots; ++slot) {
            // first is slot 1's target key, named by the other slots' text. For the file kind,
            // slot 2 reads "As now-playing/file-1/path, for another file."
            const QString first = nowPlaying(kind, 1, target.first), again = QStringLiteral("As %1, for another %2.");
            // The subgroup names the slot, such as "file 2" or "UDP datagram 3".
            const QString box = part + QStringLiteral(" %1").arg(slot);
            // Each slot's target row comes before its text row, with an empty stored default and
            // "none" as the documented one.
            rows.append({nowPlaying(kind, slot, target.first),
                         {},
                         target.second,
                         "",
                         "none",
                         NowPlaying,
                         box,
                         label,
                         slot == 1 ? targetText : again.arg(first, part)});
            // The label is what with its first letter raised: "text" becomes "Text", and "body"
            // becomes "Body".
            rows.append({nowPlaying(kind, slot, text.first),
                         {},
                         text.second,
                         textDefault,
                         textDefaultText,
                         NowPlaying,
                         box,
                         QString::fromLatin1(text.first).replace(0, 1, QChar(text.first[0]).toUpper()),
                         slot == 1 ? textText : again.arg(nowPlaying(kind, 1, text.first), part)});
        }
    };
    // File outputs: a File path and a Template text whose default is {title} in both default
    // fields.
    outputs(
        "file", QStringLiteral("file"), {"path", Kind::File}, {"text", Kind::Template}, QStringLiteral("File"),
        QStringLiteral("A file written whole at each song: JSON with the song, its start and end, the next song, the "
                       "list's end, and the text."),
        QStringLiteral("{title}"), QStringLiteral("{title}"),
        QStringLiteral("The file's text, a template: {title}, {artist}, {song}, {file}, {length}, {started}, "
                       "{ends}, {next}, {list_ends}, ...; {title:64} keeps 64 characters."));
    // HTTP outputs: the body's stored default is empty while its documented default is "none
    // (GET)". markdownTable shows that plain because it holds a space.
    outputs("http", QStringLiteral("HTTP request"), {"url", Kind::Url}, {"body", Kind::Template}, QStringLiteral("URL"),
            QStringLiteral("A URL requested at each song, a template whose fields are URL-encoded; a user and password "
                           "in it go as basic authentication."),
            QString(), QStringLiteral("none (GET)"),
            QStringLiteral("The body posted to the URL, a template: JSON-escaped when it starts with { or [, else a "
                           "URL-encoded form; none: a GET."));
    // UDP outputs: a Host:port address and a text whose default {title:64} keeps to RadioText's 64
    // characters.
    outputs("udp", QStringLiteral("UDP datagram"), {"address", Kind::Address}, {"text", Kind::Template},
            QStringLiteral("Host:port"),
            QStringLiteral("Where a UDP datagram goes at each song (an RDS encoder's RadioText, for one)."),
            QStringLiteral("{title:64}"), QStringLiteral("{title:64}"),
            QStringLiteral("The datagram, a template (RadioText holds 64 characters; \\r\\n ends a line)."));
    // The rows are MediaControls and NowPlayingTimeout, then slots 1 to 3 of file, of http and of
    // udp, in that order.
    return rows;
}

// The group and subgroup given to every row that threshold() builds.
const QString Loudness = QStringLiteral("Loudness");
const QString CuePoints = QStringLiteral("Cue points");

// Loudness rows: three set directly, then five built by threshold(), whose limits allow negatives,
// such as -60 to -10 for cue-in.
QList<Setting> loudnessRows()
{
    using namespace keys;
    // Every threshold is relative to the song's own integrated loudness.
    const auto threshold = [](const char *key, const char *environment, int value, const QString &label,
                              const QString &text, int minimum, int maximum) {
        // value fills both default fields as text, so -34 gives "-34" twice. There are no choices,
        // and minimum and maximum follow the empty choice list.
        return Setting{key,
                       environment,
                       Kind::Seconds,
                       QString::number(value),
                       QString::number(value),
                       Loudness,
                       CuePoints,
                       label,
                       text,
                       {},
                       minimum,
                       maximum};
    };
    // LoudnessTarget is a Choice whose values are the strings "-23", "-18" and "-16", not numbers.
    return {
        {Normalise,
         "TARVIKA_NORMALISE",
         Kind::Switch,
         "on",
         "on",
         Loudness,
         {},
         "Normalise loudness",
         "on: the embedded engine plays each measured song at the target loudness; off: as the file is.",
         {"on", "off"}},
        {LoudnessTarget,
         "TARVIKA_LOUDNESS_TARGET",
         Kind::Choice,
         "-23",
         "-23",
         Loudness,
         {},
         "Target (LUFS)",
         "The loudness every song airs at, in LUFS: -23 (EBU R128, broadcast), -18 or -16 (streams).",
         {"-23", "-18", "-16"}},
        {TruePeakCeiling,
         "TARVIKA_TRUE_PEAK_CEILING",
         Kind::Seconds,
         "-1",
         "-1",
         Loudness,
         {},
         "True-peak ceiling (dBTP)",
         "The true peak, in dBTP, that no song's gain may take it over: a song that would pass it airs quieter.",
         {},
         -9,
         0},
        threshold(CueIn, "TARVIKA_CUE_IN", -34, "Cue-in (LU)",
                  "A song begins to be heard where its momentary loudness first rises above its own loudness and "
                  "this many LU.",
                  -60, -10),
        threshold(CueOut, "TARVIKA_CUE_OUT", -42, "Cue-out (LU)",
                  "A song ends being heard where its momentary loudness last falls below its own loudness and this "
                  "many LU.",
                  -70, -10),
        threshold(Segue, "TARVIKA_SEGUE", -7, "Segue (LU)",
                  "The next song may start where the song on air falls below its own loudness and this many LU for "
                  "good.",
                  -30, -1),
        threshold(LongestOverlap, "TARVIKA_LONGEST_OVERLAP", 6, "Longest overlap (seconds)",
                  "The segue point is at most this many seconds before the cue-out.", 0, 30),
        threshold(ShortestSegue, "TARVIKA_SHORTEST_SEGUE", 15, "No overlap under (seconds)",
                  "A file shorter than this (a jingle) has no overlap: the next song starts at its cue-out.", 0, 600),
    };
}

} // namespace

QString keys::nowPlaying(const char *kind, int slot, const char *what)
{
    // nowPlaying("http", 2, "url") gives "now-playing/http-2/url".
    return QStringLiteral("now-playing/%1-%2/%3").arg(QLatin1String(kind)).arg(slot).arg(QLatin1String(what));
}

const QList<Setting> &settingsTable()
{
    // Built once, on the first call; C++ makes that first initialisation thread-safe. The
    // concatenation sets the table's order.
    static const QList<Setting> table = rows() + nowPlayingRows() + loudnessRows();
    return table;
}

// A linear scan in which the first row with the key wins. The pointer is into the static table, so
// it stays valid for as long as the program runs.
const Setting *findSetting(const QString &key)
{
    for (const Setting &s : settingsTable())
        if (s.key == key)
            return &s;
    // A key that is not in the table, such as now-playing/file-4/path with three slots, gives
    // nullptr.
    return nullptr;
}

} // namespace settings
