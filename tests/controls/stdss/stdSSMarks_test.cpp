/*
 * Checks how the list control marks its rows: a single selection, the playing row, range and
 * toggle multi-selections, and skipped rows. Each state is shown through backgrounds, text
 * colours, bold numbers, the time cell's geometry and the joining lines between marked rows. The
 * tests drive the control through SelectIndex, Play, MS and NoMS on rows added by the fixture,
 * then read the resulting look and the event log. They also cover when Play and RePlay are raised
 * and when the canvas scrolls a row into view. The last test carries the skipped mark through
 * removal, clearing and a property round trip.
 */
#include "StdSSFixture.h"

#include <gtest/gtest.h>

using ui::Integer;

TEST(stdSSMarks, SelectingMovesBackgroundCellMarkAndBoldText)
{
    StdSSFixture f;
    f.add(6);
    // Selecting row 5 and then row 3 shows that the earlier row loses every trace of selection;
    // its time cell returns to the full {170, 64, 31, 17}, where 64 is the top of row 5 at 4 × 16.
    f.pls.SelectIndex(5);
    f.pls.SelectIndex(3);

    EXPECT_EQ(f.pls.Selected, 3);
    EXPECT_EQ(f.pls.prvaMultiSelect, 3);
    EXPECT_FALSE(f.pls.shpOzadje(5).visible);
    EXPECT_FALSE(f.marked(5));
    EXPECT_FALSE(f.bold(5));
    EXPECT_EQ(f.pls.shpČas(5).geometry, (ui::Rect{170, 64, 31, 17}));
    EXPECT_EQ(f.pls.shpČas(5).fillColor, f.pls.BackgroundTimeColor());

    EXPECT_TRUE(f.pls.shpOzadje(3).visible);
    EXPECT_TRUE(f.marked(3));
    EXPECT_TRUE(f.bold(3));
    EXPECT_EQ(f.titleColour(3), f.pls.SelectedTitleTextColor());
    EXPECT_EQ(f.pls.lblČas(3).foreColor, f.pls.SelectedTimeTextColor());
    // Row 3 starts at y 32, so the selected cell sits at 33 with height 16 and width 30.
    EXPECT_EQ(f.pls.shpČas(3).geometry, (ui::Rect{170, 33, 30, 16})); // one pixel lower, shorter, narrower
    EXPECT_EQ(f.pls.shpČas(3).fillColor, f.pls.SelectedTimeBackColor());
    // Row 3's number caption has three characters; at 7 pixels each when bold, the title starts at
    // 23 instead of the 20 of a plain row.
    EXPECT_EQ(f.pls.lblIme(3).geometry.left, 2 + 3 * 7); // the bold number is wider
    EXPECT_EQ(f.pls.lblSpot(3).backColor, f.pls.SelectedTitleBackColor());
    // Selecting raises no events, so the fixture's log stays empty.
    EXPECT_TRUE(f.log.isEmpty());
}

TEST(stdSSMarks, SelectingTheSelectedRowKeepsAMultiSelection)
{
    StdSSFixture f;
    f.add(5);
    f.pls.SelectIndex(2);
    f.pls.NačinMultiSelect = 1;
    f.pls.MS(4);
    // Selecting the row that is already the anchor leaves ZačetMS set and the marks on rows 3 and
    // 4 in place.
    f.pls.SelectIndex(2);
    EXPECT_TRUE(f.pls.ZačetMS);
    EXPECT_TRUE(f.marked(3) && f.marked(4));
    f.pls.SelectIndex(1); // another row ends it
    EXPECT_FALSE(f.pls.ZačetMS);
    EXPECT_FALSE(f.marked(2) || f.marked(3) || f.marked(4));
    // Ending the selection also hides the joining line that linked row 2 to the marked row below
    // it.
    EXPECT_FALSE(f.pls.Črta(2).visible);
}

TEST(stdSSMarks, PlayingStyleWinsOverSelectedStyle)
{
    StdSSFixture f;
    f.add(5);
    f.pls.Play(2);
    f.pls.SelectIndex(2); // selected and playing: selected background, playing text
    EXPECT_TRUE(f.pls.shpOzadje(2).visible);
    EXPECT_EQ(f.pls.shpČas(2).fillColor, f.pls.SelectedTimeBackColor());
    EXPECT_EQ(f.titleColour(2), f.pls.PlayedTitleTextColor());

    f.pls.Play(4); // row 2 falls back to the selected style
    EXPECT_EQ(f.titleColour(2), f.pls.SelectedTitleTextColor());
    EXPECT_TRUE(f.bold(2));
    EXPECT_EQ(f.titleColour(4), f.pls.PlayedTitleTextColor());
    EXPECT_EQ(f.pls.lblČas(4).foreColor, f.pls.PlayedTimeTextColor());
    EXPECT_EQ(f.pls.lblSpot(4).foreColor, f.pls.PlayedTitleTextColor());
    // The playing bar lies on row 4: top 3 × 16 = 48, the full width 200 and a 17-pixel height
    // that reaches the line shared with row 5.
    EXPECT_EQ(f.pls.shpČasB().geometry, (ui::Rect{0, 48, 200, 17}));
    EXPECT_TRUE(f.pls.shpČasB().visible);
    // Each Play raises one Play event naming the row's file, f2 and then f4.
    EXPECT_EQ(f.log, QStringList({"Play f2", "Play f4"}));

    f.pls.SelectIndex(3); // the playing row keeps its style when another row is selected
    // Once row 2 is neither selected nor playing, it drops to the plain colour and plain weight.
    EXPECT_EQ(f.titleColour(2), f.pls.TitleTextColor());
    EXPECT_FALSE(f.bold(2));
    EXPECT_EQ(f.titleColour(4), f.pls.PlayedTitleTextColor());
}

