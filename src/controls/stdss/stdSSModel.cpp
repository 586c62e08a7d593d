// Rows, their data, the running total, and the views of the row elements.
#include "controls/stdss/stdSS.h"

#include "controls/stdss/StdSSDefaultColours.h"

#include <algorithm>
#include <cmath>
#include <string>

using ui::Integer;
using ui::Long;

namespace {

// Fill of m_picPremik, the bar rowMouseMove shows at the drop slot while a row is dragged.
constexpr ui::Colour DropBarColour = 0x7E511F;
// Passed as the last field of every template font.
constexpr int CentralEuropean = 238;

// Templates are hidden: rows are never shown through them, only through copies the element views
// build.
ui::Label textTemplate(ui::Colour colour, bool bold)
{
    ui::Label l;
    l.autoSize = true;
    l.font = ui::Font{QStringLiteral("Arial"), 8.25f, bold, false, false, CentralEuropean};
    l.foreColor = colour;
    l.visible = false;
    return l;
}

ui::PictureBox box(ui::Rect geometry, ui::Colour colour, bool visible)
{
    ui::PictureBox b;
    b.geometry = geometry;
    b.backColor = colour;
    b.visible = visible;
    return b;
}

} // namespace

// Builds three style sets, 0 for normal, A for selected and B for playing, which templatesOf picks
// between; the row pitch comes from the measured text height.
stdSS::stdSS(const ui::TextMetrics &metrics, ui::TwipsPerPixel twips) : m_metrics(metrics), m_twips(twips)
{
    m_lblŠtevilka0 = textTemplate(stdss_defaults::TitleText, false);
    m_lblIme0 = textTemplate(stdss_defaults::TitleText, false);
    m_lblČas0 = textTemplate(stdss_defaults::TimeText, false);
    // The time label keeps a fixed width and right alignment instead of sizing to its text.
    m_lblČas0.autoSize = false;
    m_lblČas0.alignment = ui::Alignment::Right;
    m_lblSpot0 = textTemplate(stdss_defaults::TitleText, false);
    m_lblSpot0.caption = QStringLiteral("...");
    // Opaque, so its back colour hides the cut end of the title it is laid over.
    m_lblSpot0.opaque = true;
    m_lblSpot0.backColor = stdss_defaults::Background;
    m_lblIzbor0.visible = false;
    m_lblŠtevilkaA = textTemplate(stdss_defaults::SelectedTitleText, true);
    m_lblImeA = textTemplate(stdss_defaults::SelectedTitleText, true);
    m_lblČasA = textTemplate(stdss_defaults::SelectedTimeText, true);
    m_lblŠtevilkaB = textTemplate(stdss_defaults::PlayedText, true);
    m_lblImeB = textTemplate(stdss_defaults::PlayedText, true);
    m_lblČasB = textTemplate(stdss_defaults::PlayedText, true);

    m_shpOzadje0 = ui::Shape{{}, false, true, stdss_defaults::SelectedTitleBack, true, stdss_defaults::SelectedBorder};
    m_shpČas0 = ui::Shape{{}, false, true, stdss_defaults::BackgroundTime, false, 0};
    m_shpČasA = ui::Shape{{}, false, true, stdss_defaults::SelectedTimeBack, false, 0};
    // Starts with DesignPlayedBorder; ReadProperties sets PlayedBorder when the bag has no such
    // key.
    m_shpČasB = ui::Shape{{}, false, false, 0, true, stdss_defaults::DesignPlayedBorder};
    // Each joining line starts in the colour of the background it joins, as the colour setters
    // keep them.
    m_Črta0 = ui::Line{0, 0, 0, 0, false, stdss_defaults::SelectedTitleBack};
    m_ČrtaČas0 = ui::Line{0, 0, 0, 0, false, stdss_defaults::SelectedTimeBack};

    const float h = m_metrics.textHeight(m_lblŠtevilka0.font);
    // Example: a text height of 14 gives a pitch of 16; bringIntoView and rowsInView count rows in
    // steps of this pitch.
    m_pitch = h + 2;
    for (ui::Label *l :
         {&m_lblŠtevilka0, &m_lblIme0, &m_lblSpot0, &m_lblŠtevilkaA, &m_lblImeA, &m_lblŠtevilkaB, &m_lblImeB})
        l->fitToText(m_metrics);
    for (ui::Label *l : {&m_lblČas0, &m_lblČasA, &m_lblČasB})
        l->geometry = {0, 1, float(ŠirinaČasa - 2), h};

    // The canvas stays hidden until AddItem adds a row, and Clear hides it again.
    m_PicOzadje = box({0, 0, 0, 0}, stdss_defaults::Background, false);
    // 45 twips tall, converted to pixels with the vertical factor.
    m_picPremik = box({0, 0, 0, 45.0f / m_twips.y}, DropBarColour, false);

    // applyScrollBarRule shows m_picScroll when the content is taller than the control or
    // AShowScroller is set.
    m_picScroll = box({0, 0, 16, 0}, ui::rgb(0, 0, 0), false);
    m_PicGor = box({0, 0, 16, 16}, ui::rgb(255, 0, 255), false);
    m_PicDol = box({0, 315, 16, 16}, ui::rgb(255, 0, 255), false);
    m_PicPoljeDrsnika = box({0, 30, 16, 221}, ui::rgb(255, 128, 255), true);
    m_PicDrsnik = box({0, 0, 16, 96}, ui::rgb(192, 0, 192), true);
    m_PicDrsnikD = box({0, 40, 16, 96}, ui::rgb(192, 0, 192), false);
    for (ui::PictureBox *cap : {&m_PicDrsnikGor, &m_PicDrsnikDol, &m_PicDrsnikDGor, &m_PicDrsnikDDol})
        *cap = box({0, 0, 16, 16}, ui::rgb(255, 0, 255), false);
}

