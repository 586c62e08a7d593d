/*
 * Checks the list control's row store and its drawn rows: numbering, row geometry on a 16-pixel
 * pitch, dots for titles that do not fit, the running total in seconds and the DurationChange
 * event. It also covers copying a row out through GetData, the 32767-row and Long-total limits,
 * and the per-row entry ids. Each test adds rows through AddItem or the fixture, then reads
 * labels, shapes, counters and the fixture's event log. Invalid indexes and refused additions must
 * throw and leave the list, its totals and the log as they were.
 */
#include "StdSSFixture.h"

#include <gtest/gtest.h>

using ui::Integer;

TEST(stdSSRows, FirstRowIsNumberedShownAndCounted)
{
    StdSSFixture f; // W = 200, h = 14, P = 16
    QString titleSeenByHandler = "unset";
    int countSeenByHandler = -1;
    f.pls.events.DurationChange = [&](ui::Long d) {
        f.log << "DurationChange " + QString::number(d);
        // The handler runs while the new row exists but is still empty.
        countSeenByHandler = f.pls.ListCount;
        f.pls.GetData(f.pls.ListCount);
        titleSeenByHandler = f.pls.gTitle;
    };
    f.pls.AddItem("/m/a.ogg", "x", "Alpha", "3:25", 205);

    EXPECT_EQ(f.log, QStringList{"DurationChange 205"});
    EXPECT_EQ(countSeenByHandler, 1);
    EXPECT_EQ(titleSeenByHandler, "");
    EXPECT_EQ(f.pls.ListCount, 1);
    EXPECT_EQ(f.pls.SkupenČasSekund, 205);
    EXPECT_TRUE(f.pls.PicOzadje().visible);
    EXPECT_EQ(f.pls.PicOzadje().geometry.height, 17); // P + 1

    const ui::Label number = f.pls.lblŠtevilka(1), title = f.pls.lblIme(1), time = f.pls.lblČas(1);
    EXPECT_EQ(number.caption, "1. ");
    // The number caption "1. " is three characters of 6 pixels, 18 wide from x 2, so the title
    // starts at 20; "Alpha" takes 5 × 6 = 30.
    EXPECT_EQ(number.geometry, (ui::Rect{2, 1, 18, 14}));
    EXPECT_EQ(title.geometry, (ui::Rect{20, 1, 30, 14}));
    // The time label ends at 199, one pixel short of the right edge, and starts 29 pixels earlier
    // at 171.
    EXPECT_EQ(time.geometry, (ui::Rect{171, 1, 28, 14}));
    EXPECT_EQ(time.alignment, ui::Alignment::Right);
    EXPECT_TRUE(number.visible && title.visible && time.visible && f.pls.shpČas(1).visible && f.pls.lblIzbor(1).visible);
    // A fresh row is unselected and unmarked, and its short title needs no dots.
    EXPECT_FALSE(f.pls.shpOzadje(1).visible || f.pls.Črta(1).visible || f.pls.lblSpot(1).visible);
    EXPECT_EQ(f.pls.Selected, 0);
    EXPECT_EQ(f.pls.Playing, 0);
}

TEST(stdSSRows, RowGeometryTilesTheCanvas)
{
    StdSSFixture f;
    f.add(3);
    // Row 2: hit area owns y 16..31; background and time cell reach the shared line y = 32.
    EXPECT_EQ(f.pls.lblIzbor(2).geometry, (ui::Rect{0, 16, 200, 16}));
    EXPECT_EQ(f.pls.shpOzadje(2).geometry, (ui::Rect{0, 16, 200, 17}));
    // The time cell starts one pixel left of the time label, at 170, and is 31 wide, so it reaches
    // x 200.
    EXPECT_EQ(f.pls.shpČas(2).geometry, (ui::Rect{170, 16, 31, 17}));
    EXPECT_EQ(f.pls.lblSpot(2).geometry.left, 171 - 18);
    const ui::Line line = f.pls.Črta(2), timeLine = f.pls.ČrtaČas(2);
    // Row 2's joining line runs along y 32 up to the time cell at 170; the time part continues
    // from 170 to 199.
    EXPECT_EQ(std::tuple(line.x1, line.x2, line.y1, line.y2), std::tuple(1.f, 170.f, 32.f, 32.f));
    EXPECT_EQ(std::tuple(timeLine.x1, timeLine.x2, timeLine.y1), std::tuple(170.f, 199.f, 32.f));
    // Three rows at 16 pixels each, plus the closing line.
    EXPECT_EQ(f.pls.PicOzadje().geometry.height, 3 * 16 + 1);
}

