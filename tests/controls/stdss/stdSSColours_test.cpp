#include "StdSSFixture.h"

#include <gtest/gtest.h>

using ui::Integer;

TEST(stdSSColours, TextColoursRepaintOnlyRowsShowingThatStyle)
{
    StdSSFixture f;
    f.add(6);
    f.pls.Play(5);
    f.pls.SelectIndex(3);

    f.pls.setTitleTextColor(0x0000FF);
    for (Integer i = 1; i <= 6; ++i) {
        const bool repainted = i != 3 && i != 5;
        EXPECT_EQ(f.titleColour(i) == 0x0000FF, repainted) << i;
        EXPECT_EQ(f.pls.lblŠtevilka(i).foreColor == 0x0000FF, repainted) << i;
    }
    f.add(1);
    EXPECT_EQ(f.titleColour(7), 0x0000FFu); // new rows copy the template

    f.pls.setSelectedTitleTextColor(0x00FF00);
    EXPECT_EQ(f.titleColour(3), 0x00FF00u);
    EXPECT_EQ(f.pls.lblŠtevilkaA().foreColor, 0x00FF00u);
    f.pls.setPlayedTimeTextColor(0x123456);
    EXPECT_EQ(f.pls.lblČas(5).foreColor, 0x123456u);
    EXPECT_EQ(f.pls.lblSpot(5).foreColor, f.pls.PlayedTitleTextColor()); // "..." labels are never repainted
}

TEST(stdSSColours, SelectedAndPlayingRowKeepsThePlayingText)
{
    StdSSFixture f;
    f.add(5);
    f.pls.Play(5);
    f.pls.SelectIndex(5);
    const ui::Colour before = f.titleColour(5);
    f.pls.setSelectedTitleTextColor(0x00FF00);
    EXPECT_EQ(f.titleColour(5), before);

    StdSSFixture idle;
    idle.add(2);
    idle.pls.setPlayedTimeTextColor(0x00FF00);
    EXPECT_EQ(idle.pls.lblČasB().foreColor, 0x00FF00u);
    EXPECT_NE(idle.pls.lblČas(1).foreColor, 0x00FF00u);
}

TEST(stdSSColours, TimeCellsFollowTheirLook)
{
    StdSSFixture f;
    f.add(3);
    f.pls.SelectIndex(2);
    f.pls.setBackgroundTimeColor(0x111111);
    EXPECT_EQ(f.pls.shpČas(1).fillColor, 0x111111u);
    EXPECT_EQ(f.pls.shpČas(2).fillColor, f.pls.SelectedTimeBackColor());
    f.add(1);
    EXPECT_EQ(f.pls.shpČas(4).fillColor, 0x111111u);
    f.pls.SelectIndex(1);
    EXPECT_EQ(f.pls.shpČas(2).fillColor, 0x111111u);

    f.pls.setSelectedTitleBackColor(0x222222);
    EXPECT_EQ(f.pls.shpOzadje(3).fillColor, 0x222222u);
    EXPECT_EQ(f.pls.Črta(3).color, 0x222222u);
    f.pls.setSelectedTimeBackColor(0x333333);
    EXPECT_EQ(f.pls.shpČas(1).fillColor, 0x333333u);
    EXPECT_EQ(f.pls.ČrtaČas(2).color, 0x333333u);
}

TEST(stdSSColours, SettingsStoreOnlyWhatDiffersFromTheDefaults)
{
    StdSSFixture f;
    EXPECT_EQ(f.pls.PlayedBorderColor(), 33023u); // the design colour, before any settings

    ui::PropertyBag empty;
    f.pls.ReadProperties(empty);
    EXPECT_EQ(f.pls.PlayedBorderColor(), 16576u);
    EXPECT_EQ(f.pls.BackgroundColor(), 16709097u);
    ui::PropertyBag written;
    f.pls.WriteProperties(written);
    EXPECT_TRUE(written.keys().isEmpty());

    ui::PropertyBag design;
    design.write("PlayedBorderColor", 33023);
    f.pls.ReadProperties(design);
    EXPECT_EQ(f.pls.PlayedBorderColor(), 33023u);
    f.pls.setTimeTextColor(5);
    ui::PropertyBag again;
    f.pls.WriteProperties(again);
    EXPECT_EQ(again.keys(), QStringList({"TimeTextColor", "PlayedBorderColor"}));
    EXPECT_EQ(again.read("TimeTextColor").toLongLong(), 5);
}