void stdSS::requireRow(Integer i, const char *operation) const
{
    // Example message: "Play: the playlist has no row 5 (it has 1 row)".
    if (!isRow(i))
        throw ui::IndexError(std::string(operation) + ": the playlist has no row " + std::to_string(i) + " (it has " +
                             std::to_string(m_rows.size()) + (m_rows.size() == 1 ? " row)" : " rows)"));
}

void stdSS::raiseDurationChange()
{
    // Passes the running total in seconds, as already updated by the caller.
    if (events.DurationChange)
        events.DurationChange(SkupenČasSekund);
}

// Size and the remaining font fields come from the template; name, bold and italic from the row's
// style, so widths are measured in the font the row wears.
ui::Font stdSS::fontOf(const ui::Label &templ, const ui::TextStyle &style) const
{
    ui::Font f = templ.font;
    f.name = style.fontName;
    f.bold = style.bold;
    f.italic = style.italic;
    return f;
}

void stdSS::AddItem(const QString &FileName, const QString &FileName2, const QString &Title, const QString &Time,
                    Long TimeInSeconds, ui::EntryId Id)
{
    // Checked before anything changes, so a refused row leaves the list exactly as it was.
    if (m_rows.size() >= 32767)
        throw ui::OverflowError("The playlist is full: it holds at most 32767 rows");
    // ui::addLong runs before m_rows changes, so whatever it does with a total that does not fit
    // happens while the list is untouched.
    const Long total = ui::addLong(SkupenČasSekund, TimeInSeconds);

    // The new row's 1-based index; ListCount is updated before the push.
    const Integer n = Integer(m_rows.size() + 1);
    ListCount = n;
    StdSSRow r;
    // An Id that tests false is replaced by ui::newEntryId().
    r.id = Id ? Id : ui::newEntryId();
    // The row starts in the normal templates' styles, unmarked.
    r.numberStyle = m_lblŠtevilka0.style();
    r.titleStyle = m_lblIme0.style();
    r.timeStyle = m_lblČas0.style();
    r.spotStyle = m_lblSpot0.style();
    r.spotBack = m_lblSpot0.backColor;
    r.cellFill = m_shpČas0.fillColor;
    // Pushed before DurationChange is raised, so the handler already sees the new row.
    m_rows.push_back(std::move(r));

    SkupenČasSekund = total;
    raiseDurationChange();
    // The reference below is taken only after the event, since its handler may change m_rows.
    if (!isRow(n)) // the handler emptied the list
        return;

    const float w = m_PicOzadje.geometry.width;
    // h is the text height; the cell height h + 3 equals the pitch + 1, as setUnmarkedCell gives.
    const float h = m_pitch - 2;
    StdSSRow &row = this->row(n);
    row.fileName2 = FileName2;
    // Caption "n. " measured in the number's font: row 12 measures "12. ".
    row.numberWidth = m_metrics.textWidth(fontOf(m_lblŠtevilka0, row.numberStyle), QString::number(n) + ". ");
    row.title = Title;
    row.fileName = FileName;
    row.titleLeft = 2 + row.numberWidth;
    row.titleWidth = m_metrics.textWidth(fontOf(m_lblIme0, row.titleStyle), Title);
    row.time = Time;
    row.timeWidth = float(ŠirinaČasa - 2);
    row.seconds = TimeInSeconds;
    // Example: canvas 200 wide, ŠirinaČasa 30: timeLeft 171, cellLeft 170, cellWidth 31.
    row.timeLeft = w - float(ŠirinaČasa) + 1;
    row.spotStyle = m_lblIme0.style();
    row.spotBack = m_PicOzadje.backColor;
    row.spotWidth = m_metrics.textWidth(fontOf(m_lblIme0, row.spotStyle), m_lblSpot0.caption);
    row.spotLeft = row.timeLeft - row.spotWidth;
    row.backWidth = w;
    row.cellLeft = row.timeLeft - 1;
    row.cellTopOffset = 0;
    row.cellWidth = w - row.cellLeft + 1;
    row.cellHeight = h + 3;
    row.lineX2 = row.cellLeft;
    row.timeLineX1 = row.cellLeft;
    row.timeLineX2 = w;
    row.hitWidth = w;
    row.shown = true;
    // Example: titleLeft 20, timeLeft 171 leaves 151; a title 160 wide shows the "..." mark.
    if (row.timeLeft - row.titleLeft < row.titleWidth)
        row.spotVisible = true;
    // Queued so the next content-resize pass aligns this row without re-laying the others.
    touch(n);

    // Rows share their bottom line: pitch 16 and three rows give a canvas 49 high. A changed
    // height runs contentResized.
    setCanvasHeight((h + 3 - 1) * float(n) + 1);
    if (!m_PicOzadje.visible)
        m_PicOzadje.visible = true;
    LegaDrsnika();
    redraw();
}

