// The colour properties: each lives in one template element and repaints the rows that show it.
#include "controls/stdss/stdSS.h"

#include "controls/stdss/StdSSDefaultColours.h"

#include <cstdint>
#include <limits>

using ui::Colour;
using ui::Integer;

namespace {

// The rows that wear the normal (unmarked) or the selected (marked) text; the playing row wears its own.
template <typename Paint> void eachRowWearing(std::vector<StdSSRow> &rows, Integer playing, bool marked, Paint paint)
{
    // Indices run from 1 so they can be compared with Playing; row i is rows[i-1]. Example: three
    // rows, playing 2, marked true paints rows 1 and 3 if they are marked. With playing 0 no row
    // is left out.
    for (int i = 1; i <= int(rows.size()); ++i)
        if (rows[std::size_t(i - 1)].marked == marked && i != playing)
            paint(rows[std::size_t(i - 1)]);
}

} // namespace

// Each getter reads the template element the property lives in, never a row;
// SelectedTitleBackColor and SelectedBorderColor both read m_shpOzadje0, one as fill and one as
// border.
Colour stdSS::BackgroundColor() const { return m_PicOzadje.backColor; }
Colour stdSS::BackgroundTimeColor() const { return m_shpČas0.fillColor; }
Colour stdSS::SelectedTimeTextColor() const { return m_lblČasA.foreColor; }
Colour stdSS::PlayedTimeTextColor() const { return m_lblČasB.foreColor; }
Colour stdSS::TimeTextColor() const { return m_lblČas0.foreColor; }
Colour stdSS::PlayedTitleTextColor() const { return m_lblImeB.foreColor; }
Colour stdSS::TitleTextColor() const { return m_lblIme0.foreColor; }
Colour stdSS::SelectedTitleTextColor() const { return m_lblImeA.foreColor; }
Colour stdSS::SelectedTitleBackColor() const { return m_shpOzadje0.fillColor; }
Colour stdSS::SelectedTimeBackColor() const { return m_shpČasA.fillColor; }
Colour stdSS::SelectedBorderColor() const { return m_shpOzadje0.borderColor; }
Colour stdSS::PlayedBorderColor() const { return m_shpČasB.borderColor; }
// Held in a field of its own rather than in a template element.
Colour stdSS::SkippedColor() const { return m_skippedColour; }

// Drawn only on the rows marked skipped: the others show nothing of it.
void stdSS::setSkippedColor(Colour Color)
{
    // No row stores this colour: skipLine reads m_skippedColour each time it builds a row's line.
    m_skippedColour = Color;
    redraw();
}

// Row backgrounds and joining lines always wear their template's colours, so setting the
// template repaints every row.
void stdSS::setSelectedTitleBackColor(Colour Color)
{
    // shpOzadje copies m_shpOzadje0 for every row and Črta takes m_Črta0.color, so no row walk is
    // needed.
    m_shpOzadje0.fillColor = Color;
    m_Črta0.color = Color;
    redraw();
}

void stdSS::setSelectedTimeBackColor(Colour Color)
{
    // The time cell is the exception: each row holds its own cellFill, copied from a template when
    // the row is marked or unmarked.
    m_shpČasA.fillColor = Color;
    m_ČrtaČas0.color = Color;
    // Rows already marked keep the fill setMarkedCell gave them, so they are repainted here;
    // unmarked rows hold m_shpČas0's fill and are left alone.
    for (StdSSRow &r : m_rows)
        if (r.marked)
            r.cellFill = Color;
    redraw();
}

void stdSS::setSelectedBorderColor(Colour Color)
{
    m_shpOzadje0.borderColor = Color;
    redraw();
}

void stdSS::setPlayedBorderColor(Colour Color)
{
    // m_shpČasB is the one frame drawn round the playing row; no row holds a copy.
    m_shpČasB.borderColor = Color;
    redraw();
}

void stdSS::setBackgroundColor(Colour Color)
{
    m_PicOzadje.backColor = Color;
    redraw();
}

void stdSS::setBackgroundTimeColor(Colour Color)
{
    m_shpČas0.fillColor = Color;
    // Mirror of setSelectedTimeBackColor: only the unmarked rows' cells hold this fill.
    for (StdSSRow &r : m_rows)
        if (!r.marked)
            r.cellFill = Color;
    redraw();
}

void stdSS::setSelectedTimeTextColor(Colour Color)
{
    m_lblČasA.foreColor = Color;
    // The playing row is skipped: it keeps the played colour whatever its mark.
    eachRowWearing(m_rows, Playing, true, [&](StdSSRow &r) { r.timeStyle.colour = Color; });
    redraw();
}

void stdSS::setTimeTextColor(Colour Color)
{
    m_lblČas0.foreColor = Color;
    eachRowWearing(m_rows, Playing, false, [&](StdSSRow &r) { r.timeStyle.colour = Color; });
    redraw();
}

void stdSS::setPlayedTimeTextColor(Colour Color)
{
    m_lblČasB.foreColor = Color;
    // Only the playing row wears the played colour; the guard skips the write when no row is
    // playing.
    if (isRow(Playing))
        row(Playing).timeStyle.colour = Color;
    redraw();
}

