// The control's own scroll bar: layout of its parts, the thumb from the content, and the user's
// scrolling with the arrows (auto-repeat), the track (paging) and the thumb (dragging).
#include "controls/stdss/stdSS.h"

#include <algorithm>
#include <limits>

using ui::Integer;

void stdSS::SetScroller(Integer sWidth, bool bUP, bool bDown, bool bScaleScroller, Integer bUPWidth,
                        Integer bUPHeight, Integer bDownWidth, Integer bDownHeight, Integer ScrollerHeight)
{
    ui::Rect &bar = m_picScroll.geometry;
    bar.width = sWidth;
    if (bar.left != m_width - float(sWidth))
        bar.left = m_width - float(sWidth);
    bar.height = m_height;
    if (bar.top != 0)
        bar.top = 0;

    long long up = 0, down = 0;
    if (bUP) {
        m_PicGor.visible = true;
        m_PicGor.geometry = {0, 0, float(bUPWidth), float(bUPHeight)};
        up = ui::roundHalfEven(m_PicGor.geometry.height);
    } else {
        m_PicGor.visible = false;
    }
    if (bDown) {
        m_PicDol.visible = true;
        m_PicDol.geometry.width = bDownWidth;
        m_PicDol.geometry.height = bDownHeight;
        m_PicDol.geometry.left = 0;
        m_PicDol.geometry.top = bar.height - m_PicDol.geometry.height;
        down = ui::roundHalfEven(m_PicDol.geometry.height);
    } else {
        m_PicDol.visible = false;
    }
    // A control shorter than its arrows leaves no track rather than one of negative height.
    m_PicPoljeDrsnika.geometry = {0, float(up), float(sWidth), std::max(0.0f, bar.height - float(up + down))};
    m_PicDrsnik.geometry.width = sWidth;
    m_PicDrsnikD.geometry.width = sWidth;
    bDrsnikMiniVišina = ScrollerHeight;
    DrsnikScale = bScaleScroller;
    LegaDrsnika();
    redraw();
}

void stdSS::LegaDrsnika()
{
    const float v = m_height, c = m_PicOzadje.geometry.height, t = m_PicPoljeDrsnika.geometry.height;
    const float hs = c == 0 ? 0.0f : float(ui::roundHalfEven(double(v) * t / c));
    if (DrsnikScale) {
        if (t <= hs) {
            m_PicDrsnik.visible = false;
        } else {
            setThumbHeight(hs < float(bDrsnikMiniVišina) ? float(bDrsnikMiniVišina) : hs);
            m_PicDrsnik.visible = true;
        }
    } else {
        m_PicDrsnik.visible = t > hs;
        setThumbHeight(float(bDrsnikMiniVišina));
    }
    ui::Rect &thumb = m_PicDrsnik.geometry;
    if (m_PicDrsnik.visible && v - c != 0)
        thumb.top = (t - thumb.height) * m_PicOzadje.geometry.top / (v - c);
}

void stdSS::setThumbHeight(float height)
{
    if (m_PicDrsnik.geometry.height == height)
        return;
    m_PicDrsnik.geometry.height = height;
    thumbResized();
}

void stdSS::AlwaysShowScroller(bool vrednost)
{
    AShowScroller = vrednost;
    applyScrollBarRule();
    Poravnaj();
    LegaDrsnika();
    redraw();
}

// The content follows the thumb; both ends are exact, free of rounding.
void stdSS::contentFromThumb()
{
    const float v = m_height, c = m_PicOzadje.geometry.height;
    const float y = m_PicDrsnik.geometry.top;
    const float span = m_PicPoljeDrsnika.geometry.height - m_PicDrsnik.geometry.height;
    if (c <= v) { // nothing is hidden: the list stays at its start
        setCanvasTop(0);
        return;
    }
    if (y == 0)
        setCanvasTop(0);
    else if (y == span)
        setCanvasTop(v - c);
    else if (span > 0)
        setCanvasTop(std::clamp(float(double(v - c) * y / span), v - c, 0.0f));
}

void stdSS::setScrollTimer(bool enabled)
{
    if (m_tmrScroll.Enabled == enabled)
        return;
    m_tmrScroll.Enabled = enabled;
    if (m_scrollTimerChanged)
        m_scrollTimerChanged();
}

