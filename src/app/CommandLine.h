#pragma once

#include <QStringList>
#include <QTextStream>
#include <optional>

class QCommandLineParser;

namespace app {

// The program's own options (--help, --version) beside Qt's (-platform, -style, ...).
void describeCommandLine(QCommandLineParser &parser);

// Answers --help and --version on out, before anything needs a display or a player: the exit code then,
// nothing when the program should start. Needs a QCoreApplication; Qt's options are left alone.
std::optional<int> answerHelpOrVersion(const QStringList &arguments, QTextStream &out);

} // namespace app
