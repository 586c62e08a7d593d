/*
 * Drives stdSS directly through its key, mouse, double-click and drop entry points, the way the
 * widget host forwards them. It then checks the resulting selection, playing row, item order,
 * marks and logged host events. Script turns a small token language into those calls, remembering
 * held modifiers and the row a drag started on. ScriptedInput runs each Case's setup, clears the
 * event log, runs the input and compares all results, finishing with checks that every row's look
 * agrees with its state. Further tests cover the drop bar, the data a dragged item carries, hints,
 * file drops and a Play handler that clears the list.
 */
#include "StdSSFixture.h"

#include <QHash>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using ui::Integer;

namespace {

// Drives the control as the widget host does, from a script of space-separated steps:
//   S+ S- C+ C- A+ A-   key-down / key-up of Shift, Ctrl, Alt (held modifiers are remembered)
//   Down Up Enter Del K  key-down and key-up of that key (K: a letter) with the held modifiers
//   L3 R3 M3             left / right / middle press and release on row 3
//   D3                   double-click on row 3: press, release, double-click, release
//   p3 v5 u5             left press on row 3; move / release over row 5 (0: above the list)
//   3>5                  p3 v5 u5
//   H3                   a move over row 3 with no button held
//   SL SR SM             left / right / middle press on the free surface
//   clr +2               the host clears the list / adds two rows
struct Script {
    StdSSFixture &f;
    // Bitmask of held modifier masks (ShiftMask, CtrlMask, AltMask), passed as the shift argument
    // of every key and mouse call.
    int held = 0;
    // Row of the last left press ('p'). Later moves and the release are reported to this row, with
    // y measured from it, because a pressed row keeps the pointer.
    Integer grab = 0;

    stdSS &pls() { return f.pls; }

    // Vertical offset in twips from row `from`'s hit area to the middle of row `to`.
    float offset(int from, int to) const { return (float(to - from) + 0.5f) * f.pls.rowPitch() * 15; }

    void key(int code)
    {
        // Every plain key is a down followed by an up. The up matters because a key-up ends
        // multi-select mode, as the 'S+ K L4' case shows.
        pls().keyDown(code, held);
        pls().keyUp(code, held);
    }
    void modifier(int code, int bit, bool down)
    {
        // The mask is updated before the call, so a modifier's key-down already reports its bit
        // set and its key-up reports it cleared.
        if (down) {
            held |= bit;
            pls().keyDown(code, held);
        } else {
            held &= ~bit;
            pls().keyUp(code, held);
        }
    }
    void click(Integer row, int button)
    {
        // Press and release both land in the middle of the row itself, so no drag begins.
        pls().rowMouseDown(row, button, held, 30, offset(row, row));
        pls().rowMouseUp(row, button, held, 30, offset(row, row));
    }

