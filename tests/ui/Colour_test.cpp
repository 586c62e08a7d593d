#include "ui/Colour.h"

#include <QPalette>
#include <gtest/gtest.h>

using namespace ui;

TEST(Colour, PlainValuesAreBgrAndSystemValuesFollowThePalette)
{
    // Red sits in the low byte: 255 + 128 × 256 = 33023; 16711680 sets only the high byte, which
    // gives blue.
    EXPECT_EQ(rgb(255, 128, 0), 33023u);
    EXPECT_EQ(toQColor(33023), QColor(255, 128, 0));
    EXPECT_EQ(toQColor(16711680), QColor(0, 0, 255));

    QPalette palette;
    palette.setColor(QPalette::ButtonText, QColor(1, 2, 3));
    palette.setColor(QPalette::Button, QColor(4, 5, 6));
    // System values are read from the palette passed in.
    EXPECT_EQ(toQColor(SystemButtonText, palette), QColor(1, 2, 3));
    EXPECT_EQ(toQColor(SystemButtonFace, palette), QColor(4, 5, 6));
    EXPECT_EQ(fromQColor(QColor(70, 109, 167)), 10972486u);
}