void stdSS::setTitleTextColor(Colour Color)
{
    m_lblIme0.foreColor = Color;
    m_lblŠtevilka0.foreColor = Color;
    // Title and number of each unmarked, non-playing row are repainted together, as the number
    // shares the title's colour in every look.
    eachRowWearing(m_rows, Playing, false, [&](StdSSRow &r) { r.titleStyle.colour = r.numberStyle.colour = Color; });
    redraw();
}

void stdSS::setPlayedTitleTextColor(Colour Color)
{
    m_lblImeB.foreColor = Color;
    m_lblŠtevilkaB.foreColor = Color;
    if (isRow(Playing)) {
        row(Playing).titleStyle.colour = Color;
        row(Playing).numberStyle.colour = Color;
    }
    redraw();
}

void stdSS::setSelectedTitleTextColor(Colour Color)
{
    m_lblImeA.foreColor = Color;
    m_lblŠtevilkaA.foreColor = Color;
    eachRowWearing(m_rows, Playing, true, [&](StdSSRow &r) { r.titleStyle.colour = r.numberStyle.colour = Color; });
    redraw();
}

namespace {

// One entry per colour property: the setting's key, the default used when the stored value is
// missing or unusable, and member pointers to getter and setter, so reading and writing walk one
// table.
struct ColourKey {
    const char *key;
    Colour defaultValue;
    Colour (stdSS::*get)() const;
    void (stdSS::*set)(Colour);
};

// The order in which the settings are read and written.
const ColourKey colourKeys[] = {
    {"BackgroundColor", stdss_defaults::Background, &stdSS::BackgroundColor, &stdSS::setBackgroundColor},
    {"SelectedBorderColor", stdss_defaults::SelectedBorder, &stdSS::SelectedBorderColor,
     &stdSS::setSelectedBorderColor},
    {"SelectedTitleBackColor", stdss_defaults::SelectedTitleBack, &stdSS::SelectedTitleBackColor,
     &stdSS::setSelectedTitleBackColor},
    {"SelectedTimeBackColor", stdss_defaults::SelectedTimeBack, &stdSS::SelectedTimeBackColor,
     &stdSS::setSelectedTimeBackColor},
    {"BackgroundTimeColor", stdss_defaults::BackgroundTime, &stdSS::BackgroundTimeColor,
     &stdSS::setBackgroundTimeColor},
    {"TimeTextColor", stdss_defaults::TimeText, &stdSS::TimeTextColor, &stdSS::setTimeTextColor},
    {"TitleTextColor", stdss_defaults::TitleText, &stdSS::TitleTextColor, &stdSS::setTitleTextColor},
    {"SelectedTitleTextColor", stdss_defaults::SelectedTitleText, &stdSS::SelectedTitleTextColor,
     &stdSS::setSelectedTitleTextColor},
    {"SelectedTimeTextColor", stdss_defaults::SelectedTimeText, &stdSS::SelectedTimeTextColor,
     &stdSS::setSelectedTimeTextColor},
    {"PlayedTimeTextColor", stdss_defaults::PlayedText, &stdSS::PlayedTimeTextColor, &stdSS::setPlayedTimeTextColor},
    {"PlayedTitleTextColor", stdss_defaults::PlayedText, &stdSS::PlayedTitleTextColor, &stdSS::setPlayedTitleTextColor},
    {"PlayedBorderColor", stdss_defaults::PlayedBorder, &stdSS::PlayedBorderColor, &stdSS::setPlayedBorderColor},
    {"SkippedColor", stdss_defaults::Skipped, &stdSS::SkippedColor, &stdSS::setSkippedColor},
};

// The colour passes through ui::Long before widening, so the stored number is the signed 32-bit
// form described above ReadProperties.
qlonglong storedForm(Colour c) { return qlonglong(ui::Long(c)); }

} // namespace

// Colours are stored as 32-bit signed decimals, so system colours read back negative. A value
// that is no number or does not fit 32 bits is unusable: the default stands in for it.
void stdSS::ReadProperties(const ui::PropertyBag &bag)
{
    for (const ColourKey &k : colourKeys) {
        bool ok = false;
        // The default goes in stored form, so a missing key reads back as the default; ok turns
        // false when the value is not a number.
        const qlonglong stored = bag.read(k.key, storedForm(k.defaultValue)).toLongLong(&ok);
        // Accepts from the least ui::Long up to the largest 32-bit unsigned value, so both signed
        // and unsigned spellings of 32 bits pass. Example: -1 passes; 4294967296 does not, and the
        // default is set.
        const bool fits =
            ok && stored >= std::numeric_limits<ui::Long>::min() && stored <= std::numeric_limits<std::uint32_t>::max();
        (this->*k.set)(fits ? Colour(stored) : k.defaultValue);
    }
}

void stdSS::WriteProperties(ui::PropertyBag &bag) const
{
    // Written in table order, each with its default in the same stored form ReadProperties passes
    // to bag.read.
    for (const ColourKey &k : colourKeys)
        bag.write(k.key, storedForm((this->*k.get)()), storedForm(k.defaultValue));
}