void stdSS::Clear()
{
    // Nothing here can fail: the control always ends empty.
    SkupenČasSekund = 0;
    // Raised while the rows still exist, before they are removed.
    raiseDurationChange();
    m_rows.clear();
    m_pendingRows.clear();
    if (m_PicOzadje.visible)
        m_PicOzadje.visible = false;
    setCanvasHeight(0);
    setCanvasTop(0);
    // A forced scroll bar stays visible even with no rows.
    if (!AShowScroller)
        m_picScroll.visible = false;
    m_shpČasB.visible = false;
    ListCount = 0;
    Selected = 0;
    Playing = 0;
    LegaDrsnika();
    gFileName.clear();
    gFileName2.clear();
    gTitle.clear();
    // After Clear gTime reads "0", while GetData with an index below 1 leaves it empty.
    gTime = QStringLiteral("0");
    gTimeInSeconds = 0;
    redraw();
}

// Results land in the g fields: an index below 1 empties them; an index past the last row throws.
void stdSS::GetData(Integer Index)
{
    if (Index < 1) {
        gFileName.clear();
        gFileName2.clear();
        gTitle.clear();
        gTime.clear();
        gTimeInSeconds = 0;
        return;
    }
    requireRow(Index, "GetData");
    const StdSSRow &r = row(Index);
    gFileName = r.fileName;
    gFileName2 = r.fileName2;
    gTitle = r.title;
    gTime = r.time;
    gTimeInSeconds = r.seconds;
}

