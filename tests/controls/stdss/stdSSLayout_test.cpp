#include "StdSSFixture.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using ui::Integer;

namespace {

void resize(StdSSFixture &f, float w, float h) { f.pls.setExtent(w * 15, h * 15); }

} // namespace

TEST(stdSSLayout, EmptyListHasAHiddenCanvasAndNoBar)
{
    StdSSFixture f(200, 100);
    EXPECT_FALSE(f.pls.PicOzadje().visible);
    EXPECT_EQ(f.pls.PicOzadje().geometry.height, 0);
    EXPECT_FALSE(f.pls.picScroll().visible);
    resize(f, 150, 50);
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, 0);
    EXPECT_EQ(f.pls.PicOzadje().geometry.width, 150);
    f.pls.AlwaysShowScroller(true);
    EXPECT_TRUE(f.pls.picScroll().visible);
    EXPECT_EQ(f.pls.PicOzadje().geometry.width, 150 - 16);
}

TEST(stdSSLayout, TheBarAppearsOnlyWhenTheRowsDoNotFit)
{
    StdSSFixture f(200, 161);
    f.add(10); // 161 high: exactly the view
    EXPECT_FALSE(f.pls.picScroll().visible);
    EXPECT_EQ(f.pls.PicOzadje().geometry.width, 200);
    EXPECT_EQ(f.pls.lblČas(10).geometry.left, 171);

    f.add(1);
    const ui::PictureBox bar = f.pls.picScroll();
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(bar.geometry, (ui::Rect{184, 0, 16, 161}));
    EXPECT_EQ(f.pls.PicOzadje().geometry.width, 184);
    for (Integer i : {Integer(1), Integer(11)}) { // every row follows the narrower canvas
        EXPECT_EQ(f.pls.lblČas(i).geometry.left, 155) << i;
        EXPECT_EQ(f.pls.shpOzadje(i).geometry.width, 184) << i;
        EXPECT_EQ(f.pls.lblIzbor(i).geometry.width, 184) << i;
        EXPECT_EQ(f.pls.ČrtaČas(i).x2, 183) << i;
    }

    f.pls.SelectIndex(11);
    f.pls.Remove(11);
    EXPECT_FALSE(f.pls.picScroll().visible);
    EXPECT_EQ(f.pls.lblČas(1).geometry.left, 171);
}

TEST(stdSSLayout, ATallerControlKeepsTheLastRowOnTheBottomEdge)
{
    StdSSFixture f(200, 100);
    f.add(20); // 321 high
    f.pls.SelectIndex(20);
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, 100 - 321);
    resize(f, 200, 150);
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, 150 - 321);
    resize(f, 200, 400);
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, 0);
    EXPECT_FALSE(f.pls.picScroll().visible);
}

TEST(stdSSLayout, NarrowingCutsTitlesAndWideningRestoresThem)
{
    StdSSFixture f(199, 200);
    f.pls.AddItem("a", {}, QString(25, 'x'), "1:00", 60); // 150 pixels between 20 and 170: exactly fits
    f.pls.AddItem("b", {}, QString(10, 'x'), "1:00", 60);
    EXPECT_EQ(f.pls.lblČas(1).geometry.left - f.pls.lblIme(1).geometry.left, f.pls.lblIme(1).geometry.width);
    EXPECT_FALSE(f.pls.lblSpot(1).visible);
    resize(f, 198, 200); // one pixel short
    EXPECT_TRUE(f.pls.lblSpot(1).visible);
    resize(f, 150, 200);
    EXPECT_TRUE(f.pls.lblSpot(1).visible);
    EXPECT_EQ(f.pls.lblSpot(1).geometry.left, 121 - 18);
    EXPECT_FALSE(f.pls.lblSpot(2).visible);
    EXPECT_EQ(f.pls.shpČas(1).geometry.left, 120);
    EXPECT_EQ(f.pls.shpČas(1).geometry.width, 31); // the cell's width stays from its creation
    resize(f, 200, 200);
    EXPECT_FALSE(f.pls.lblSpot(1).visible);
    EXPECT_EQ(f.pls.lblČas(2).geometry.left, 171);
}

