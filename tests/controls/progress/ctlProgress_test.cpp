/*
 * Exercises the progress control without a widget: its drawing surface, caption text, range
 * handling, change notifications and the saving and loading of settings through a property bag.
 * The Bar fixture sets plain colours and a framed size, and the tests read pixels back from
 * surface().image. They recognise the bar by the colour notXor gives for the fill over what lies
 * beneath it. Settings tests compare the bag's keys as an ordered list, so both which keys are
 * written and their order are checked.
 */
#include "controls/progress/ctlProgress.h"

#include "ui/PropertyBag.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using controls::ctlProgress;
using ui::rgb;

namespace {

// Only the low 24 bits are compared, so these constants carry no alpha, and at() strips alpha from
// every pixel read.
constexpr QRgb Back = 0xC0C0C0, Fore = 0x000000, Fill = 0x0000FF; // 0xRRGGBB, as QImage holds them
// The bar's pixel is the complement of pen xor pixel, kept to 24 bits: for Fill over Back,
// 0x0000FF ^ 0xC0C0C0 = 0xC0C0FF, whose complement is 0x3F3F00.
constexpr QRgb notXor(QRgb pen, QRgb pixel) { return ~(pen ^ pixel) & 0xFFFFFF; }
// BarOverText is 0x0000FF ^ 0x000000 = 0x0000FF, complemented to 0xFFFF00: black caption text as
// it shows under the bar.
constexpr QRgb BarOverBack = notXor(Fill, Back), BarOverText = notXor(Fill, Fore);

// The ambient font handed to writeProperties; it is also the caption font a load ends with when
// the bag's entry is not a font.
const ui::Font SansFont{QStringLiteral("MS Sans Serif"), 8.25f};

QRgb at(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// A new instance in plain colours, 204 x 24 with its sunken frame: a 200 x 20 inner area.
struct Bar : ::testing::Test {
    ctlProgress bar;
    void SetUp() override
    {
        bar.initProperties();
        bar.setBackColor(rgb(0xC0, 0xC0, 0xC0));
        bar.setForeColor(rgb(0, 0, 0));
        bar.setFillColor(rgb(0, 0, 0xFF));
        // With the default frame, two pixels go on each side, so 204 x 24 leaves the 200 x 20
        // image the tests expect.
        bar.resize(204, 24);
    }
    const QImage &image() const { return bar.surface().image; }
    // Columns covered by the bar, read on the top row where no caption reaches.
    int barWidth() const
    {
        int x = 0;
        // Stops at the first column that is not bar over back; the top row is read because the
        // caption never reaches it, so text pixels cannot cut the count short. An empty bar gives
        // 0.
        while (x < image().width() && at(image(), x, 0) == BarOverBack)
            ++x;
        return x;
    }
    // Every distinct colour in columns x0 up to but not including x1, over the full height; an
    // exact set proves no blended or stray pixels.
    std::set<QRgb> coloursIn(int x0, int x1) const
    {
        std::set<QRgb> out;
        for (int y = 0; y < image().height(); ++y)
            for (int x = x0; x < x1; ++x)
                out.insert(at(image(), x, y));
        return out;
    }
};

} // namespace

TEST_F(Bar, HalfCoversExactlyTheLeftHalfAndInvertsTheCaptionUnderIt)
{
    // Nothing is drawn until a value is set, so the surface starts null.
    EXPECT_TRUE(image().isNull()); // nothing drawn before the first value
    bar.setValue(50);
    ASSERT_EQ(image().size(), QSize(200, 20));
    EXPECT_EQ(bar.captionText(), "50%");
    // 50 of 0..100 covers half of the 200 inner columns, 100 of them.
    EXPECT_EQ(barWidth(), 100);
    for (int y = 0; y < 20; ++y) { // the full inner height
        // Column 99 is the last bar column and column 100 the first uncovered one; each row there
        // may be background or caption text.
        EXPECT_TRUE(at(image(), 99, y) == BarOverBack || at(image(), 99, y) == BarOverText) << y;
        EXPECT_TRUE(at(image(), 100, y) == Back || at(image(), 100, y) == Fore) << y;
    }
    // The centred caption straddles the edge: plain on the right, inverted on the left, nothing in between.
    EXPECT_EQ(coloursIn(0, 100), (std::set<QRgb>{BarOverBack, BarOverText}));
    EXPECT_EQ(coloursIn(100, 200), (std::set<QRgb>{Back, Fore}));
}

TEST_F(Bar, ClampsOnlyTheDrawingAndRoundsThePercentageHalfUp)
{
    struct Case {
        int min, max;
        double value;
        int expectedValue, expectedBar;
        const char *caption;
    };
    // value() keeps what was set while the bar and percentage are held to the range: 150 in 0..100
    // still reads back 150 but draws 200 columns and 100%. One in 0..8 is 12.5%, shown as 13%,
    // with 200 / 8 = 25 columns. Halves in the value itself go to the even neighbour: 50.5 becomes
    // 50, 51.5 becomes 52, drawn as 104 columns.
    const std::vector<Case> cases{
        {0, 100, 150, 150, 200, "100%"},  {0, 100, -20, -20, 0, "0%"},   {20, 70, 45, 45, 100, "50%"},
        {0, 8, 1, 1, 25, "13%"},          {0, 100, 50.5, 50, 100, "50%"}, {0, 100, 51.5, 52, 104, "52%"},
        {50, 50, 50, 50, 0, "0%"},        {50, 50, 80, 80, 0, "0%"},     {100, 0, 50, 50, 200, "100%"},
        {-2147483647 - 1, 2147483647, 2147483647, 2147483647, 200, "100%"},
    };
    // An empty range 50..50 shows 0% and no bar even above it, a reversed range 100..0 draws 50 at
    // full width, and the widest 32-bit range must still give 200 columns for its maximum.
    for (const Case &c : cases) {
        bar.setMin(c.min);
        bar.setMax(c.max);
        bar.setValue(c.value);
        EXPECT_EQ(bar.value(), c.expectedValue) << c.min << ".." << c.max << " " << c.value;
        EXPECT_EQ(barWidth(), c.expectedBar) << c.min << ".." << c.max << " " << c.value;
        EXPECT_EQ(bar.captionText(), c.caption) << c.min << ".." << c.max << " " << c.value;
    }
}

TEST_F(Bar, ValueThatIsNoLongLeavesEverythingAsItWas)
{
    bar.setValue(30);
    const QImage before = image();
    // 1e12 is beyond the 32-bit range, so the setter throws and both the stored value and the
    // drawn image stay as they were.
    EXPECT_THROW(bar.setValue(1e12), ui::OverflowError);
    EXPECT_EQ(bar.value(), 30);
    EXPECT_EQ(image(), before);
}

TEST_F(Bar, CaptionStyles)
{
    struct Case {
        int style;
        const char *caption, *expected;
    };
    // The style acts as two flags: 1 shows the caption, 2 the percentage, 3 both joined by one
    // space. Higher bits change nothing, so 7 acts as 3, and -1 with an empty caption shows only
    // 45%.
    const std::vector<Case> cases{
        {0, "Song", ""},         {1, "Song", "Song"}, {1, "", ""},         {2, "Song", "45%"},
        {3, "Song", "Song 45%"}, {3, "", "45%"},      {7, "Song", "Song 45%"}, {-1, "", "45%"},
        {3, "  Song  ", "Song 45%"},
    };
    for (const Case &c : cases) {
        bar.setCaptionStyle(c.style);
        bar.setCaption(c.caption);
        bar.setValue(45);
        EXPECT_EQ(bar.captionText(), c.expected) << c.style << " '" << c.caption << "'";
    }
    // The last case set the caption with spaces around it; it is stored trimmed.
    EXPECT_EQ(bar.Caption(), "Song");

    bar.setCaptionStyle(0); // only the bar: no caption pixels anywhere
    bar.setValue(45);
    // With style 0, 45 of 100 covers 90 of 200 columns and no caption pixel appears on either
    // side.
    EXPECT_EQ(coloursIn(0, 90), (std::set<QRgb>{BarOverBack}));
    EXPECT_EQ(coloursIn(90, 200), (std::set<QRgb>{Back}));

    // 40000 is above 32767, beyond a 16-bit number.
    EXPECT_THROW(bar.setCaptionStyle(40000), ui::OverflowError); // kept as a 16-bit number
}

TEST_F(Bar, NothingButValueRedrawsAndOnlyValueStaysSilent)
{
    int changes = 0, repaints = 0;
    // These container hooks count property-change notifications and repaint requests separately.
    bar.container.PropertyChanged = [&] { ++changes; };
    bar.container.repaint = [&] { ++repaints; };
    bar.setValue(50);
    EXPECT_EQ(changes, 0);
    // The first value repaints once and raises no property change.
    EXPECT_EQ(repaints, 1);
    const QImage drawn = image();

    const std::vector<std::function<void()>> setters{
        [&] { bar.setAppearance(0); },       [&] { bar.setCaption("Song"); },
        [&] { bar.setMax(200); },            [&] { bar.setMin(10); },
        [&] { bar.setEnabled(false); },      [&] { bar.setBorderStyle(0); },
        [&] { bar.setCaptionStyle(3); },     [&] { bar.setCaptionFont({"Arial", 14, true}); },
        [&] { bar.setFillColor(rgb(0, 255, 0)); }, [&] { bar.setForeColor(rgb(255, 0, 0)); },
        [&] { bar.setBackColor(rgb(255, 255, 255)); },
    };
    // Each of the eleven setters must raise exactly one change, counted in order.
    for (size_t i = 0; i < setters.size(); ++i) {
        setters[i]();
        EXPECT_EQ(changes, int(i) + 1) << "setter " << i;
    }
    // Neither the setters nor a resize redraw: the image keeps its old size and content until the
    // next value.
    bar.resize(300, 40);
    EXPECT_EQ(image(), drawn);
    EXPECT_EQ(repaints, 1);

    bar.setValue(50);
    EXPECT_EQ(image().size(), QSize(300, 40)); // no frame now
    // The range is now 10..200, so 50 is 40 / 190 = 21.05%, shown as 21% after the caption with
    // style 3.
    EXPECT_EQ(bar.captionText(), "Song 21%");
    // With no frame, pixel 0,0 lies inside the bar: green fill over the new white background.
    EXPECT_EQ(at(image(), 0, 0), notXor(0x00FF00, 0xFFFFFF));
    EXPECT_EQ(changes, 11);
}

TEST_F(Bar, RefusedFrameStylesChangeNothing)
{
    EXPECT_THROW(bar.setAppearance(2), std::invalid_argument);
    EXPECT_THROW(bar.setBorderStyle(-1), std::invalid_argument);
    // The refused calls left appearance and border style at their defaults of 1.
    EXPECT_EQ(bar.Appearance(), 1);
    EXPECT_EQ(bar.BorderStyle(), 1);
}

TEST(ctlProgressFrame, TheImageCoversTheAreaInsideTheFrame)
{
    struct Case {
        int appearance, borderStyle;
        QSize inner;
    };
    // Appearance 1 with border style 1 takes two pixels a side (100 x 20 becomes 96 x 16),
    // appearance 0 takes one, and border style 0 removes the frame whatever the appearance.
    for (const Case &c : std::vector<Case>{{1, 1, {96, 16}}, {0, 1, {98, 18}}, {1, 0, {100, 20}}, {0, 0, {100, 20}}}) {
        ctlProgress bar;
        bar.initProperties();
        bar.setAppearance(c.appearance);
        bar.setBorderStyle(c.borderStyle);
        bar.resize(100, 20);
        bar.setValue(10);
        EXPECT_EQ(bar.surface().image.size(), c.inner) << c.appearance << c.borderStyle;
    }
}

TEST(ctlProgressSettings, AtTheirDefaultsOnlyTheSixAlwaysWrittenKeysAreSaved)
{
    ctlProgress loaded;
    loaded.readProperties(ui::PropertyBag());
    ui::PropertyBag bag;
    loaded.writeProperties(bag, SansFont);
    // Loading an empty bag gives the load defaults, and at those only six keys are written, in
    // this fixed order.
    EXPECT_EQ(bag.keys(), QStringList({"Appearance", "ForeColor", "BackColor", "FillColor", "Caption", "CaptionFont"}));

    // A new instance differs in its caption style; a changed range is saved after the caption.
    ctlProgress fresh;
    fresh.initProperties();
    fresh.setMax(200);
    bag.clear();
    fresh.writeProperties(bag, SansFont);
    // initProperties sets caption style 2, which differs from the load default of 3, so it is
    // written; the changed Max follows Caption.
    EXPECT_EQ(bag.keys(), QStringList({"Appearance", "ForeColor", "BackColor", "FillColor", "CaptionStyle", "Caption",
                                       "Max", "CaptionFont"}));
    EXPECT_EQ(bag.read("CaptionStyle").toInt(), 2);
    EXPECT_EQ(bag.read("FillColor").toLongLong(), 0xFF0000);
    EXPECT_EQ(bag.read("BackColor").toLongLong(), 0x8000000F);

    fresh.setMin(-5);
    fresh.setBorderStyle(0);
    fresh.setEnabled(false);
    bag.clear();
    fresh.writeProperties(bag, ui::Font{}); // another ambient font
    // An ambient font other than the caption's adds Font; the other changed settings fill in at
    // their fixed places.
    EXPECT_EQ(bag.keys(), QStringList({"Appearance", "ForeColor", "BackColor", "FillColor", "Font", "BorderStyle",
                                       "CaptionStyle", "Enabled", "Caption", "Max", "Min", "CaptionFont"}));
}

TEST(ctlProgressSettings, LoadGivesBackWhatWasSaved)
{
    ctlProgress saved;
    saved.initProperties();
    saved.setAppearance(0);
    saved.setForeColor(ui::SystemWindowText);
    saved.setBackColor(rgb(1, 2, 3));
    saved.setFillColor(rgb(200, 100, 0));
    saved.setBorderStyle(0);
    saved.setCaptionStyle(1);
    saved.setEnabled(false);
    saved.setCaption("On air");
    saved.setMax(300);
    saved.setMin(-300);
    saved.setCaptionFont({"Arial", 12, true, true});
    ui::PropertyBag bag;
    saved.writeProperties(bag, SansFont);

    ctlProgress loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.Appearance(), 0);
    EXPECT_EQ(loaded.ForeColor(), ui::SystemWindowText);
    EXPECT_EQ(loaded.BackColor(), rgb(1, 2, 3));
    EXPECT_EQ(loaded.FillColor(), rgb(200, 100, 0));
    EXPECT_EQ(loaded.BorderStyle(), 0);
    EXPECT_EQ(loaded.CaptionStyle(), 1);
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_EQ(loaded.Caption(), "On air");
    EXPECT_EQ(loaded.Max(), 300);
    EXPECT_EQ(loaded.Min(), -300);
    EXPECT_EQ(loaded.CaptionFont(), (ui::Font{"Arial", 12, true, true}));

