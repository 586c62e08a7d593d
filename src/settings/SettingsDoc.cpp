/*
 * Turns the table of settings into three documents: plain text for --help, roff for the manual
 * page's SETTINGS and ENVIRONMENT sections, and a Markdown table for the README. Each one walks
 * settingsTable() in its order. Help and manual then list the variables through variables(), which
 * gathers the rows by environment variable, so a variable shared by several keys appears once.
 * Text bound for roff goes through roffText first.
 */
#include "settings/SettingsDoc.h"

#include "settings/SettingsTable.h"

#include <QStringList>

namespace settings {

namespace {

// The file's place as the help text words it: it is only text and is not worked out from the
// environment.
const QString FileText = QStringLiteral("~/.config/tarvika/tarvika.conf ($XDG_CONFIG_HOME/tarvika/tarvika.conf)");

// Words of text in lines of at most width, each after indent.
QString wrapped(const QString &text, int indent, int width)
{
    QString out, line;
    // Greedy: a word joins the current line unless that would pass width, so a word longer than
    // width stands alone on an over-long line, and width does not count the indent. With width 10,
    // "aaa bbb cccc" gives "aaa bbb" (7), then "cccc", since 7 + 1 + 4 = 12.
    for (const QString &word : text.split(' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            out += QString(indent, ' ') + line + '\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The last line is flushed here; empty text gives an empty string.
    return line.isEmpty() ? out : out + QString(indent, ' ') + line + '\n';
}

// The variables in the table's order, each with the keys it wins over.
QList<std::pair<QString, QStringList>> variables()
{
    QList<std::pair<QString, QStringList>> list;
    for (const Setting &s : settingsTable()) {
        if (s.environment.isEmpty())
            continue;
        // The linear search keeps the order of first appearance. MPD_HOST, given by both
        // daemon/host and daemon/password, comes out once with both keys.
        auto it = std::find_if(list.begin(), list.end(), [&](const auto &v) { return v.first == s.environment; });
        if (it == list.end())
            list.append({s.environment, {s.key}});
        else
            it->second << s.key;
    }
    return list;
}

QString roffText(QString text)
{
    // Backslashes are escaped as \e before \& is put in front, or that backslash would be doubled.
    // A leading dot or quote would make roff read the text as a request; only the text's very
    // start is checked.
    text.replace('\\', QStringLiteral("\\e"));
    return text.startsWith('.') || text.startsWith('\'') ? QStringLiteral("\\&") + text : text;
}

QString code(const QString &text) { return '`' + text + '`'; }

} // namespace

QString helpText()
{
    QString text = wrapped(QStringLiteral("Settings: the key, the environment variable that wins over the file, and "
                                          "the default. The file is %1, read at start and written by the Settings "
                                          "dialog:")
                               .arg(FileText),
                           0, 100);
    for (const Setting &s : settingsTable()) {
        // Negative field widths left-align, padding the key to 25 and the variable to 22 columns;
        // longer ones are not cut.
        text += QStringLiteral("  %1 %2 default: %3\n")
                    .arg(s.key, -25)
                    .arg(s.environment.isEmpty() ? QStringLiteral("-") : s.environment, -22)
                    .arg(s.defaultText);
        text += wrapped(s.text, 6, 100);
    }
    text += QStringLiteral("\nEnvironment:\n");
    for (const auto &[variable, keys] : variables())
        text += QStringLiteral("  %1 %2\n").arg(variable, -21).arg(keys.join(QStringLiteral(", ")));
    return text;
}

QString manualSections()
{
    QString text = QStringLiteral(".SH SETTINGS\n"
                                  "tarvika reads its settings at start from\n"
                                  ".I ~/.config/tarvika/tarvika.conf\n"
                                  "(in\n"
                                  ".B XDG_CONFIG_HOME\n"
                                  "when it is set), an INI file that the dialog Settings\\&... of the File menu "
                                  "writes; with no file, every setting is its default.\n"
                                  "An environment variable wins over the file.\n"
                                  "A value that is not valid is said on standard error and the default is used.\n");
    for (const Setting &s : settingsTable()) {
        text += QStringLiteral(".TP\n.B %1\n").arg(s.key);
        text += QStringLiteral(".RB \"Environment variable \" %1 \", default \" \"%2\" .\n")
                    .arg(s.environment.isEmpty() ? QStringLiteral("none") : s.environment, roffText(s.defaultText));
        text += roffText(s.text) + '\n';
    }
    text += QStringLiteral(".SH ENVIRONMENT\n");
    for (const auto &[variable, keys] : variables()) {
        text += QStringLiteral(".TP\n.B %1\n").arg(variable);
        // For MPD_HOST this reads "Wins over the settings daemon/host and daemon/password."
        text += QStringLiteral("Wins over the setting%1 %2.\n")
                    .arg(keys.size() > 1 ? QStringLiteral("s") : QString(), keys.join(QStringLiteral(" and ")));
        // The first key's text stands for the variable. findSetting cannot miss here, since the
        // keys come from the same table.
        text += roffText(findSetting(keys.first())->text) + '\n';
    }
    return text;
}

QString markdownTable()
{
    QString text = QStringLiteral("| Key | Environment variable | Default | |\n|---|---|---|---|\n");
    for (const Setting &s : settingsTable())
        text += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                    .arg(code(s.key), s.environment.isEmpty() ? QString() : code(s.environment),
                         s.defaultText.contains(' ') || s.defaultText == u"none" ? s.defaultText : code(s.defaultText),
                         s.text);
    return text;
}

} // namespace settings