    void step(const QString &t)
    {
        // Number after the first character: "L3" gives 3 and "+2" gives 2. Tokens such as "S+" or
        // "3>5" give 0 here and do not use it.
        const int n = t.size() > 1 ? t.mid(1).toInt() : 0;
        if (t == "S+" || t == "S-")
            modifier(16, stdSS::ShiftMask, t.endsWith('+'));
        else if (t == "C+" || t == "C-")
            modifier(17, stdSS::CtrlMask, t.endsWith('+'));
        else if (t == "A+" || t == "A-")
            modifier(18, stdSS::AltMask, t.endsWith('+'));
        else if (t == "Down")
            key(stdSS::KeyDown);
        else if (t == "Up")
            key(stdSS::KeyUp);
        else if (t == "Enter")
            key(stdSS::KeyEnter);
        else if (t == "Del")
            key(stdSS::KeyDelete);
        else if (t == "K")
            key(65);
        else if (t == "clr")
            pls().Clear();
        else if (t.startsWith('+'))
            f.add(n);
        else if (t == "SL" || t == "SR" || t == "SM")
            pls().surfaceMouseDown(t == "SL" ? 1 : t == "SR" ? 2 : 4, held, 100, 100);
        else if (t.contains('>'))
            for (const QString &s : {"p" + t.section('>', 0, 0), "v" + t.section('>', 1), "u" + t.section('>', 1)})
                step(s);
        else if (t[0] == 'L')
            click(Integer(n), stdSS::LeftButton);
        else if (t[0] == 'R')
            click(Integer(n), stdSS::RightButton);
        else if (t[0] == 'M')
            click(Integer(n), stdSS::MiddleButton);
        else if (t[0] == 'D') {
            // Follows the order Qt delivers for a double-click: press, release, double-click,
            // release.
            click(Integer(n), stdSS::LeftButton);
            pls().rowDoubleClick(Integer(n));
            pls().rowMouseUp(Integer(n), stdSS::LeftButton, held, 30, offset(n, n));
        } else if (t[0] == 'p') {
            grab = Integer(n);
            pls().rowMouseDown(grab, stdSS::LeftButton, held, 30, offset(n, n));
        } else if (t[0] == 'v') {
            pls().rowMouseMove(grab, stdSS::LeftButton, held, 30, offset(grab, n) - 15); // enter the row...
            pls().rowMouseMove(grab, stdSS::LeftButton, held, 30, offset(grab, n));      // ...and stop in it
        } else if (t[0] == 'u')
            pls().rowMouseUp(grab, stdSS::LeftButton, held, 30, offset(grab, n));
        else if (t[0] == 'H')
            pls().rowMouseMove(Integer(n), 0, held, 30, offset(n, n));
        else
            ADD_FAILURE() << "unknown step " << t.toStdString();
    }
    void run(const char *script)
    {
        // Tokens are split on spaces, so an empty setup runs nothing.
        for (const QString &t : QString(script).split(' ', Qt::SkipEmptyParts))
            step(t);
    }
};

QString markedRows(const StdSSFixture &f)
{
    // Row numbers of the marked rows run together, for example "234"; no case has more than six
    // rows, so the digits stay unambiguous.
    QString out;
    for (Integer i = 1; i <= f.pls.ListCount; ++i)
        if (f.marked(i))
            out += QString::number(i);
    return out;
}

// The items from the top, by their numbers: "213" is T2, T1, T3.
QString order(const StdSSFixture &f)
{
    QString out;
    for (const QString &t : f.titles())
        out += t.mid(1);
    return out;
}

// What every script must leave behind, whatever it did.
void expectConsistentLooks(const StdSSFixture &f)
{
    const stdSS &p = f.pls;
    // The drop bar is hidden and NePredvajaj is false again, whatever path the input took.
    EXPECT_FALSE(p.picPremik().visible);
    EXPECT_FALSE(p.NePredvajaj);
    for (Integer i = 1; i <= p.ListCount; ++i) {
        SCOPED_TRACE(i);
        // The selection background shows exactly on marked rows, and the time cell uses the
        // selected or plain fill to match.
        EXPECT_EQ(p.shpOzadje(i).visible, f.marked(i));
        EXPECT_EQ(p.shpČas(i).fillColor, f.marked(i) ? p.SelectedTimeBackColor() : p.BackgroundTimeColor());
        // Title colour precedence: playing over marked over plain.
        const ui::Colour text = i == p.Playing ? p.PlayedTitleTextColor()
                                : f.marked(i)  ? p.SelectedTitleTextColor()
                                               : p.TitleTextColor();
        EXPECT_EQ(f.titleColour(i), text);
        // A Črta connector shows only between two consecutive marked rows, so the last row never
        // has one.
        EXPECT_EQ(p.Črta(i).visible, i < p.ListCount && f.marked(i) && f.marked(Integer(i + 1)));
        // Rows are renumbered after deletes and drags, so row i always has the caption "i. ".
        EXPECT_EQ(p.lblŠtevilka(i).caption, QString::number(i) + ". ");
    }
    // shpČasB shows exactly while some row is playing.
    EXPECT_EQ(p.shpČasB().visible, p.Playing != 0);
}

// One scripted scenario: the rows to add, the setup and input scripts, then the expected Selected,
// Playing, marked rows, item order and the events logged by the input alone.
struct Case {
    const char *name;
    int rows;
    const char *setup; // its events are not checked
    const char *input;
    int selected, playing;
    const char *marks;
    const char *order;
    const char *events; // ", " between events
};

// Worked example, "Delete keeps the playing mark on its item": D5 plays row 5, L2 selects row 2,
// and Del removes item 2, so item 5 now sits at row 4 and Playing becomes 4. In "1>5" with row 3
// playing, item 1 lands after item 5 (order 234516) and the playing item 3 moves up to row 2.
const Case cases[] = {
    // Keys.
    {"Down with nothing selected", 6, "", "Down", 1, 0, "1", "123456", ""},
    {"Down steps, not past the last row", 6, "L5", "Down Down", 6, 0, "6", "123456", ""},
    {"Up with nothing selected", 6, "", "Up", 1, 0, "1", "123456", ""},
    {"Up steps, not past row 1", 6, "L2", "Up Up", 1, 0, "1", "123456", ""},
    {"Enter with nothing selected ends a multi-selection", 6, "", "S+ L3 S- Enter", 0, 0, "", "123456", ""},
    {"Enter plays the selected row, then re-plays it twice", 6, "L3", "Enter Enter Enter", 3, 3, "3", "123456",
     "Play f3, Play f3, RePlay"},
    {"Enter ends a multi-selection before it plays", 6, "L2", "S+ L4 S- Enter", 2, 2, "2", "123456", "Play f2"},
    {"Delete without a multi-selection removes the selected row", 6, "L3", "Del", 0, 0, "", "12456",
     "DurationChange 18, ListChange"},
    {"Delete with a range removes every marked row", 6, "L2", "S+ L4 S- Del", 0, 0, "", "156",
     "DurationChange 19, DurationChange 15, DurationChange 12, ListChange"},
    {"Delete removes the toggled row and the selected row, unmarked", 6, "L2", "C+ L4 L2 C- Del", 0, 0, "", "1356",
     "DurationChange 19, DurationChange 15, ListChange"},
    {"Delete keeps the playing mark on its item", 6, "D5 L2", "Del", 0, 4, "", "13456",
     "DurationChange 19, ListChange"},
    {"Nothing selected: Delete does nothing", 6, "", "Del", 0, 0, "", "123456", ""},

    // Multi-select mode and ranges.
    {"A range spans from the anchor", 6, "L2", "S+ L4", 2, 0, "234", "123456", ""},
    {"A later range replaces the first", 6, "L2", "S+ L4 L1", 2, 0, "12", "123456", ""},
    {"A range on the anchor marks it alone", 6, "L2", "S+ L5 L2", 2, 0, "2", "123456", ""},
    {"A range without an anchor starts at row 1", 6, "", "S+ L3", 0, 0, "123", "123456", ""},
    {"A plain press after a range selects one row", 6, "L2", "S+ L4 S- L5", 5, 0, "5", "123456", ""},
    {"Ctrl toggles rows, the selected one included", 6, "L2", "C+ L4 L5 L2", 2, 0, "45", "123456", ""},
    {"A key-up ends the mode while Shift is still held", 6, "L2", "S+ K L4", 4, 0, "4", "123456", ""},
    {"The next key-down of Shift turns it on again", 6, "L2", "S+ K L4 S+ L6", 4, 0, "456", "123456", ""},
    {"Shift and Ctrl together select one row", 6, "L2", "S+ C+ L4", 4, 0, "4", "123456", ""},
    {"Shift with Alt selects one row", 6, "L2", "A+ S+ L4", 4, 0, "4", "123456", ""},
    {"The playing row inside a range keeps its playing text", 6, "D3 L2", "S+ L5", 2, 3, "2345", "123456", ""},

    // Double-click.
    {"A double-click plays, then re-plays twice", 6, "", "D4 D4 D4", 4, 4, "4", "123456", "Play f4, Play f4, RePlay"},
    {"Another row after a re-play plays at once", 6, "D4 D4", "D2 D4", 4, 4, "4", "123456", "Play f2, Play f4"},
    {"A double-click with Shift held only extends the range", 6, "L2", "S+ D4", 2, 0, "234", "123456", ""},
    {"A double-click with Ctrl held only toggles", 6, "L2", "C+ D4", 2, 0, "24", "123456", ""},

    // Right and middle presses.
    {"Right press on an unmarked row selects it first", 6, "L2", "R4", 4, 0, "4", "123456", "ShowMenu"},
    {"Right press inside a range keeps the marks", 6, "L2 S+ L4 S-", "R3", 3, 0, "234", "123456", "ShowMenu"},
    {"Middle press on a row acts as a right press", 6, "L2 S+ L4 S-", "M3", 3, 0, "234", "123456", "ShowMenu"},
    {"Right press with Ctrl on an unmarked row toggles it", 6, "L2", "C+ R4", 4, 0, "24", "123456", "ShowMenu"},
    {"Right press on the surface only asks for the menu", 6, "L2", "SR SL SM", 2, 0, "2", "123456", "ShowMenu"},

    // Dragging.
    {"A click without moving selects only", 6, "", "L3", 3, 0, "3", "123456", ""},
    {"Released over its own slot: nothing moves", 6, "D3", "3>3", 3, 3, "3", "123456", ""},
    {"Dragged up, it lands at the bar", 6, "", "5>2", 2, 0, "2", "152346", "ListChange"},
    {"Dragged down, it lands after the row below the bar", 6, "", "2>5", 5, 0, "5", "134526", "ListChange"},
    {"Dragged above the first row", 6, "", "4>0", 1, 0, "1", "412356", "ListChange"},
    {"Dragged below the last row", 6, "", "3>99", 6, 0, "6", "124563", "ListChange"},
    {"The playing row goes with its item, silently", 6, "D3", "3>5", 5, 5, "5", "124536", "ListChange"},
    {"A row dragged down across the playing row", 6, "D3", "1>5", 5, 2, "5", "234516", "ListChange"},
    {"A row dragged up across the playing row", 6, "D3", "5>1", 1, 4, "1", "512346", "ListChange"},
    {"A row dragged onto the playing row's slot", 6, "D4", "2>4", 4, 3, "4", "134256", "ListChange"},
    {"The playing row is not moved by a drag beside it", 6, "D5", "1>3", 3, 5, "3", "231456", "ListChange"},
    {"No drag while Shift is held", 6, "L2", "S+ 4>6", 2, 0, "234", "123456", ""},
    {"No drag while Ctrl is held", 6, "L2", "C+ 4>6", 2, 0, "24", "123456", ""},
    {"Dragging the selected row of a range ends the range", 6, "L2 S+ L4 S-", "2>6", 6, 0, "6", "134562", "ListChange"},

    // Rows that vanish, and an empty list.
    {"The list is cleared during a drag", 6, "", "p3 v5 clr v6 u6", 0, 0, "", "", "DurationChange 0"},
    {"The list shrinks below the dragged row", 6, "", "p5 v2 clr +2 u2", 0, 0, "", "12", ""},
    {"Input on an empty list does nothing", 0, "", "Down Up Enter Del L1 R1 D1 H1 1>2 SL", 0, 0, "", "", ""},
    {"Delete of a multi-selection left over an emptied list", 3, "L1 S+ L3 S- clr", "Del", 0, 0, "", "", ""},
};

} // namespace

