#include "RecordingMciPlatform.h"
#include "ScriptedDialogs.h"
#include "app/frmMain.h"
#include "player/RecordingPlayer.h"

#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

// The window shows the icon the desktop menu shows: the installed data/tarvika.svg, drawn (SVG support present).
TEST(WindowIcon, IsTheInstalledIconDrawn)
{
    player::RecordingPlayer player;
    ScriptedDialogs dialogs;
    RecordingMciPlatform media;
    app::frmMain form{player, media, dialogs};

    const QIcon installed(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../data/tarvika.svg"));
    for (const int size : {16, 48, 256}) {
        const QImage shown = form.windowIcon().pixmap(size).toImage();
        ASSERT_FALSE(shown.isNull()) << size;
        EXPECT_EQ(shown, installed.pixmap(size).toImage()) << size;
    }
}
