/*
 * Checks how a skin picture dresses the control: after dress and GUI the track and thumb hold
 * images tiled from the top, the thumb caps and arrows take their own pieces, and a held arrow
 * shows its pressed picture until the pointer leaves it or the button is released. A tile height
 * of zero or below, or no skin at all, leaves those parts without an image, and the control still
 * lays out and scrolls.
 */
#include "StdSSFixture.h"
#include "StdSSSkinPicture.h"

#include <gtest/gtest.h>

using ui::Integer;
using Skin = StdSSSkinPicture;

namespace {

constexpr Integer Left = 1;

// Reads the colour of one pixel of a part's painted image, not of its on-screen geometry.
QColor at(const ui::PictureBox &b, int x, int y) { return b.image.pixelColor(x, y); }

// Every pixel row of a part's image, against the tile row it should come from.
void expectTiled(const ui::PictureBox &part, int tile, QColor (*row)(int))
{
    // An ASSERT here ends only this helper; the calling test goes on with its next case.
    ASSERT_FALSE(part.image.isNull());
    // Row y must match tile row y % tile, so the image begins with a whole tile at y 0 and repeats
    // without an offset.
    for (int y = 0; y < part.image.height(); ++y)
        ASSERT_EQ(at(part, 3, y), row(y % tile)) << "y " << y;
}

} // namespace

TEST(stdSSSkin, TracksAreTiledOneTilePastTheCanvas)
{
    struct Case {
        int tile, tiles;
    };
    // The image holds one tile more than fit whole in the 1700-pixel track: 1700 / 16 = 106, plus
    // 1, gives 107 tiles; 1700 / 17 = 100 exactly, and still one more gives 101.
    for (const Case &c : {Case{16, 107}, Case{17, 101}}) {
        Skin skin(c.tile);
        StdSSFixture f;
        skin.dress(f.pls, c.tile);
        // The skin is only painted by GUI; dress alone leaves the parts as they were.
        f.pls.GUI();
        const ui::PictureBox &track = f.pls.PicPoljeDrsnika();
        EXPECT_EQ(track.geometry.height, 1700);
        EXPECT_EQ(track.geometry.width, 16);
        EXPECT_EQ(track.image.height(), c.tiles * c.tile) << c.tile;
        expectTiled(track, c.tile, &Skin::trackRow);
    }
}

TEST(stdSSSkin, ThumbBodiesCapsAndArrowsTakeTheirPieces)
{
    Skin skin;
    StdSSFixture f;
    f.add(40);
    skin.dress(f.pls);
    f.pls.GUI();

    EXPECT_EQ(f.pls.PicDrsnik().geometry.height, 1700);
    EXPECT_EQ(f.pls.PicDrsnikD().geometry.height, 1700);
    expectTiled(f.pls.PicDrsnik(), Skin::ThumbTile, &Skin::thumbRow);
    expectTiled(f.pls.PicDrsnikD(), Skin::ThumbTile, &Skin::pressedThumbRow);
    EXPECT_FALSE(f.pls.PicDrsnikD().visible);
    // The pressed thumb shares the thumb's height and starts hidden at the top, shown only while a
    // press lasts.
    EXPECT_EQ(f.pls.PicDrsnikD().geometry.top, 0);

    struct Cap {
        const ui::PictureBox &box;
        QColor colour;
        ui::Rect geometry;
    };
    // Bottom caps sit on the thumb's last 5 pixels: 1700 - 5 = 1695.
    for (const Cap &c : {Cap{f.pls.PicDrsnikGor(), Skin::topCap, {0, 0, 16, 4}},
                         Cap{f.pls.PicDrsnikDGor(), Skin::pressedTopCap, {0, 0, 16, 4}},
                         Cap{f.pls.PicDrsnikDol(), Skin::bottomCap, {0, 1695, 16, 5}},
                         Cap{f.pls.PicDrsnikDDol(), Skin::pressedBottomCap, {0, 1695, 16, 5}}}) {
        EXPECT_TRUE(c.box.visible);
        EXPECT_EQ(c.box.geometry, c.geometry);
        EXPECT_EQ(at(c.box, 15, c.geometry.height - 1), c.colour);
    }
    EXPECT_EQ(at(f.pls.PicGor(), 0, 0), Skin::up);
    EXPECT_EQ(at(f.pls.PicDol(), 15, 15), Skin::down);

    // Sizing the thumb moves both bottom caps onto its bottom edge; the top caps stay.
    f.pls.SetScroller(16, true, true, true, 16, 16, 16, 16, 10);
    EXPECT_EQ(f.pls.PicDrsnik().geometry.height, 52);
    EXPECT_EQ(f.pls.PicDrsnikDol().geometry.top, 47);
    EXPECT_EQ(f.pls.PicDrsnikDDol().geometry.top, 47);
    EXPECT_EQ(f.pls.PicDrsnikGor().geometry.top, 0);
    EXPECT_EQ(f.pls.PicDrsnik().image.height(), 1704); // the painted image is kept, not repainted
}