TEST(stdSSMarks, PlayRaisesExactlyOneOfPlayAndRePlayUnlessSilenced)
{
    StdSSFixture f;
    f.add(5);
    // Play(0) clears Playing without raising any event, so the log starts with row 4's entry.
    f.pls.Play(0);
    EXPECT_EQ(f.pls.Playing, 0);
    f.pls.Play(4);
    // Playing the row that already plays raises RePlay instead of Play.
    f.pls.Play(4);
    EXPECT_EQ(f.log, QStringList({"Play f4", "RePlay"}));
    f.log.clear();
    // NePredvajaj silences both events, while Playing still moves to row 3.
    f.pls.NePredvajaj = true;
    f.pls.Play(3);
    f.pls.Play(3); // re-applied, still silent
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_EQ(f.pls.Playing, 3);
    EXPECT_FALSE(f.marked(3)); // marks are not Play's business
}

TEST(stdSSMarks, PlayEventSeesTheFinishedState)
{
    StdSSFixture f(200, 100);
    f.add(20);
    int playingSeen = 0;
    float topSeen = 1;
    f.pls.events.Play = [&](const QString &) {
        playingSeen = f.pls.Playing;
        topSeen = f.pls.PicOzadje().geometry.top;
    };
    // The handler runs only after Playing is set and the canvas has scrolled: row 20 ends at 20 ×
    // 16 = 320, plus the closing line, so the top is 100 − 321.
    f.pls.Play(20);
    EXPECT_EQ(playingSeen, 20);
    EXPECT_EQ(topSeen, 100 - 320 - 1);
}

TEST(stdSSMarks, ARowIsBroughtIntoViewOnlyWhenOutside)
{
    StdSSFixture f(200, 200);
    f.add(40); // canvas 641 high
    // The canvas is 40 × 16 + 1 = 641 high; showing row 40 puts its bottom at the view's bottom,
    // 200 − 641 = −441.
    f.pls.SelectIndex(40);
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, -441);
    f.pls.SelectIndex(35); // visible: nothing moves
    // Row 35 spans canvas y 544 to 560, which at top −441 is 103 to 119 on screen, inside the
    // 200-pixel view.
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, -441);
    f.pls.SelectIndex(1);
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, 0);
    f.pls.Play(30);
    f.pls.SelectIndex(1);
    f.pls.Play(30); // a re-play scrolls back to the playing row
    EXPECT_EQ(f.log.last(), "RePlay");
    // Row 30 ends at 30 × 16 = 480; with the closing line, its bottom meets the view's bottom at
    // top 200 − 481.
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, 200 - 480 - 1);

    StdSSFixture fits(200, 200);
    fits.add(12); // 193 pixels: fits
    fits.pls.SelectIndex(12);
    fits.pls.Play(12);
    // Twelve rows need 12 × 16 + 1 = 193 pixels, less than the 200 of the view, so neither
    // selecting nor playing the last row scrolls.
    EXPECT_EQ(fits.pls.PicOzadje().geometry.top, 0);
}