ui::EntryId stdSS::ItemId(Integer Index) const
{
    requireRow(Index, "ItemId");
    return row(Index).id;
}

void stdSS::setSkipped(Integer Index, bool Skipped)
{
    requireRow(Index, "setSkipped");
    // std::exchange returns the old flag, so a redraw follows only a real change.
    if (std::exchange(row(Index).skipped, Skipped) != Skipped)
        redraw();
}

void stdSS::setAirRunning(bool running)
{
    if (std::exchange(m_airRunning, running) != running)
        redraw(); // nothing drawn changes: the host's listeners learn of it
}

QString stdSS::rowHint(Integer Index) const
{
    // An index past the rows throws through checkElement; 0 reads the template's hint.
    const QString hint = lblIzbor(Index).hint;
    const QString detail = m_rowDetail ? m_rowDetail(Index) : QString();
    // The newline is added only when both parts are non-empty: "A" and "" give "A", "A" and "B"
    // give "A\nB".
    return hint.isEmpty() || detail.isEmpty() ? hint + detail : hint + u'\n' + detail;
}

bool stdSS::Skipped(Integer Index) const
{
    requireRow(Index, "Skipped");
    return row(Index).skipped;
}

// Element views.

namespace {

void checkElement(Integer i, std::size_t rows)
{
    // Valid indices run from 0, the template, to the row count: with three rows 4 throws.
    if (i < 0 || std::size_t(i) > rows)
        throw ui::IndexError("element " + std::to_string(i) + " does not exist");
}

} // namespace

// Each view is a copy of the template filled from the row's stored fields; changing it changes
// nothing in the control.
ui::Label stdSS::lblŠtevilka(Integer i) const
{
    checkElement(i, m_rows.size());
    if (i == 0)
        return m_lblŠtevilka0;
    const StdSSRow &r = row(i);
    ui::Label l = m_lblŠtevilka0;
    // The same "i. " text applyTextStyle and AddItem measured for numberWidth.
    l.caption = QString::number(i) + QStringLiteral(". ");
    l.applyStyle(r.numberStyle);
    l.geometry = {2, rowTop(i) + 1, r.numberWidth, m_pitch - 2};
    l.visible = r.shown;
    // The number's tag carries fileName2, the title's fileName and the time's the seconds as text.
    l.tag = r.fileName2;
    return l;
}

ui::Label stdSS::lblIme(Integer i) const
{
    checkElement(i, m_rows.size());
    if (i == 0)
        return m_lblIme0;
    const StdSSRow &r = row(i);
    ui::Label l = m_lblIme0;
    l.caption = r.title;
    l.applyStyle(r.titleStyle);
    l.geometry = {r.titleLeft, rowTop(i) + 1, r.titleWidth, m_pitch - 2};
    l.visible = r.shown;
    l.tag = r.fileName;
    return l;
}

ui::Label stdSS::lblČas(Integer i) const
{
    checkElement(i, m_rows.size());
    if (i == 0)
        return m_lblČas0;
    const StdSSRow &r = row(i);
    ui::Label l = m_lblČas0;
    l.caption = r.time;
    l.applyStyle(r.timeStyle);
    // Height comes from the time template, not from the pitch.
    l.geometry = {r.timeLeft, rowTop(i) + 1, r.timeWidth, m_lblČas0.geometry.height};
    l.visible = r.shown;
    l.tag = QString::number(r.seconds);
    return l;
}

ui::Label stdSS::lblSpot(Integer i) const
{
    checkElement(i, m_rows.size());
    if (i == 0)
        return m_lblSpot0;
    const StdSSRow &r = row(i);
    ui::Label l = m_lblSpot0;
    l.applyStyle(r.spotStyle);
    l.backColor = r.spotBack;
    l.geometry = {r.spotLeft, rowTop(i) + 1, r.spotWidth, m_pitch - 2};
    l.visible = r.spotVisible;
    return l;
}

