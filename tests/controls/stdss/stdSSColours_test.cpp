/*
 * Checks how stdSS's colour setters spread a new colour over row parts according to each row's
 * state: plain, marked (selected or multi-selected) or playing. A setter changes only the rows
 * whose current look uses that colour, plus the templates that rows added later copy from; the
 * "..." labels are left alone. The table-driven test pairs a Probe, which reads one colour of one
 * row, with a Repaints predicate that says which row states must pick up the new value. The last
 * tests show ReadProperties and WriteProperties storing only colours that differ from the
 * defaults, in a fixed key order, and recolouring existing rows on read.
 */
#include "StdSSFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using ui::Integer;

TEST(stdSSColours, TextColoursRepaintOnlyRowsShowingThatStyle)
{
    StdSSFixture f;
    f.add(6);
    f.pls.Play(5);
    f.pls.SelectIndex(3);

    // Row 3 is selected and row 5 plays, so both keep their state's title colour. Only the plain
    // rows 1, 2, 4 and 6 take blue, in both the title and the number.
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
    // lblŠtevilkaA is the number template for the selected state; it takes the new colour
    // alongside row 3.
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
    // Row 5 is both selected and playing; the playing text wins, so the selected-text setter
    // leaves its title as it was.
    const ui::Colour before = f.titleColour(5);
    f.pls.setSelectedTitleTextColor(0x00FF00);
    EXPECT_EQ(f.titleColour(5), before);

    StdSSFixture idle;
    idle.add(2);
    // With nothing playing, only the lblČasB template takes the played time colour; no row's time
    // label does.
    idle.pls.setPlayedTimeTextColor(0x00FF00);
    EXPECT_EQ(idle.pls.lblČasB().foreColor, 0x00FF00u);
    EXPECT_NE(idle.pls.lblČas(1).foreColor, 0x00FF00u);
}

TEST(stdSSColours, TimeCellsFollowTheirLook)
{
    StdSSFixture f;
    f.add(3);
    f.pls.SelectIndex(2);
    // Unmarked rows 1 and 3 take the new time-cell fill, while selected row 2 keeps
    // SelectedTimeBackColor.
    f.pls.setBackgroundTimeColor(0x111111);
    EXPECT_EQ(f.pls.shpČas(1).fillColor, 0x111111u);
    EXPECT_EQ(f.pls.shpČas(2).fillColor, f.pls.SelectedTimeBackColor());
    f.add(1);
    EXPECT_EQ(f.pls.shpČas(4).fillColor, 0x111111u);
    // Moving the selection off row 2 makes it plain again, and it then shows the background set
    // while it was marked. So the setter stored the value and did not only paint rows 1 and 3.
    f.pls.SelectIndex(1);
    EXPECT_EQ(f.pls.shpČas(2).fillColor, 0x111111u);

    // The selected-background setter repaints shpOzadje and the Črta connector of every row,
    // unmarked row 3 included.
    f.pls.setSelectedTitleBackColor(0x222222);
    EXPECT_EQ(f.pls.shpOzadje(3).fillColor, 0x222222u);
    EXPECT_EQ(f.pls.Črta(3).color, 0x222222u);
    // Row 1 is marked since SelectIndex(1), so its cell takes the selected time background;
    // ČrtaČas of unmarked row 2 follows as well.
    f.pls.setSelectedTimeBackColor(0x333333);
    EXPECT_EQ(f.pls.shpČas(1).fillColor, 0x333333u);
    EXPECT_EQ(f.pls.ČrtaČas(2).color, 0x333333u);
}