TEST(stdSSInteraction, ScriptedInput)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StdSSFixture f;
        f.add(c.rows);
        // held and grab start at zero for each case and carry over from setup into input, so a
        // setup that ended with a key still down would change the input.
        Script script{f};
        script.run(c.setup);
        // Events raised during setup are dropped, so only the input's events are compared.
        f.log.clear();
        // Maps each title to its entry id before the input, so the test can check afterwards that
        // ids travel with their items through drags and deletes.
        QHash<QString, ui::EntryId> idOfTitle;
        for (Integer i = 1; i <= f.pls.ListCount; ++i)
            idOfTitle.insert(f.titles()[i - 1], f.pls.ItemId(i));
        script.run(c.input);
        // Each row's entry goes with its item wherever it moves.
        for (Integer i = 1; i <= f.pls.ListCount; ++i)
            if (idOfTitle.contains(f.titles()[i - 1]) && !QString(c.input).contains("clr")) {
                // Skipped when the input clears the list, because rows added afterwards reuse
                // titles such as T1 with new ids.
                EXPECT_EQ(f.pls.ItemId(i), idOfTitle.value(f.titles()[i - 1])) << "row " << i;
            }

        EXPECT_EQ(f.pls.Selected, c.selected);
        EXPECT_EQ(f.pls.Playing, c.playing);
        EXPECT_EQ(markedRows(f), c.marks);
        EXPECT_EQ(order(f), c.order);
        // Events are compared as one comma-joined string, so both their order and their count
        // matter.
        EXPECT_EQ(f.log.join(", ").toStdString(), std::string(c.events));
        expectConsistentLooks(f);
    }
}

