#include "app/CommandLine.h"

#include "settings/SettingsDoc.h"

#include <QCommandLineParser>

namespace app {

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

std::optional<int> answerHelpOrVersion(const QStringList &arguments, QTextStream &out)
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.parse(arguments); // unknown options may be Qt's: QApplication judges them later
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText() << '\n' << settings::helpText();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    return std::nullopt;
}

} // namespace app
