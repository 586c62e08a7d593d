#include "controls/stdss/StdSSWidget.h"

#include "UiPrinters.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QColor colourOf(ui::Colour c) { return ui::toQColor(c); }

} // namespace

TEST(StdSSWidget, PaintsTheSelectedAndPlayingRowsInTheirColours)
{
    StdSSWidget w;
    w.resize(300, 200);
    stdSS &pls = w.control();
    for (int i = 1; i <= 500; ++i)
        pls.AddItem(QString("/m/%1.ogg").arg(i), {}, QString("Song %1").arg(i), "3:00", 180);
    pls.NePredvajaj = true;
    pls.Play(498);
    pls.NePredvajaj = false;
    pls.SelectIndex(499);

    const QImage img = w.grab().toImage();
    if (!qEnvironmentVariableIsEmpty("TARVIKA_SCREENSHOTS"))
        img.save(qEnvironmentVariable("TARVIKA_SCREENSHOTS") + "/stdss.png");

    const float p = pls.rowPitch(), top = pls.PicOzadje().geometry.top;
    const int selectedY = int(top + p * 498 + p / 2);
    ASSERT_GE(selectedY, 0);
    ASSERT_LT(selectedY, 200);
    // The selected row's background, left of any text.
    EXPECT_EQ(img.pixelColor(0, selectedY), colourOf(pls.SelectedBorderColor()));
    EXPECT_EQ(img.pixelColor(1, selectedY), colourOf(pls.SelectedTitleBackColor()));
    // The frame of the playing row along its top edge.
    EXPECT_EQ(img.pixelColor(60, int(top + p * 497)), colourOf(pls.PlayedBorderColor()));
    // The scroll bar occupies the right edge; the canvas the rest.
    EXPECT_TRUE(pls.picScroll().visible);
    EXPECT_EQ(pls.PicOzadje().geometry.width, 300 - 16);
}
