#include "StdSSFixture.h"

#include <gtest/gtest.h>

using ui::Integer;
using Mode = stdSS::ScrollMode;

namespace {

constexpr Integer Left = 1, Right = 2;

// A 200 x 200 control with both 16-pixel arrows: the track is 168 high. With 40 rows the
// content is 641 high, a scaled thumb 52 high (200 * 168 / 641), the thumb's travel T - H 116
// and the tick's step 5 (116 / (441 / 40) / 2 = 5.26).
struct Bar : StdSSFixture {
    explicit Bar(int rows = 40, bool scale = true, Integer minimum = 10, float height = 200)
        : StdSSFixture(200, height)
    {
        add(rows);
        pls.SetScroller(16, true, true, scale, 16, 16, 16, 16, minimum);
    }
    float Y() const { return pls.PicDrsnik().geometry.top; }
    float H() const { return pls.PicDrsnik().geometry.height; }
    float T() const { return pls.PicPoljeDrsnika().geometry.height; }
    float Tc() const { return pls.PicOzadje().geometry.top; }
    float hidden() const { return pls.viewHeight() - pls.PicOzadje().geometry.height; } // V - C
    // Drags the thumb, grabbed at its top, so that its top lands on y.
    void dragTo(float y)
    {
        pls.PicDrsnik_MouseDown(Left, 0, 0, 0);
        pls.PicDrsnik_MouseMove(Left, 0, 0, y - Y());
        pls.PicDrsnik_MouseUp(Left, 0, 0, 0);
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            pls.tmrScroll_Timer();
    }
};

} // namespace

TEST(stdSSScrollbar, SetScrollerLaysOutArrowsTrackAndThumb)
{
    struct Case {
        bool up, down;
        ui::Rect track;
    };
    for (const Case &c : {Case{true, true, {0, 16, 20, 168}}, Case{true, false, {0, 16, 20, 184}},
                          Case{false, true, {0, 0, 20, 184}}, Case{false, false, {0, 0, 20, 200}}}) {
        StdSSFixture f;
        f.add(40);
        f.pls.SetScroller(20, c.up, c.down, true, 20, 16, 20, 16, 10);
        EXPECT_EQ(f.pls.picScroll().geometry, (ui::Rect{180, 0, 20, 200}));
        EXPECT_EQ(f.pls.PicGor().visible, c.up);
        EXPECT_EQ(f.pls.PicDol().visible, c.down);
        EXPECT_EQ(f.pls.PicPoljeDrsnika().geometry, c.track) << c.up << c.down;
        EXPECT_EQ(f.pls.PicDrsnik().geometry.width, 20);
        EXPECT_EQ(f.pls.PicDrsnikD().geometry.width, 20);
        if (c.down) {
            EXPECT_EQ(f.pls.PicDol().geometry, (ui::Rect{0, 184, 20, 16}));
        }
        // The content keeps its width until the bar is laid out again by the frame.
        EXPECT_EQ(f.pls.PicOzadje().geometry.width, 184);
        f.pls.AlwaysShowScroller(false);
        EXPECT_EQ(f.pls.PicOzadje().geometry.width, 180);
    }

    StdSSFixture tiny(200, 20); // shorter than its arrows: no track rather than a negative one
    tiny.add(5);
    tiny.pls.SetScroller(16, true, true, true, 16, 16, 16, 16, 10);
    EXPECT_EQ(tiny.pls.PicPoljeDrsnika().geometry.height, 0);
    EXPECT_FALSE(tiny.pls.PicDrsnik().visible);
}

TEST(stdSSScrollbar, ThumbSizeFollowsTheVisibleShareWithinItsLimits)
{
    struct Case {
        int rows;
        bool scale;
        Integer minimum;
        bool shown;
        float height;
    };
    for (const Case &c : {
             Case{40, true, 10, true, 52},    // 200 * 168 / 641 = 52.4
             Case{1000, true, 10, true, 10},  // 2.1: never shorter than the minimum
             Case{5, true, 10, false, 0},     // the content fits
             Case{40, false, 30, true, 30},   // unscaled: the fixed height
             Case{12, false, 30, false, 30},  // fits: hidden, the height is still set
         }) {
        Bar b(c.rows, c.scale, c.minimum);
        b.pls.AlwaysShowScroller(true);
        EXPECT_EQ(b.pls.PicDrsnik().visible, c.shown) << c.rows;
        if (c.shown || !c.scale) {
            EXPECT_EQ(b.H(), c.height) << c.rows;
        }
    }

    // Without SetScroller the thumb is 0 high from the first row on, and the track still pages.
    StdSSFixture bare(200, 200);
    bare.add(40);
    EXPECT_TRUE(bare.pls.PicDrsnik().visible);
    EXPECT_EQ(bare.pls.PicDrsnik().geometry.height, 0);
    bare.pls.PicPoljeDrsnika_MouseDown(Left, 0, 0, 100);
    bare.pls.tmrScroll_Timer();
    EXPECT_LT(bare.pls.PicOzadje().geometry.top, 0);
}