TEST(stdSSRows, TenthRowTitleStartsFurtherRight)
{
    StdSSFixture f;
    f.add(10);
    // "9. " is three characters and "10. " four, so from the tenth row on, the title moves 6
    // pixels right.
    EXPECT_EQ(f.pls.lblIme(9).geometry.left, 2 + 3 * 6);
    EXPECT_EQ(f.pls.lblIme(10).geometry.left, 2 + 4 * 6);
}

TEST(stdSSRows, DotsMarkOnlyTitlesThatDoNotFit)
{
    StdSSFixture f; // room for the title of row 1: 171 - 20 = 151 pixels, 25 characters
    f.pls.AddItem("a", {}, QString(25, 'x'), "1:00", 60);
    f.pls.AddItem("b", {}, QString(26, 'x'), "1:00", 60);
    // 25 characters take 150 of the 151 pixels and show no dots; 26 characters need 156 and show
    // them.
    EXPECT_FALSE(f.pls.lblSpot(1).visible);
    const ui::Label dots = f.pls.lblSpot(2);
    EXPECT_TRUE(dots.visible);
    EXPECT_EQ(dots.caption, "...");
    // The dots sit 18 pixels before the time label at 171 and cover the title's end in the
    // background colour.
    EXPECT_EQ(dots.geometry.left, 171 - 18);
    EXPECT_EQ(dots.backColor, f.pls.BackgroundColor());
}

TEST(stdSSRows, ClearRaisesOneDurationChangeBeforeTheRowsGo)
{
    StdSSFixture f;
    f.add(3);
    f.pls.SelectIndex(2);
    int rowsSeen = -1;
    f.pls.events.DurationChange = [&](ui::Long d) {
        f.log << "DurationChange " + QString::number(d);
        rowsSeen = f.pls.ListCount;
    };
    // Clear raises DurationChange 0 once, while all 3 rows still exist.
    f.pls.Clear();
    EXPECT_EQ(f.log, QStringList{"DurationChange 0"});
    EXPECT_EQ(rowsSeen, 3);
    EXPECT_EQ(std::tuple(f.pls.ListCount, f.pls.Selected, f.pls.Playing, f.pls.SkupenČasSekund), std::tuple(0, 0, 0, 0));
    EXPECT_FALSE(f.pls.PicOzadje().visible);
    EXPECT_EQ(f.pls.PicOzadje().geometry.height, 0);
    // Clear leaves gTime as "0", while GetData(0) below leaves it empty.
    EXPECT_EQ(std::tuple(f.pls.gFileName, f.pls.gFileName2, f.pls.gTitle, f.pls.gTime, f.pls.gTimeInSeconds),
              std::tuple(QString(), QString(), QString(), QString("0"), 0));
    // Once cleared, row accessors throw IndexError for any former row.
    EXPECT_THROW(f.pls.lblIme(1), ui::IndexError);

    f.add(1); // the canvas comes back
    EXPECT_TRUE(f.pls.PicOzadje().visible);
    EXPECT_EQ(f.pls.lblŠtevilka(1).caption, "1. ");
}

TEST(stdSSRows, GetDataCopiesARowOrEmptiesForIndexZero)
{
    StdSSFixture f;
    // The largest seconds value is stored and copied back unchanged.
    f.pls.AddItem("/m/b.ogg", "second", "Beta", "?:??", 2147483000);
    f.pls.GetData(1);
    EXPECT_EQ(std::tuple(f.pls.gFileName, f.pls.gFileName2, f.pls.gTitle, f.pls.gTime, f.pls.gTimeInSeconds),
              std::tuple(QString("/m/b.ogg"), QString("second"), QString("Beta"), QString("?:??"), 2147483000));
    f.pls.GetData(0);
    EXPECT_EQ(std::tuple(f.pls.gFileName, f.pls.gFileName2, f.pls.gTitle, f.pls.gTime, f.pls.gTimeInSeconds),
              std::tuple(QString(), QString(), QString(), QString(), 0));
}