TEST(stdSSMarks, RangeAndToggleMarksWithJoiningLines)
{
    StdSSFixture f;
    f.add(6);
    f.pls.Play(3);
    f.pls.SelectIndex(2);
    f.pls.NačinMultiSelect = 1;
    f.pls.MS(4); // range 2..4 from the anchor
    EXPECT_EQ(f.pls.Selected, 2);
    for (Integer i = 1; i <= 6; ++i)
        EXPECT_EQ(f.marked(i), i >= 2 && i <= 4) << i;
    // A joining line belongs to the upper row of two marked neighbours, so only rows 2 and 3 show
    // one.
    for (Integer i = 1; i <= 6; ++i)
        EXPECT_EQ(f.pls.Črta(i).visible, i == 2 || i == 3) << i;
    EXPECT_EQ(f.titleColour(3), f.pls.PlayedTitleTextColor()); // the playing row keeps its text
    // Row 3 lies inside the range, so its marked background shows even though it plays.
    EXPECT_TRUE(f.pls.shpOzadje(3).visible);

    f.pls.MS(1); // a second range replaces the first
    for (Integer i = 1; i <= 6; ++i)
        EXPECT_EQ(f.marked(i), i <= 2) << i;
    EXPECT_EQ(f.titleColour(3), f.pls.PlayedTitleTextColor());
    // Row 3 has left the range, so its background hides while its playing text remains.
    EXPECT_FALSE(f.pls.shpOzadje(3).visible);

    f.pls.NačinMultiSelect = 2;
    f.pls.MS(2); // a toggle of the selected row unmarks it but keeps it selected
    EXPECT_FALSE(f.marked(2));
    EXPECT_EQ(f.pls.Selected, 2);
    // Toggling rows 5 and 6 marks two neighbours, giving row 5 a joining line, while row 1's line
    // went with the unmarking of row 2.
    f.pls.MS(5);
    f.pls.MS(6);
    EXPECT_TRUE(f.pls.Črta(5).visible);
    EXPECT_FALSE(f.pls.Črta(1).visible);

    f.pls.NoMS();
    EXPECT_FALSE(f.pls.ZačetMS);
    for (Integer i = 1; i <= 6; ++i) {
        EXPECT_FALSE(f.marked(i)) << i;
        EXPECT_FALSE(f.pls.Črta(i).visible) << i;
    }
    // Only the first Play is logged; selection and marks raise nothing.
    EXPECT_TRUE(f.log == QStringList{"Play f3"});
}

TEST(stdSSMarks, RangeWithoutAnAnchorStartsAtTheFirstRow)
{
    StdSSFixture f;
    f.add(5);
    f.pls.NačinMultiSelect = 1;
    // With no row selected, the range begins at row 1 and Selected stays 0.
    f.pls.MS(3);
    EXPECT_TRUE(f.marked(1) && f.marked(2) && f.marked(3));
    EXPECT_FALSE(f.marked(4));
    EXPECT_EQ(f.pls.Selected, 0);
}

// A row marked skipped is struck through in its own colour, whatever its look; the mark travels
// with the row's item when rows move or go, and the other rows show nothing of it.
TEST(stdSSMarks, ASkippedRowIsStruckThroughAndTheMarkStaysWithItsItem)
{
    StdSSFixture f;
    f.add(5);
    // Index 0 gives a hidden line rather than failing.
    EXPECT_FALSE(f.pls.skipLine(0).visible);
    f.pls.setSkipped(2, true);
    f.pls.setSkipped(4, true);
    f.pls.Play(4);
    f.pls.SelectIndex(2);
    for (Integer i : {2, 4}) {
        const ui::Line line = f.pls.skipLine(i);
        const ui::Label title = f.pls.lblIme(i);
        EXPECT_TRUE(line.visible);
        EXPECT_EQ(line.color, f.pls.SkippedColor());
        // The strike line starts at the title's left edge, ends before the time cell and runs at a
        // height inside the title label.
        EXPECT_EQ(line.x1, title.geometry.left);
        EXPECT_GT(line.x2, line.x1);
        EXPECT_LT(line.x2, f.pls.shpČas(i).geometry.left);
        EXPECT_GT(line.y1, title.geometry.top);
        EXPECT_LT(line.y1, title.geometry.top + title.geometry.height);
    }
    for (Integer i : {1, 3, 5})
        EXPECT_FALSE(f.pls.skipLine(i).visible);

    f.pls.Remove(1); // T2 and T4 move up a row
    EXPECT_EQ(f.titles(), QStringList({"T2", "T3", "T4", "T5"}));
    const auto skipped = [&] {
        QList<bool> out;
        for (Integer i = 1; i <= f.pls.ListCount; ++i)
            out << f.pls.Skipped(i);
        return out;
    };
    // After Remove(1), T2 and T4 sit at positions 1 and 3, and their skipped flags moved with
    // them.
    EXPECT_EQ(skipped(), QList<bool>({true, false, true, false}));
    EXPECT_TRUE(f.pls.skipLine(1).visible && f.pls.skipLine(3).visible && !f.pls.skipLine(2).visible);
    f.pls.setSkipped(1, false);
    EXPECT_FALSE(f.pls.skipLine(1).visible);
    // Clear drops every skipped flag, so a newly added row starts unskipped.
    f.pls.Clear();
    f.add(1);
    EXPECT_FALSE(f.pls.Skipped(1));

    // Reading an empty bag and then changing SkippedColor leaves that colour as the only key
    // written, and a second control takes it back from the bag.
    f.pls.ReadProperties(ui::PropertyBag());
    f.pls.setSkippedColor(255);
    ui::PropertyBag bag;
    f.pls.WriteProperties(bag);
    EXPECT_EQ(bag.keys(), QStringList({"SkippedColor"}));
    StdSSFixture other;
    other.pls.ReadProperties(bag);
    EXPECT_EQ(other.pls.SkippedColor(), 255u);
}