TEST(stdSSSkin, ArrowsLookPressedWhileHeld)
{
    Skin skin;
    StdSSFixture f;
    f.add(40);
    skin.dress(f.pls);
    f.pls.GUI();
    f.pls.SetScroller(16, true, true, true, 16, 16, 16, 16, 10);

    f.pls.PicGor_MouseDown(Left, 0, 5, 5);
    EXPECT_EQ(at(f.pls.PicGor(), 8, 8), Skin::pressedUp);
    f.pls.PicGor_MouseMove(Left, 0, 40, 5); // off the arrow
    EXPECT_EQ(at(f.pls.PicGor(), 8, 8), Skin::up);
    f.pls.PicGor_MouseMove(Left, 0, 5, 5);
    EXPECT_EQ(at(f.pls.PicGor(), 8, 8), Skin::pressedUp);
    f.pls.PicGor_MouseUp(Left, 0, 5, 5);
    EXPECT_EQ(at(f.pls.PicGor(), 8, 8), Skin::up);

    f.pls.PicDol_MouseDown(Left, 0, 5, 5);
    EXPECT_EQ(at(f.pls.PicDol(), 8, 8), Skin::pressedDown);
    EXPECT_EQ(at(f.pls.PicGor(), 8, 8), Skin::up);
    f.pls.PicDol_MouseUp(Left, 0, 5, 5);
    EXPECT_EQ(at(f.pls.PicDol(), 8, 8), Skin::down);
}

TEST(stdSSSkin, ATileWithoutHeightOrNoPictureLeavesThePlainColours)
{
    // Both a zero and a negative tile height must stop the tiling rather than loop without end.
    for (Integer tile : {Integer(0), Integer(-3)}) {
        Skin skin;
        StdSSFixture f;
        skin.dress(f.pls);
        f.pls.GUI_SSOzadjeVišina = tile;
        f.pls.GUI_SSDrsnikOzadjeVišina = tile;
        f.pls.GUI(); // returns: no endless tiling
        EXPECT_TRUE(f.pls.PicPoljeDrsnika().image.isNull());
        EXPECT_TRUE(f.pls.PicDrsnik().image.isNull());
        EXPECT_EQ(at(f.pls.PicGor(), 0, 0), Skin::up); // the other pieces are painted
    }

    // Without dress the track keeps the geometry SetScroller gave it, GUI paints nothing, and the
    // arrow keeps a plain back colour.
    StdSSFixture bare;
    bare.add(40);
    bare.pls.SetScroller(16, true, true, true, 16, 16, 16, 16, 10);
    const ui::PictureBox trackBefore = bare.pls.PicPoljeDrsnika();
    bare.pls.GUI();
    EXPECT_EQ(bare.pls.PicPoljeDrsnika().geometry, trackBefore.geometry);
    EXPECT_TRUE(bare.pls.PicPoljeDrsnika().image.isNull());
    EXPECT_EQ(bare.pls.PicDrsnik().geometry.height, 52);
    bare.pls.PicDol_MouseDown(Left, 0, 5, 5); // still scrolls
    bare.pls.tmrScroll_Timer();
    bare.pls.PicDol_MouseUp(Left, 0, 5, 5);
    EXPECT_TRUE(bare.pls.PicDol().image.isNull());
    EXPECT_EQ(bare.pls.PicDol().backColor, ui::rgb(255, 0, 255));
    EXPECT_LT(bare.pls.PicOzadje().geometry.top, 0);
}
