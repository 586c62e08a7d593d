/*
 * Checks the list control's removal and in-place update paths: Remove, MultiIzbris, RefreshTitle,
 * RefreshTime and AddFileName2. The tests follow where the data, the playing mark, the selection
 * and the multi-select marks end up after rows move up. They also check how the canvas scrolls
 * when the list shrinks at its end, and when DurationChange is raised and what its handler sees.
 * Rows come from the fixture, whose row i holds title Ti and i seconds.
 */
#include "StdSSFixture.h"

#include <gtest/gtest.h>
#include <vector>

using ui::Integer;

TEST(stdSSRemoval, RemovingMovesDataUpAndThePlayingMarkWithItsItem)
{
    StdSSFixture f;
    f.add(5);
    f.pls.Play(5);
    f.pls.SelectIndex(3);
    f.log.clear();
    QStringList seenByHandler;
    f.pls.events.DurationChange = [&](ui::Long d) {
        f.log << "DurationChange " + QString::number(d);
        seenByHandler = f.titles(); // nothing but the total has changed yet
    };
    // The handler runs before any row moves, so it still sees all five titles along with the new
    // total 12.
    f.pls.Remove(3);

    EXPECT_EQ(f.log, QStringList{"DurationChange 12"}); // 15 - 3, and no Play event
    EXPECT_EQ(seenByHandler, QStringList({"T1", "T2", "T3", "T4", "T5"}));
    EXPECT_EQ(f.titles(), QStringList({"T1", "T2", "T4", "T5"}));
    EXPECT_EQ(f.pls.lblŠtevilka(4).caption, "4. ");
    // The time label's tag moves with the data, so position 3 now carries the value that belonged
    // to T4.
    EXPECT_EQ(f.pls.lblČas(3).tag, "4");
    EXPECT_EQ(std::tuple(f.pls.ListCount, f.pls.Selected, f.pls.Playing, f.pls.NePredvajaj),
              std::tuple(4, 0, 4, false));
    EXPECT_EQ(f.titleColour(4), f.pls.PlayedTitleTextColor());
    // The playing bar now lies on row 4, at 3 × 16 = 48.
    EXPECT_EQ(f.pls.shpČasB().geometry.top, 48);
    // The position that was selected has its unmarked look back.
    EXPECT_FALSE(f.pls.shpOzadje(3).visible);
    EXPECT_EQ(f.titleColour(3), f.pls.TitleTextColor());
    EXPECT_EQ(f.pls.shpČas(3).geometry, (ui::Rect{170, 32, 31, 17}));
}

TEST(stdSSRemoval, RemovingThePlayingRowOrTheOnlyRow)
{
    StdSSFixture f;
    f.add(2);
    f.pls.Play(2);
    f.pls.SelectIndex(2);
    f.pls.Remove(2);
    // Removing the playing row clears Playing and hides the playing bar.
    EXPECT_EQ(f.pls.Playing, 0);
    EXPECT_FALSE(f.pls.shpČasB().visible);

    f.pls.SelectIndex(1);
    f.log.clear();
    f.pls.Remove(1);
    EXPECT_EQ(f.log, QStringList{"DurationChange 0"});
    EXPECT_EQ(f.pls.ListCount, 0);
    // With the last row gone, the canvas hides as it does after Clear.
    EXPECT_FALSE(f.pls.PicOzadje().visible);

    f.pls.Remove(0); // no row: nothing at all
    EXPECT_EQ(f.log, QStringList{"DurationChange 0"});
}

TEST(stdSSRemoval, RemovingAtTheEndKeepsNoEmptySpaceBelowTheLastRow)
{
    StdSSFixture f(200, 100);
    f.add(10); // 161 high in a 100 view
    f.pls.SelectIndex(10);
    // Ten rows are 161 high; showing row 10 at the bottom of a 100-pixel view gives top 100 − 161
    // = −61.
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, -61);
    f.pls.Remove(10);
    // Nine rows are 145 high, so the top rises to 100 − 145 = −45 rather than leaving 16 empty
    // pixels below the last row.
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, 100 - 145);
    f.pls.SelectIndex(9);
    f.pls.Remove(9);
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, 100 - 129);
    // Six rows need 97 pixels, less than the view's 100.
    for (Integer i = 8; i >= 7; --i) {
        f.pls.SelectIndex(i);
        f.pls.Remove(i);
    }
    EXPECT_EQ(f.pls.PicOzadje().geometry.top, 0); // the rest fits
}

