#include "app/CommandLine.h"

#include <QCommandLineParser>

namespace app {

namespace {

struct EnvironmentVariable {
    const char *name;
    const char *meaning;
};

constexpr EnvironmentVariable Environment[] = {
    {"TARVIKA_PLAYER", "the player: mpv (the embedded engine, the default) or mpd"},
    {"TARVIKA_MPV_AO", "the embedded engine's audio output, as mpv names it (pulse, alsa, null, ...)"},
    {"TARVIKA_MCI_AO", "the same for the media-queue devices"},
    {"TARVIKA_ASRUN_DIR", "the as-run log's folder (default $XDG_STATE_HOME/tarvika/as-run, ~/.local/state/...)"},
    {"TARVIKA_CONSOLE_NAME", "this console's name in the as-run log's rows (default: the host name)"},
    {"TARVIKA_RESUME_ON_AIR", "0 (or no, off, false): after a crash the list comes back stopped; otherwise the song "
                              "that was on air goes on air again (default)"},
    {"MPD_HOST", "the daemon's socket or host, password@host with a password (default: its socket, then localhost)"},
    {"MPD_PORT", "the daemon's TCP port when MPD_HOST is a host (default 6600)"},
    {"TARVIKA_MPD_MUSIC_DIR", "the folder through which this machine sees the daemon's music directory (a mounted "
                              "share); its files are sent relative to it, others are refused over TCP"},
    {"MPD_TIMEOUT", "seconds to wait for the daemon's answer before taking it for lost (default 3)"},
};

} // namespace

void describeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Broadcast automation for radio stations: runs a playlist on air through a player."));
    // Qt's own options are single-dash words (-platform, -reverse): never letters of -h or -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("playlist"),
        QStringLiteral("Playlist files (M3U, M3U8, PLS, XSPF) whose entries are added to the list."),
        QStringLiteral("[playlist...]"));
}

QString environmentHelp()
{
    QString text = QStringLiteral("Environment:\n");
    for (const auto &variable : Environment)
        text += QStringLiteral("  %1 %2\n").arg(QLatin1String(variable.name), -21).arg(QLatin1String(variable.meaning));
    return text;
}

std::optional<int> answerHelpOrVersion(const QStringList &arguments, QTextStream &out)
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.parse(arguments); // unknown options may be Qt's: QApplication judges them later
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText() << '\n' << environmentHelp();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    return std::nullopt;
}

} // namespace app