TEST(stdSSColours, SettingsStoreOnlyWhatDiffersFromTheDefaults)
{
    StdSSFixture f;
    EXPECT_EQ(f.pls.PlayedBorderColor(), 33023u); // the design colour, before any settings

    // Reading an empty bag resets each colour to its default, and writing a control equal to all
    // defaults leaves the bag without keys.
    ui::PropertyBag empty;
    f.pls.ReadProperties(empty);
    EXPECT_EQ(f.pls.PlayedBorderColor(), 16576u);
    EXPECT_EQ(f.pls.BackgroundColor(), 16709097u);
    ui::PropertyBag written;
    f.pls.WriteProperties(written);
    EXPECT_TRUE(written.keys().isEmpty());

    // A read value equal to the design colour still differs from the default, so it is written
    // back. Keys come out in reading order, TimeTextColor before PlayedBorderColor, not in the
    // order the values were set.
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

namespace {

// Which rows a setter repaints, by the row's state.
using Probe = std::function<ui::Colour(const stdSS &, Integer)>;
using Repaints = std::function<bool(bool marked, bool playing)>;
// One checked colour of a row: where to read it, and which row states must show the setter's value
// afterwards.
struct Rule {
    Probe probe;
    Repaints repaints;
};

// Predicates over a row's marked and playing state; the text predicates give playing precedence
// over marked, and marked over plain.
const Repaints all = [](bool, bool) { return true; };
const Repaints unmarked = [](bool marked, bool) { return !marked; };
const Repaints marked = [](bool marked, bool) { return marked; };
const Repaints normalText = [](bool marked, bool playing) { return !marked && !playing; };
const Repaints selectedText = [](bool marked, bool playing) { return marked && !playing; };
const Repaints playingText = [](bool, bool playing) { return playing; };

// Probes reading one colour of row i, shared by several cases below.
const Probe title = [](const stdSS &p, Integer i) { return p.lblIme(i).foreColor; };
const Probe number = [](const stdSS &p, Integer i) { return p.lblŠtevilka(i).foreColor; };
const Probe timeText = [](const stdSS &p, Integer i) { return p.lblČas(i).foreColor; };
const Probe cell = [](const stdSS &p, Integer i) { return p.shpČas(i).fillColor; };

} // namespace

TEST(stdSSColours, EachSetterRepaintsExactlyTheRowsShowingItsLook)
{
    struct Case {
        const char *name;
        void (stdSS::*set)(ui::Colour);
        std::vector<Rule> rules;
    };
    const std::vector<Case> cases = {
        {"BackgroundTimeColor", &stdSS::setBackgroundTimeColor, {{cell, unmarked}}},
        {"TimeTextColor", &stdSS::setTimeTextColor, {{timeText, normalText}}},
        {"TitleTextColor", &stdSS::setTitleTextColor, {{title, normalText}, {number, normalText}}},
        {"SelectedTitleBackColor", &stdSS::setSelectedTitleBackColor,
         {{[](const stdSS &p, Integer i) { return p.shpOzadje(i).fillColor; }, all},
          {[](const stdSS &p, Integer i) { return p.Črta(i).color; }, all}}},
        {"SelectedBorderColor", &stdSS::setSelectedBorderColor,
         {{[](const stdSS &p, Integer i) { return p.shpOzadje(i).borderColor; }, all}}},
        {"SelectedTimeBackColor", &stdSS::setSelectedTimeBackColor,
         {{cell, marked}, {[](const stdSS &p, Integer i) { return p.ČrtaČas(i).color; }, all}}},
        {"SelectedTitleTextColor", &stdSS::setSelectedTitleTextColor, {{title, selectedText}, {number, selectedText}}},
        {"SelectedTimeTextColor", &stdSS::setSelectedTimeTextColor, {{timeText, selectedText}}},
        {"PlayedTitleTextColor", &stdSS::setPlayedTitleTextColor, {{title, playingText}, {number, playingText}}},
        {"PlayedTimeTextColor", &stdSS::setPlayedTimeTextColor, {{timeText, playingText}}},
    };
    // A row counts as repainted when its probe reads X, so every row expected to be untouched must
    // still read its snapshot value.
    constexpr ui::Colour X = 0x0A0B0C;
    // Row 2 selected and row 3 multi-selected; the playing row is unmarked (4) or marked (3).
    for (Integer playing : {Integer(4), Integer(3)}) {
        for (const Case &c : cases) {
            // A fresh fixture for each case and playing row, so one setter's changes cannot carry
            // into the next check.
            StdSSFixture f;
            f.pls.AddItem("long", {}, QString(40, 'w'), "1:00", 60); // row 1 shows "..."
            f.add(5);
            f.pls.Play(playing);
            f.pls.SelectIndex(2);
            // With playing row 4, rows 2 and 3 are marked and row 4 is not. With playing row 3,
            // the playing row is also marked, which checks that selected-text setters skip it.
            f.pls.NačinMultiSelect = 2;
            f.pls.MS(3);
            // Collects a probe's colour for rows 1 to 6 before the setter runs.
            auto snapshot = [&](const Probe &p) {
                std::vector<ui::Colour> v;
                for (Integer i = 1; i <= 6; ++i)
                    v.push_back(p(f.pls, i));
                return v;
            };
            std::vector<std::vector<ui::Colour>> before;
            for (const Rule &r : c.rules)
                before.push_back(snapshot(r.probe));
            const ui::Label dotsBefore = f.pls.lblSpot(1);

            (f.pls.*c.set)(X);
            for (std::size_t k = 0; k < c.rules.size(); ++k) {
                for (Integer i = 1; i <= 6; ++i) {
                    // Example: TitleTextColor with playing row 4 expects X on rows 1, 5 and 6
                    // only; rows 2 and 3 (marked) and row 4 (playing) keep their snapshot.
                    const bool repainted = c.rules[k].repaints(f.marked(i), i == playing);
                    EXPECT_EQ(c.rules[k].probe(f.pls, i), repainted ? X : before[k][std::size_t(i - 1)])
                        << c.name << " rule " << k << " row " << i << " playing " << playing;
                }
            }
            EXPECT_EQ(f.pls.lblSpot(1).foreColor, dotsBefore.foreColor) << c.name; // "..." never repainted
            EXPECT_EQ(f.pls.lblSpot(1).backColor, dotsBefore.backColor) << c.name;
        }
    }
}

TEST(stdSSColours, BackgroundAndTheNumberTemplatesFollowTheirSetters)
{
    StdSSFixture f;
    f.pls.AddItem("long", {}, QString(40, 'w'), "1:00", 60);
    f.pls.setBackgroundColor(0x010203);
    EXPECT_EQ(f.pls.controlBackColor(), 0x010203u);
    EXPECT_EQ(f.pls.PicOzadje().backColor, 0x010203u);
    EXPECT_NE(f.pls.lblSpot(1).backColor, 0x010203u); // until the row's look changes
    // Selecting row 1 repaints its "..." label with the selected background; deselecting it then
    // brings in the new background colour.
    f.pls.SelectIndex(1);
    EXPECT_EQ(f.pls.lblSpot(1).backColor, f.pls.SelectedTitleBackColor());
    f.add(1);
    f.pls.SelectIndex(2);
    EXPECT_EQ(f.pls.lblSpot(1).backColor, 0x010203u);

    // The number templates for played and selected rows follow the text setters, and Play(1) shows
    // that rows take their number colour from them.
    f.pls.setPlayedTitleTextColor(0x040506);
    f.pls.setSelectedTitleTextColor(0x070809);
    EXPECT_EQ(f.pls.lblŠtevilkaB().foreColor, 0x040506u);
    EXPECT_EQ(f.pls.lblŠtevilkaA().foreColor, 0x070809u);
    f.pls.Play(1);
    EXPECT_EQ(f.pls.lblŠtevilka(1).foreColor, 0x040506u);
    EXPECT_EQ(f.pls.lblŠtevilka(2).foreColor, 0x070809u);
}

TEST(stdSSColours, SettingsRoundTripRepaintsTheRowsOfTheReadingControl)
{
    StdSSFixture source;
    const std::vector<std::pair<const char *, void (stdSS::*)(ui::Colour)>> setters = {
        {"BackgroundColor", &stdSS::setBackgroundColor},
        {"SelectedBorderColor", &stdSS::setSelectedBorderColor},
        {"SelectedTitleBackColor", &stdSS::setSelectedTitleBackColor},
        {"SelectedTimeBackColor", &stdSS::setSelectedTimeBackColor},
        {"BackgroundTimeColor", &stdSS::setBackgroundTimeColor},
        {"TimeTextColor", &stdSS::setTimeTextColor},
        {"TitleTextColor", &stdSS::setTitleTextColor},
        {"SelectedTitleTextColor", &stdSS::setSelectedTitleTextColor},
        {"SelectedTimeTextColor", &stdSS::setSelectedTimeTextColor},
        {"PlayedTimeTextColor", &stdSS::setPlayedTimeTextColor},
        {"PlayedTitleTextColor", &stdSS::setPlayedTitleTextColor},
        {"PlayedBorderColor", &stdSS::setPlayedBorderColor},
    };
    QStringList order;
    // Each setter gets its own colour 0x100000 + k, so two keys swapped on write or read would
    // show up as wrong values.
    for (std::size_t k = 0; k < setters.size(); ++k) {
        (source.pls.*setters[k].second)(ui::Colour(0x100000 + k));
        order << setters[k].first;
    }
    // SystemButtonFace is a system colour, not an RGB value; the bag must carry it through as the
    // signed number asserted below.
    source.pls.setBackgroundColor(ui::SystemButtonFace);
    ui::PropertyBag bag;
    source.pls.WriteProperties(bag);
    EXPECT_EQ(bag.keys(), order); // every key, in reading order
    EXPECT_EQ(bag.read("BackgroundColor").toLongLong(), -2147483633LL); // a 32-bit signed value

    // The target has plain row 1, selected row 2 and playing row 4 before it reads, so the read
    // must recolour existing rows, not just store values.
    StdSSFixture target;
    target.add(4);
    target.pls.Play(4);
    target.pls.SelectIndex(2);
    target.pls.ReadProperties(bag);
    EXPECT_EQ(target.pls.BackgroundColor(), ui::SystemButtonFace);
    EXPECT_EQ(target.pls.TitleTextColor(), source.pls.TitleTextColor());
    EXPECT_EQ(target.pls.PlayedBorderColor(), source.pls.PlayedBorderColor());
    EXPECT_EQ(target.titleColour(1), source.pls.TitleTextColor());
    EXPECT_EQ(target.titleColour(2), source.pls.SelectedTitleTextColor());
    EXPECT_EQ(target.titleColour(4), source.pls.PlayedTitleTextColor());
    EXPECT_EQ(target.pls.shpČas(1).fillColor, source.pls.BackgroundTimeColor());
    EXPECT_EQ(target.pls.shpČas(2).fillColor, source.pls.SelectedTimeBackColor());
    EXPECT_EQ(target.pls.shpČasB().borderColor, source.pls.PlayedBorderColor());
    // Writing the target again must reproduce the source bag key for key.
    ui::PropertyBag again;
    target.pls.WriteProperties(again);
    for (const QString &key : order)
        EXPECT_EQ(again.read(key), bag.read(key)) << key.toStdString();

    // The main window's one stored colour makes the playing frame orange; a value that is no
    // colour falls back to the default.
    ui::PropertyBag host;
    // BackgroundColor is absent from this bag, so it returns to its default, as it did with the
    // empty bag. A value of 1 << 40 is treated the same as the string.
    host.write("PlayedBorderColor", 33023);
    host.write("TitleTextColor", "not a colour");
    host.write("TimeTextColor", 1LL << 40);
    target.pls.ReadProperties(host);
    EXPECT_EQ(target.pls.shpČasB().borderColor, ui::rgb(255, 128, 0));
    EXPECT_EQ(target.pls.TitleTextColor(), 10972486u);
    EXPECT_EQ(target.pls.TimeTextColor(), 10972486u);
    EXPECT_EQ(target.pls.BackgroundColor(), 16709097u);
}