// Rows are re-laid only where something changed, unless the width changes. The result must be
// the same as laying every row out again.
TEST(stdSSLayout, IncrementalLayoutMatchesAFullLayout)
{
    StdSSFixture f(220, 120);
    QRandomGenerator rng(7);
    for (int step = 0; step < 400; ++step) {
        const int n = f.pls.ListCount;
        const Integer any = Integer(n > 0 ? rng.bounded(n) + 1 : 0);
        switch (rng.bounded(9)) {
        case 0: case 1: case 2:
            f.pls.AddItem("f", {}, QString(int(rng.bounded(40)), 'w'), "1:00", 1);
            break;
        case 3: if (n) f.pls.SelectIndex(any); break;
        case 4: if (n) f.pls.Play(any); break;
        case 5: if (n) { f.pls.Selected = any; f.pls.Remove(any); } break;
        case 6: if (n) f.pls.RefreshTitle(QString(int(rng.bounded(40)), 'z'), any); break;
        case 7: if (n) { f.pls.NačinMultiSelect = Integer(rng.bounded(3)); f.pls.MS(any); } break;
        case 8: if (n && rng.bounded(10) == 0) f.pls.MultiIzbris(); break;
        }
    }
    ASSERT_GT(f.pls.ListCount, 10);
    std::vector<std::tuple<ui::Rect, bool, float, float>> before;
    auto snapshot = [&] {
        std::vector<std::tuple<ui::Rect, bool, float, float>> rows;
        for (Integer i = 1; i <= f.pls.ListCount; ++i)
            rows.emplace_back(f.pls.lblSpot(i).geometry, f.pls.lblSpot(i).visible, f.pls.shpČas(i).geometry.left,
                              f.pls.Črta(i).x2);
        return rows;
    };
    // Only touched rows are aligned on a content change; make one happen, then compare with a
    // layout of every row at a changed and restored width.
    f.pls.AddItem("g", {}, "last", "1:00", 1);
    before = snapshot();
    resize(f, 300, 120);
    resize(f, 220, 120);
    EXPECT_EQ(snapshot(), before);
}

TEST(stdSSLayout, ResizingKeepsTheScrollPositionUntilSpaceOpensBelow)
{
    StdSSFixture f(200, 100);
    f.add(20); // 321 high
    f.pls.SelectIndex(13);
    ASSERT_EQ(f.pls.PicOzadje().geometry.top, 100 - 208 - 1);
    struct Step {
        float w, h, top;
        bool bar;
    };
    for (const Step &s : {Step{150, 100, -109, true}, // narrower: same place
                          Step{200, 200, -109, true}, // taller, the last row still below the edge
                          Step{200, 250, 250 - 321, true},
                          Step{200, 321, 0, false}}) { // exactly as tall as the content
        resize(f, s.w, s.h);
        EXPECT_EQ(f.pls.PicOzadje().geometry.top, s.top) << s.w << "x" << s.h;
        EXPECT_EQ(f.pls.picScroll().visible, s.bar) << s.w << "x" << s.h;
        EXPECT_EQ(f.pls.PicOzadje().geometry.width, s.bar ? s.w - 16 : s.w);
    }
}

// The joining lines follow the time cell only when the content changes size; the time cell
// keeps the width it was created with.
TEST(stdSSLayout, JoiningLinesFollowOnlyAContentResize)
{
    StdSSFixture f(200, 100);
    f.add(3);
    EXPECT_EQ(std::tuple(f.pls.Črta(3).x2, f.pls.ČrtaČas(3).x1, f.pls.ČrtaČas(3).x2), std::tuple(170, 170, 199));

    f.pls.ŠirinaČasa = 40;
    f.pls.Poravnaj();
    EXPECT_EQ(f.pls.lblČas(2).geometry.left, 161);
    EXPECT_EQ(f.pls.shpČas(2).geometry.left, 160);
    resize(f, 200, 150); // the height alone: the content keeps its width
    EXPECT_EQ(std::tuple(f.pls.Črta(2).x2, f.pls.ČrtaČas(2).x1, f.pls.ČrtaČas(2).x2), std::tuple(170, 170, 199));

    resize(f, 180, 150);
    EXPECT_EQ(f.pls.lblČas(2).geometry.left, 141);
    EXPECT_EQ(std::tuple(f.pls.Črta(2).x2, f.pls.ČrtaČas(2).x1, f.pls.ČrtaČas(2).x2), std::tuple(140, 140, 179));
    EXPECT_EQ(f.pls.shpČas(2).geometry.width, 31);
    f.add(1); // a new row is laid out like the others
    EXPECT_EQ(std::tuple(f.pls.lblČas(4).geometry.left, f.pls.ČrtaČas(4).x1, f.pls.ČrtaČas(4).x2),
              std::tuple(141, 140, 179));
}

// Row loops must reach the last of 32767 rows without the row counter wrapping.
TEST(stdSSLayout, AFullListIsLaidOutRecolouredAndSelectedToItsLastRow)
{
    StdSSFixture f(200, 100);
    for (int i = 1; i <= 32767; ++i)
        f.pls.AddItem("f", {}, "T", "0:01", 1);
    resize(f, 150, 100);
    EXPECT_EQ(f.pls.lblČas(32767).geometry.left, 134 - 29);
    f.pls.setTitleTextColor(0x123456);
    EXPECT_EQ(f.titleColour(32767), 0x123456u);
    f.pls.SelectIndex(32767);
    f.pls.NačinMultiSelect = 1;
    f.pls.MS(32766);
    EXPECT_TRUE(f.marked(32766));
    f.pls.NoMS();
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, 100 - 32767 * 16 - 1);
}
