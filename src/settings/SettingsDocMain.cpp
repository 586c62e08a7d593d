// Writes the table of settings into the documents at build time: the manual page from its source,
// or the README's table on standard output.
#include "settings/SettingsDoc.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // markdown takes no further argument. Anything else must be exactly manual SOURCE OUTPUT, or
    // the usage goes out with exit 2; file problems exit 1.
    if (mode == u"markdown" && argc == 2) {
        QTextStream(stdout) << settings::markdownTable();
        return 0;
    }
    if (mode != u"manual" || argc != 4) {
        std::fprintf(stderr, "usage: %s manual SOURCE OUTPUT | markdown\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[2]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(source.errorString()));
        return 1;
    }
    QString text = QString::fromUtf8(source.readAll());
    // The marker is matched with its newline, so the whole line is replaced, and a marker on a
    // last line without a newline is not found.
    const QString marker = QString::fromUtf8(settings::ManualMarker) + '\n';
    if (!text.contains(marker)) {
        std::fprintf(stderr, "%s: no line %s\n", argv[2], settings::ManualMarker);
        return 1;
    }
    // Every occurrence of the marker line is replaced.
    text.replace(marker, settings::manualSections());
    QFile output(QString::fromLocal8Bit(argv[3]));
    // Truncate, so that a shorter result leaves nothing of an earlier output behind.
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) || output.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "%s: %s\n", argv[3], qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