TEST(stdSSInteraction, TheDropBarFollowsTheSlotUnderThePointer)
{
    StdSSFixture f;
    f.add(6);
    Script s{f};
    s.step("p3");
    EXPECT_FALSE(f.pls.picPremik().visible); // no bar before the pointer moves
    const struct {
        int row; // over which the pointer stops (0 above the list, 99 far below)
        float top;
    } moves[] = {{5, 4 * 16 - 1}, {1, -1}, {0, -1}, {6, 5 * 16 - 1}, {99, 5 * 16 - 1}};
    // The expected tops place rows 16 pixels apart. Stopping over row 5 puts the 3-pixel bar at
    // 4*16-1 = 63, one pixel above row 5. Rows 0 and 1 both give -1, and rows 6 and 99 both give
    // 79, the slot above row 6, because a row dragged down lands after the row below the bar.
    for (const auto &m : moves) {
        s.step("v" + QString::number(m.row));
        const ui::PictureBox &bar = f.pls.picPremik();
        EXPECT_TRUE(bar.visible) << m.row;
        EXPECT_EQ(bar.geometry, (ui::Rect{0, m.top, 200, 3})) << m.row;
        EXPECT_EQ(bar.backColor, 0x7E511FU);
    }
    EXPECT_EQ(order(f), "123456"); // nothing moves before the release

    f.pls.rowMouseUp(3, stdSS::RightButton, 0, 0, s.offset(3, 1)); // another button leaves the drag on
    EXPECT_TRUE(f.pls.picPremik().visible);
    // Releasing over row 1 moves item 3 to the slot above row 1, giving 312456, and hides the bar.
    s.step("u1");
    EXPECT_EQ(order(f), "312456");
    EXPECT_FALSE(f.pls.picPremik().visible);
}