// Removing the selected row of a multi-selection (Del File): the marks move up with their items,
// and every row looks as its mark says, joining lines included.
TEST(stdSSRemoval, RemovingInAMultiSelectionLeavesEveryRowLookingAsItsMark)
{
    // In both cases row 2 is the anchor and is removed; a range to 4 leaves T3 and T4 marked at
    // positions 2 and 3, and a toggle of 4 leaves only T4, now at position 3.
    const struct {
        const char *name;
        Integer mode, pressed;
        std::vector<bool> marks; // of the four rows left
    } cases[] = {
        {"range 2..4", 1, 4, {false, true, true, false}},
        {"toggle 4", 2, 4, {false, false, true, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StdSSFixture f;
        f.add(5);
        f.pls.SelectIndex(2);
        f.pls.MultiSelect = true;
        f.pls.NačinMultiSelect = c.mode;
        f.pls.MS(c.pressed);
        f.pls.Remove(f.pls.Selected);

        EXPECT_EQ(f.titles(), QStringList({"T1", "T3", "T4", "T5"}));
        for (Integer i = 1; i <= 4; ++i) {
            const bool marked = c.marks[std::size_t(i - 1)];
            EXPECT_EQ(f.marked(i), marked) << i;
            EXPECT_EQ(f.pls.shpOzadje(i).visible, marked) << i;
            EXPECT_EQ(f.bold(i), marked) << i;
            EXPECT_EQ(f.titleColour(i), marked ? f.pls.SelectedTitleTextColor() : f.pls.TitleTextColor()) << i;
            // A marked row's time cell sits one pixel lower, as in the selected look.
            EXPECT_EQ(f.pls.shpČas(i).geometry.top, 16 * (i - 1) + (marked ? 1 : 0)) << i;
            // A joining line shows only when the row and the one below it are both marked.
            EXPECT_EQ(f.pls.Črta(i).visible, marked && i < 4 && c.marks[std::size_t(i)]) << i;
        }
    }
}

TEST(stdSSRemoval, MultiIzbrisRemovesTheSelectedAndEveryMarkedRow)
{
    StdSSFixture f;
    f.add(5);
    f.pls.SelectIndex(2);
    f.pls.NačinMultiSelect = 2;
    f.pls.MS(4);
    f.pls.MS(5);
    // MultiIzbris removes selected row 2 and toggled rows 4 and 5, leaving T1 and T3 with 1 + 3 =
    // 4 seconds and no marks.
    f.pls.MultiIzbris();
    EXPECT_EQ(f.titles(), QStringList({"T1", "T3"}));
    EXPECT_EQ(f.pls.SkupenČasSekund, 4);
    EXPECT_FALSE(f.marked(1) || f.marked(2));
    EXPECT_FALSE(f.pls.shpOzadje(1).visible || f.pls.shpOzadje(2).visible);
}

TEST(stdSSRemoval, MultiIzbrisWithoutASelectedRowRemovesTheLastMarkedRowToo)
{
    StdSSFixture f;
    f.add(5);
    f.pls.SelectIndex(2);
    f.pls.NačinMultiSelect = 1;
    f.pls.MS(5); // rows 2..5 marked
    f.pls.NačinMultiSelect = 2;
    f.pls.MS(2);        // the selected row unmarked...
    f.pls.Selected = 0; // ...and no row selected
    // Rows 3, 4 and 5 are still marked, so all of them go, the last row included, leaving T1 and
    // T2.
    f.pls.MultiIzbris();
    EXPECT_EQ(f.titles(), QStringList({"T1", "T2"}));
}

TEST(stdSSRemoval, RefreshTitleShowsOrHidesTheDotsInPlace)
{
    StdSSFixture f; // 25 characters fit row 1
    f.add(1);
    const float dotsLeft = f.pls.lblSpot(1).geometry.left;
    f.pls.RefreshTitle(QString(40, 'y'), 1);
    EXPECT_TRUE(f.pls.lblSpot(1).visible);
    EXPECT_EQ(f.pls.lblSpot(1).geometry.left, dotsLeft);
    // The title label is sized to the whole text, 40 × 6 = 240 pixels, while the dots stay where
    // the row's layout put them.
    EXPECT_EQ(f.pls.lblIme(1).geometry.width, 240);
    f.pls.RefreshTitle("short", 1);
    EXPECT_FALSE(f.pls.lblSpot(1).visible);
    // Changing a title raises no event.
    EXPECT_TRUE(f.log.isEmpty());
}

TEST(stdSSRemoval, RefreshTimeChangesTheTotalOnlyForNewSeconds)
{
    StdSSFixture f;
    f.add(2);                        // 1 + 2 seconds
    f.pls.RefreshTime(2, "9:99", 2); // same seconds: even the text stays
    EXPECT_EQ(f.pls.lblČas(2).caption, "0:02");
    EXPECT_TRUE(f.log.isEmpty());
    ui::Long secondsSeen = -1;
    f.pls.events.DurationChange = [&](ui::Long d) {
        f.log << QString::number(d);
        f.pls.GetData(2);
        secondsSeen = f.pls.gTimeInSeconds;
    };
    // 1 + 62 = 63 is the new total passed to the handler.
    f.pls.RefreshTime(62, "1:02", 2);
    EXPECT_EQ(f.log, QStringList{"63"});
    EXPECT_EQ(secondsSeen, 2); // the handler runs before the row changes
    f.pls.GetData(2);
    EXPECT_EQ(std::tuple(f.pls.gTime, f.pls.gTimeInSeconds), std::tuple(QString("1:02"), 62));

    // AddFileName2 replaces the row's second file name, which is read back through GetData.
    f.pls.AddFileName2("alt", 2);
    f.pls.GetData(2);
    EXPECT_EQ(f.pls.gFileName2, "alt");
}