TEST(stdSSScrollbar, ThumbFollowsTheContent)
{
    Bar b;
    b.pls.SelectIndex(40);
    EXPECT_EQ(b.Tc(), -441);
    EXPECT_EQ(b.Y(), 116); // at the bottom of the track
    b.pls.SelectIndex(1);
    EXPECT_EQ(b.Y(), 0);
}

TEST(stdSSScrollbar, ArrowsRepeatOnTicksAndLandExactlyOnTheEnds)
{
    Bar b;
    b.dragTo(113); // 3 pixels above the bottom, with a step of 5
    EXPECT_EQ(b.Y(), 113);
    b.pls.PicDol_MouseDown(Left, 0, 5, 5);
    EXPECT_TRUE(b.pls.tmrScroll().Enabled);
    EXPECT_EQ(b.pls.tmrScroll().Mode, Mode::DOL);
    EXPECT_EQ(b.pls.tmrScroll().Interval, 50);
    EXPECT_EQ(b.Y(), 113); // the first move comes with the first tick
    b.ticks(1);
    EXPECT_EQ(b.Y(), 116);
    EXPECT_EQ(b.Tc(), b.hidden()); // exactly the last position
    b.ticks(3);
    EXPECT_EQ(b.Y(), 116);
    EXPECT_EQ(b.Tc(), -441);
    b.pls.PicDol_MouseUp(Left, 0, 5, 5);
    EXPECT_FALSE(b.pls.tmrScroll().Enabled);

    b.dragTo(12);
    b.pls.PicGor_MouseDown(Left, 0, 5, 5);
    b.ticks(1);
    EXPECT_EQ(b.Y(), 7);
    b.ticks(1);
    EXPECT_EQ(b.Y(), 2);
    EXPECT_NE(b.Tc(), 0);
    b.ticks(1);
    EXPECT_EQ(b.Y(), 0);
    EXPECT_EQ(b.Tc(), 0);
    b.pls.PicGor_MouseUp(Left, 0, 5, 5);
    EXPECT_EQ(b.pls.tmrScroll().Mode, Mode::GOR); // the mode stays after the release
}

TEST(stdSSScrollbar, LeavingAHeldArrowPausesTheRepeat)
{
    Bar b;
    int changes = 0;
    b.pls.setScrollTimerHandler([&] { ++changes; });
    b.pls.PicDol_MouseDown(Right, 0, 5, 5); // other buttons do nothing
    EXPECT_FALSE(b.pls.tmrScroll().Enabled);
    b.pls.PicDol_MouseDown(Left, 0, 5, 5);
    struct Move {
        float x, y;
        bool enabled;
    };
    for (const Move &m : {Move{8, 8, true}, Move{17, 8, false}, Move{16, 16, true}, Move{8, -1, false},
                          Move{0, 0, true}}) {
        b.pls.PicDol_MouseMove(Left, 0, m.x, m.y);
        EXPECT_EQ(b.pls.tmrScroll().Enabled, m.enabled) << m.x << "," << m.y;
        EXPECT_EQ(b.pls.tmrScroll().Mode, Mode::DOL);
    }
    b.pls.PicDol_MouseMove(Left | Right, 0, 30, 30); // not the left button alone: ignored
    EXPECT_TRUE(b.pls.tmrScroll().Enabled);
    b.pls.PicDol_MouseMove(Left, 0, 30, 30);
    b.pls.PicDol_MouseUp(Left, 0, 30, 30); // released outside: everything stops
    EXPECT_FALSE(b.pls.tmrScroll().Enabled);
    EXPECT_EQ(changes, 6);
    const float y = b.Y();
    b.pls.PicDol_MouseMove(0, 0, 5, 5); // a move without buttons
    EXPECT_FALSE(b.pls.tmrScroll().Enabled);
    EXPECT_EQ(b.Y(), y);
}