TEST(stdSSInteraction, ADraggedItemKeepsItsDataAndTheTotal)
{
    // Each row carries a file name, a second file name, a time and seconds. A drag must move all
    // of them together and leave the total unchanged.
    StdSSFixture f;
    f.pls.AddItem("/a.ogg", "a2", "Alpha", "1:00", 60);
    f.pls.AddItem("/b.ogg", "b2", "Bravo", "2:00", 120);
    f.pls.AddItem("/c.ogg", "c2", QString(40, 'C'), "3:00", 180); // cut
    Script s{f};
    // 3>1 moves the C item to the top. Its title is long enough to be cut, so its lblSpot must go
    // with it to row 1 and leave row 3 hidden.
    s.run("3>1");
    f.pls.GetData(1);
    EXPECT_EQ(f.pls.gFileName, "/c.ogg");
    EXPECT_EQ(f.pls.gFileName2, "c2");
    EXPECT_EQ(f.pls.gTime, "3:00");
    EXPECT_EQ(f.pls.gTimeInSeconds, 180);
    EXPECT_TRUE(f.pls.lblSpot(1).visible); // the cut title brought its "..." along
    EXPECT_FALSE(f.pls.lblSpot(3).visible);
    f.pls.GetData(3);
    EXPECT_EQ(f.pls.gTitle, "Bravo");
    // The total 60 + 120 + 180 = 360 seconds is unchanged by the move.
    EXPECT_EQ(f.pls.SkupenČasSekund, 360);
}