    // The drawing font is the loaded one.
    loaded.resize(200, 30);
    loaded.setValue(0);
    // Caption style 1 shows only the caption, so the value adds no percentage.
    EXPECT_EQ(loaded.captionText(), "On air");
}

TEST(ctlProgressSettings, AValueThatCannotBeUsedKeepsItsPropertyAndLoadingGoesOn)
{
    ui::PropertyBag bag;
    bag.write("Appearance", 0);
    bag.write("ForeColor", "red");        // not a number
    bag.write("BackColor", -2147483643);  // the signed reading of a system colour
    bag.write("FillColor", 1e12);         // not a 32-bit colour
    bag.write("BorderStyle", 7);          // no such frame
    bag.write("Enabled", "maybe");
    bag.write("Caption", "  Song  ");
    bag.write("Max", "lots");
    bag.write("Min", "-25");
    bag.write("CaptionFont", "Arial");    // not a font
    bag.write("Font", QVariant::fromValue(ui::Font{"Arial", 20})); // saved, never read

    ctlProgress loaded;
    // An unusable entry leaves its property at the load default and the following keys still load:
    // "red" gives the default fore colour and 7 the default border style.
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.Appearance(), 0);
    EXPECT_EQ(loaded.ForeColor(), ui::SystemButtonText);
    EXPECT_EQ(loaded.BackColor(), ui::SystemWindowBackground);
    // 1e12 does not fit a 32-bit colour, so the fill colour stays at 0.
    EXPECT_EQ(loaded.FillColor(), 0u);
    EXPECT_EQ(loaded.BorderStyle(), 1);
    EXPECT_EQ(loaded.CaptionStyle(), 3); // missing
    EXPECT_TRUE(loaded.Enabled());
    EXPECT_EQ(loaded.Caption(), "Song");
    // "lots" is not a number and leaves Max at 0, while the text "-25" is read as the number -25.
    EXPECT_EQ(loaded.Max(), 0);
    EXPECT_EQ(loaded.Min(), -25);
    EXPECT_EQ(loaded.CaptionFont(), SansFont);
}
