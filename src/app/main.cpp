#include "controls/stdss/StdSSWidget.h"

#include <QApplication>

// Until the main window exists: the playlist control with a few rows.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StdSSWidget list;
    list.setWindowTitle(QStringLiteral("tarvika"));
    list.resize(289, 305);
    stdSS &pls = list.control();
    pls.setPlayedBorderColor(33023);
    const char *titles[] = {"Opening jingle", "Morning news", "A very long title of a song that does not fit the row",
                            "Weather", "Traffic", "Closing theme"};
    for (const char *t : titles)
        pls.AddItem(QStringLiteral("/media/%1.ogg").arg(t), {}, QString::fromUtf8(t), QStringLiteral("3:25"), 205);
    pls.NePredvajaj = true;
    pls.Play(2);
    pls.NePredvajaj = false;
    pls.SelectIndex(4);
    list.show();
    if (argc > 2 && QString::fromUtf8(argv[1]) == QStringLiteral("--screenshot"))
        return list.grab().save(QString::fromUtf8(argv[2])) ? 0 : 1;
    return app.exec();
}