TEST(stdSSInteraction, HintsShowCutTitlesOnly)
{
    StdSSFixture f;
    const QString longTitle(40, 'x');
    f.pls.AddItem("/1", {}, longTitle, "1:00", 60);
    f.pls.AddItem("/2", {}, "Short", "1:00", 60);
    Script s{f};
    // A move with no button held sets each row's hint: the full title for a cut one, and empty for
    // one that fits.
    s.run("H1 H2");
    EXPECT_EQ(f.pls.lblIzbor(1).hint, longTitle);
    EXPECT_EQ(f.pls.lblIzbor(2).hint, "");

    // After the title is shortened, the stale hint stays until a move that updates hints. A
    // middle-button move updates it; a right-button move does not.
    f.pls.RefreshTitle("Now short", 1);
    f.pls.rowMouseMove(1, stdSS::RightButton, 0, 0, 0); // a right-button move keeps the old hint
    EXPECT_EQ(f.pls.lblIzbor(1).hint, longTitle);
    f.pls.rowMouseMove(1, stdSS::MiddleButton, 0, 0, 0);
    EXPECT_EQ(f.pls.lblIzbor(1).hint, "");
}

TEST(stdSSInteraction, DropsHandTheFilesToTheHostAndItsEffectBack)
{
    // dropFiles hands its arguments to the OLEDragDrop handler unchanged and returns the effect
    // the handler writes, here 1 in and 0 out.
    StdSSFixture f;
    QStringList seen;
    f.pls.events.OLEDragDrop = [&](ui::DataObject &data, ui::Long &effect, Integer &button, Integer &shift, float &x,
                                   float &y) {
        seen = data.Files;
        EXPECT_EQ(effect, 1);
        EXPECT_EQ(button, 0);
        EXPECT_EQ(shift, stdSS::CtrlMask);
        EXPECT_EQ(x, 30);
        EXPECT_EQ(y, 45);
        effect = 0;
    };
    ui::DataObject data{{"/m/a.ogg", "/m/b c.ogg"}};
    ui::Long effect = 1;
    f.pls.dropFiles(data, effect, 0, stdSS::CtrlMask, 30, 45);
    EXPECT_EQ(seen, data.Files);
    EXPECT_EQ(effect, 0);
}

// A host that changes the list inside its Play handler must not see a dangling file name.
TEST(stdSSInteraction, APlayHandlerMayClearTheList)
{
    StdSSFixture f;
    f.add(4);
    std::vector<std::string> played; // not QStrings: sharing the row's text would keep it alive
    bool clearing = false;
    f.pls.events.Play = [&](const QString &file) {
        if (clearing)
            f.pls.Clear();
        // The argument is read only after Clear, the point at which a reference into a removed row
        // would no longer be valid.
        const QString use = file;
        played.push_back(use.toStdString());
    };
    Script s{f};
    s.run("D2");
    // The first D2 played f2 with clearing off. The second D2 plays the same row again, and the
    // handler clears the list before it reads its argument.
    clearing = true;
    s.run("D2"); // the playing row re-announced directly
    f.add(4);
    // After new rows are added, D3 reaches the handler through the Play method, which clears
    // again; the expected list shows that each call saw its own name.
    s.run("D3"); // through the method Play
    EXPECT_EQ(played, (std::vector<std::string>{"f2", "f2", "f3"}));
}