void stdSS::tmrScroll_Timer()
{
    const float t = m_PicPoljeDrsnika.geometry.height, h = m_PicDrsnik.geometry.height;
    const float v = m_height, c = m_PicOzadje.geometry.height;
    // Without rows or hidden content the step is undefined, and a thumb taller than its track
    // has no travel: nothing moves then.
    if (ListCount <= 0 || c <= v || t < h)
        return;
    // Half of (hidden height / rows) in thumb pixels: about half a row per tick on a long list.
    const float exact = ((t - h) / ((c - v) / float(ListCount))) / 2;
    const float step = float(std::clamp<long long>(ui::roundHalfEven(exact), std::numeric_limits<Integer>::min(),
                                                   std::numeric_limits<Integer>::max()));
    const float p = m_pressPoint;
    float y = m_PicDrsnik.geometry.top;
    switch (m_tmrScroll.Mode) {
    case ScrollMode::DOL:
        y = y <= t - h - step ? y + step : t - h;
        break;
    case ScrollMode::GOR:
        y = y >= step ? y - step : 0;
        break;
    case ScrollMode::MGOR: // towards a press above the thumb, until its centre is there
        if (y + h / 2 <= p)
            setScrollTimer(false);
        else if (y < step)
            y = 0;
        else if (p - h / 2 > y - step)
            y = p - h / 2;
        else
            y = y - step;
        break;
    case ScrollMode::MDOL:
        if (y + h / 2 >= p)
            setScrollTimer(false);
        else if (y > t - h - step)
            y = t - h;
        else if (p - h / 2 < y + step)
            y = p - h / 2;
        else
            y = y + step;
        break;
    case ScrollMode::None:
        break;
    }
    m_PicDrsnik.geometry.top = y;
    contentFromThumb();
    redraw();
}

// Arrows: held down they repeat on every tick; leaving the arrow with the button held pauses
// the repeat, coming back resumes it.
void stdSS::arrowDown(ui::PictureBox &arrow, ScrollMode mode, Integer Button)
{
    if (Button != LeftButton)
        return;
    arrowLook(arrow, true);
    m_tmrScroll.Mode = mode;
    setScrollTimer(true);
    redraw();
}

void stdSS::arrowMove(ui::PictureBox &arrow, Integer Button, float X, float Y)
{
    if (Button != LeftButton)
        return;
    const ui::Rect &r = arrow.geometry;
    const bool inside = X >= 0 && X <= r.width && Y >= 0 && Y <= r.height;
    arrowLook(arrow, inside);
    setScrollTimer(inside);
    redraw();
}

void stdSS::arrowUp(ui::PictureBox &arrow, Integer Button)
{
    if (Button != LeftButton)
        return;
    arrowLook(arrow, false);
    setScrollTimer(false);
    redraw();
}

void stdSS::PicGor_MouseDown(Integer Button, Integer, float, float) { arrowDown(m_PicGor, ScrollMode::GOR, Button); }
void stdSS::PicGor_MouseMove(Integer Button, Integer, float X, float Y) { arrowMove(m_PicGor, Button, X, Y); }
void stdSS::PicGor_MouseUp(Integer Button, Integer, float, float) { arrowUp(m_PicGor, Button); }
void stdSS::PicDol_MouseDown(Integer Button, Integer, float, float) { arrowDown(m_PicDol, ScrollMode::DOL, Button); }
void stdSS::PicDol_MouseMove(Integer Button, Integer, float X, float Y) { arrowMove(m_PicDol, Button, X, Y); }
void stdSS::PicDol_MouseUp(Integer Button, Integer, float, float) { arrowUp(m_PicDol, Button); }

// Track: pages towards the press point; a press level with the thumb's top counts as below.
void stdSS::PicPoljeDrsnika_MouseDown(Integer Button, Integer, float, float Y)
{
    if (Button != LeftButton)
        return;
    m_tmrScroll.Mode = Y < m_PicDrsnik.geometry.top ? ScrollMode::MGOR : ScrollMode::MDOL;
    setScrollTimer(true);
    m_pressPoint = Y;
    m_PicDrsnikD.visible = true;
    redraw();
}

void stdSS::PicPoljeDrsnika_MouseUp(Integer, Integer, float, float)
{
    setScrollTimer(false);
    m_tmrScroll.Mode = ScrollMode::None;
    m_pressPoint = 0;
    m_PicDrsnikD.visible = false;
    redraw();
}

// Thumb: dragged by the point where it was grabbed, clamped to the track's ends.
void stdSS::PicDrsnik_MouseDown(Integer Button, Integer, float, float Y)
{
    if (Button != LeftButton)
        return;
    m_grabOffset = ui::toInteger(Y);
    m_PicDrsnikD.visible = true;
    redraw();
}

void stdSS::PicDrsnik_MouseMove(Integer Button, Integer, float, float Y)
{
    if (Button != LeftButton)
        return;
    float &top = m_PicDrsnik.geometry.top;
    const float span = m_PicPoljeDrsnika.geometry.height - m_PicDrsnik.geometry.height;
    const float candidate = top - (float(m_grabOffset) - Y);
    if (candidate <= 0)
        top = 0;
    else if (candidate > span)
        top = span;
    else
        top = candidate;
    contentFromThumb();
    redraw();
}

void stdSS::PicDrsnik_MouseUp(Integer, Integer, float, float)
{
    m_PicDrsnikD.visible = false;
    redraw();
}