TEST(stdSSScrollbar, PagingStopsWithTheThumbCentredOnThePressPoint)
{
    Bar b; // H = 52, H/2 = 26, step 5
    b.dragTo(116);
    b.pls.PicPoljeDrsnika_MouseDown(Left, 0, 5, 40);
    EXPECT_EQ(b.pls.tmrScroll().Mode, Mode::MGOR);
    EXPECT_TRUE(b.pls.PicDrsnikD().visible);
    b.ticks(20);
    EXPECT_EQ(b.Y(), 16); // 116 - 20 * 5
    b.ticks(1);
    EXPECT_EQ(b.Y(), 14); // the last move puts the centre on the press point
    EXPECT_TRUE(b.pls.tmrScroll().Enabled);
    b.ticks(1);
    EXPECT_FALSE(b.pls.tmrScroll().Enabled); // although the button is still held
    EXPECT_EQ(b.Y(), 14);
    EXPECT_EQ(b.Tc(), float(-441.0 * 14 / 116));
    b.pls.PicPoljeDrsnika_MouseUp(Right, 0, 5, 40); // any button releases the track
    EXPECT_EQ(b.pls.tmrScroll().Mode, Mode::None);
    EXPECT_EQ(b.pls.pressPoint(), 0);
    EXPECT_FALSE(b.pls.PicDrsnikD().visible);

    b.dragTo(0);
    b.pls.PicPoljeDrsnika_MouseDown(Left, 0, 5, 100);
    EXPECT_EQ(b.pls.tmrScroll().Mode, Mode::MDOL);
    b.ticks(14);
    EXPECT_EQ(b.Y(), 70);
    b.ticks(1);
    EXPECT_EQ(b.Y(), 74); // centre on 100
    b.ticks(1);
    EXPECT_FALSE(b.pls.tmrScroll().Enabled);
    b.pls.PicPoljeDrsnika_MouseUp(Left, 0, 5, 100);

    b.pls.PicPoljeDrsnika_MouseDown(Left, 0, 5, 74); // exactly at the thumb's top: below
    EXPECT_EQ(b.pls.tmrScroll().Mode, Mode::MDOL);
    b.pls.PicPoljeDrsnika_MouseUp(Left, 0, 5, 74);

    b.dragTo(116); // paging down at the bottom lands on the bottom exactly
    b.pls.PicPoljeDrsnika_MouseDown(Left, 0, 5, 30);
    b.pls.PicPoljeDrsnika_MouseUp(Left, 0, 5, 30);
    b.dragTo(113);
    b.pls.PicPoljeDrsnika_MouseDown(Left, 0, 5, 167);
    b.ticks(1);
    EXPECT_EQ(b.Y(), 116);
    EXPECT_EQ(b.Tc(), -441);
}

TEST(stdSSScrollbar, DraggingTheThumbClampsToTheEndsExactly)
{
    Bar b;
    b.pls.PicDrsnik_MouseDown(Left, 0, 3, 10);
    EXPECT_TRUE(b.pls.PicDrsnikD().visible);
    struct Move {
        float y, top, content;
    };
    for (const Move &m : {Move{68, 58, float(-441.0 * 58 / 116)}, Move{10 - 200, 0, 0}, Move{10 + 116, 116, -441},
                          Move{10 + 500, 116, -441}, Move{10 - 116, 0, 0}}) {
        b.pls.PicDrsnik_MouseMove(Left, 0, 3, m.y - b.Y()); // y arrives in the thumb's own pixels
        EXPECT_EQ(b.Y(), m.top) << m.y;
        EXPECT_EQ(b.Tc(), m.content) << m.y;
    }
    b.pls.PicDrsnik_MouseUp(Right, 0, 3, 10);
    EXPECT_FALSE(b.pls.PicDrsnikD().visible);

    // The grab offset is the press point rounded half to even.
    b.pls.PicDrsnik_MouseDown(Left, 0, 3, 2.5f);
    b.pls.PicDrsnik_MouseMove(Left, 0, 3, 2.5f);
    EXPECT_EQ(b.Y(), 0.5f);
}

TEST(stdSSScrollbar, TicksWithoutAStepMoveNothing)
{
    // A step rounding to 0 (travel 8 over 40 rows): nothing moves, the timer keeps running.
    Bar zero(40, false, 160);
    EXPECT_EQ(zero.T() - zero.H(), 8);
    zero.dragTo(4);
    const float content = zero.Tc();
    for (auto press : {&stdSS::PicDol_MouseDown, &stdSS::PicGor_MouseDown}) {
        (zero.pls.*press)(Left, 0, 5, 5);
        zero.ticks(5);
        EXPECT_EQ(zero.Y(), 4);
        EXPECT_EQ(zero.Tc(), content);
        EXPECT_TRUE(zero.pls.tmrScroll().Enabled);
    }

    // No rows, content exactly as tall as the view or shorter (bar kept visible), or a thumb
    // taller than its track: nothing moves.
    Bar empty(0);
    Bar exact(10, true, 10, 161);
    Bar shorter(5);
    Bar tall(40, true, 200);
    for (Bar *b : {&empty, &exact, &shorter, &tall}) {
        b->pls.AlwaysShowScroller(true);
        b->pls.PicPoljeDrsnika_MouseDown(Left, 0, 5, 150);
        b->ticks(3);
        b->pls.PicPoljeDrsnika_MouseUp(Left, 0, 5, 150);
        for (auto press : {&stdSS::PicDol_MouseDown, &stdSS::PicGor_MouseDown}) {
            (b->pls.*press)(Left, 0, 5, 5);
            b->ticks(3);
            EXPECT_EQ(b->Tc(), 0) << b->ListCount();
        }
    }
    // A thumb dragged while nothing is hidden leaves the list at its start.
    empty.dragTo(100);
    EXPECT_EQ(empty.Tc(), 0);
    empty.add(3);
    EXPECT_EQ(empty.Tc(), 0);
}