TEST(stdSSRows, AnIndexThatNamesNoRowFailsAndChangesNothing)
{
    StdSSFixture f;
    f.add(3);
    f.pls.SelectIndex(2);
    const QStringList before = f.titles();
    const std::function<void()> calls[] = {
        [&] { f.pls.GetData(4); },
        [&] { f.pls.Remove(4); },
        [&] { f.pls.RefreshTitle("x", 4); },
        [&] { f.pls.RefreshTitle("x", 0); },
        [&] { f.pls.RefreshTime(9, "x", 4); },
        [&] { f.pls.AddFileName2("x", 4); },
        [&] { f.pls.SelectIndex(4); },
        [&] { f.pls.SelectIndex(0); },
        [&] { f.pls.Play(4); },
    };
    // Row 4 does not exist among 3 rows, and 0 names no row for RefreshTitle or SelectIndex; each
    // call throws IndexError.
    for (const auto &call : calls)
        EXPECT_THROW(call(), ui::IndexError);
    EXPECT_EQ(f.titles(), before);
    // The total 1 + 2 + 3 = 6, the selection on row 2 and the empty log show that no failing call
    // changed state before throwing.
    EXPECT_EQ(std::tuple(f.pls.ListCount, f.pls.Selected, f.pls.Playing, f.pls.SkupenČasSekund), std::tuple(3, 2, 0, 6));
    EXPECT_TRUE(f.log.isEmpty());
}

TEST(stdSSRows, AListIsFullAt32767RowsAndARefusedRowChangesNothing)
{
    StdSSFixture f;
    for (int i = 1; i <= 32767; ++i)
        f.pls.AddItem("f", {}, "T", "0:01", 1);
    EXPECT_EQ(f.pls.ListCount, 32767);
    EXPECT_EQ(f.pls.lblŠtevilka(32767).caption, "32767. ");
    f.log.clear();
    // A 32768th row is refused with OverflowError, leaving the count, the total of 32767 seconds,
    // the canvas height and the log as they were.
    EXPECT_THROW(f.pls.AddItem("g", {}, "U", "0:01", 1), ui::OverflowError);
    EXPECT_EQ(f.pls.ListCount, 32767);
    EXPECT_EQ(f.pls.SkupenČasSekund, 32767);
    EXPECT_EQ(f.pls.PicOzadje().geometry.height, 32767 * 16 + 1);
    EXPECT_TRUE(f.log.isEmpty());

    // Every operation that visits all rows works at the largest size.
    f.pls.SelectIndex(32767);
    f.pls.Play(32767);
    f.pls.NačinMultiSelect = 1;
    f.pls.MS(1);
    EXPECT_TRUE(f.marked(1) && f.marked(32767));
    EXPECT_TRUE(f.pls.Črta(32766).visible);
    f.pls.setTitleTextColor(1);
    f.pls.setExtent(150 * 15, 200 * 15);
    f.pls.NoMS();
    EXPECT_FALSE(f.marked(1));
    // The vertical bar takes 16 pixels of the 150-pixel width, and the time label starts 29 pixels
    // before that edge: 150 − 16 − 29 = 105.
    EXPECT_EQ(f.pls.lblČas(32767).geometry.left, 150 - 16 - 29);

    // Removing a row makes room again.
    f.pls.Selected = 1;
    f.pls.Remove(1);
    f.pls.AddItem("g", {}, "U", "0:01", 1);
    // After one removal a new row fits again and lands as row 32767.
    EXPECT_EQ(f.pls.lblIme(32767).caption, "U");
}

TEST(stdSSRows, ATotalBeyondALongIsRefusedWithTheListUnchanged)
{
    StdSSFixture f;
    f.pls.AddItem("a", {}, "A", "", 2147483647);
    // 2147483647 plus 1 would pass the largest Long, so the second row is refused, and the canvas
    // stays one row, 17 pixels, high.
    EXPECT_THROW(f.pls.AddItem("b", {}, "B", "", 1), ui::OverflowError);
    EXPECT_EQ(f.pls.ListCount, 1);
    EXPECT_EQ(f.pls.SkupenČasSekund, 2147483647);
    EXPECT_FALSE(f.pls.PicOzadje().geometry.height != 17);
}

TEST(stdSSRows, EveryRowIsAnEntryOfItsOwnThatMovesWithItsItem)
{
    StdSSFixture f;
    f.pls.AddItem("/j.ogg", {}, "J", "0:01", 1);
    f.pls.AddItem("/j.ogg", {}, "J", "0:01", 1);
    f.pls.AddItem("/a.ogg", {}, "A", "0:01", 1, 4711); // an entry the host names
    const ui::EntryId first = f.pls.ItemId(1), second = f.pls.ItemId(2);
    // Rows added without an id get a nonzero one of their own, distinct even for the same file.
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second); // the same file twice is two entries
    EXPECT_EQ(f.pls.ItemId(3), 4711u);
    f.pls.SelectIndex(1);
    f.pls.Remove(1);
    // Removing row 1 moves the ids up with their rows, and index 3 no longer names a row.
    EXPECT_EQ(f.pls.ItemId(1), second);
    EXPECT_EQ(f.pls.ItemId(2), 4711u);
    EXPECT_THROW(f.pls.ItemId(3), ui::IndexError);
}