ui::Shape stdSS::shpOzadje(Integer i) const
{
    checkElement(i, m_rows.size());
    if (i == 0)
        return m_shpOzadje0;
    const StdSSRow &r = row(i);
    ui::Shape s = m_shpOzadje0;
    // One pixel taller than the pitch, so it overlaps the next row's top line.
    s.geometry = {0, rowTop(i), r.backWidth, m_pitch + 1};
    s.visible = r.backVisible;
    return s;
}

ui::Shape stdSS::shpČas(Integer i) const
{
    checkElement(i, m_rows.size());
    if (i == 0)
        return m_shpČas0;
    const StdSSRow &r = row(i);
    ui::Shape s = m_shpČas0;
    // Marked cells sit one pixel lower and are one pixel shorter, as setMarkedCell sets.
    s.geometry = {r.cellLeft, rowTop(i) + r.cellTopOffset, r.cellWidth, r.cellHeight};
    s.fillColor = r.cellFill;
    s.visible = r.shown;
    return s;
}

ui::Line stdSS::Črta(Integer i) const
{
    checkElement(i, m_rows.size());
    if (i == 0)
        return m_Črta0;
    const StdSSRow &r = row(i);
    const float y = rowTop(i) + m_pitch;
    // Runs from x 1 to the time cell's left edge; the colour is always the template's.
    return ui::Line{1, y, r.lineX2, y, r.linesVisible, m_Črta0.color};
}

ui::Line stdSS::ČrtaČas(Integer i) const
{
    checkElement(i, m_rows.size());
    if (i == 0)
        return m_ČrtaČas0;
    const StdSSRow &r = row(i);
    const float y = rowTop(i) + m_pitch;
    return ui::Line{r.timeLineX1, y, r.timeLineX2, y, r.linesVisible, m_ČrtaČas0.color};
}

ui::Label stdSS::lblIzbor(Integer i) const
{
    checkElement(i, m_rows.size());
    if (i == 0)
        return m_lblIzbor0;
    const StdSSRow &r = row(i);
    ui::Label l = m_lblIzbor0;
    l.geometry = {0, rowTop(i), r.hitWidth, m_pitch};
    l.visible = r.shown;
    // "I" marks a row in the multi-selection.
    l.tag = r.marked ? QStringLiteral("I") : QString();
    l.hint = r.hint;
    return l;
}

// Through the middle of the title as far as it shows: up to the time cell.
ui::Line stdSS::skipLine(Integer i) const
{
    checkElement(i, m_rows.size());
    // The template has no line of its own: an invisible one is returned.
    if (i == 0)
        return ui::Line{0, 0, 0, 0, false, m_skippedColour};
    const StdSSRow &r = row(i);
    const float y = rowTop(i) + m_pitch / 2;
    // Example: titleLeft 20, titleWidth 200, cellLeft 170 give right 169.
    const float right = std::min(r.titleLeft + r.titleWidth, r.cellLeft - 1);
    return ui::Line{r.titleLeft, y, right, y, r.shown && r.skipped, m_skippedColour};
}

std::pair<Integer, Integer> stdSS::rowsInView() const
{
    // {1, 0} is an empty range when there is nothing to show.
    if (m_rows.empty() || !m_PicOzadje.visible || m_pitch <= 0)
        return {1, 0};
    // Row i covers y = P(i-1) .. P*i (its bottom line is shared with the next row).
    const float top = -m_PicOzadje.geometry.top;
    const float bottom = top + m_height;
    // Example: canvas top -40, pitch 16, height 100: top 40 and bottom 140 give first 2 and last
    // 9, capped at the row count.
    const long long first = std::max(1LL, (long long)std::floor(top / m_pitch));
    const long long last = std::min((long long)m_rows.size(), (long long)std::floor(bottom / m_pitch) + 1);
    // last never drops below first - 1, so a short list yields an empty range instead of a
    // reversed one.
    return {Integer(first), Integer(std::max(first - 1, last))};
}
