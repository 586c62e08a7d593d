// Row layout: the frame on resize, the canvas on content changes, and the rows fitted to the canvas width.
#include "controls/stdss/stdSS.h"

#include <algorithm>
#include <cmath>

using ui::Integer;

void stdSS::setExtent(float widthTwips, float heightTwips)
{
    m_width = m_twips.toPixelsX(widthTwips);
    m_height = m_twips.toPixelsY(heightTwips);
    frameLayout();
    redraw();
}

void stdSS::frameLayout()
{
    ui::Rect &c = m_PicOzadje.geometry;
    if (c.left != 0)
        c.left = 0;
    setCanvasWidth(m_width);
    if (c.top > 0)
        setCanvasTop(0);
    m_PicOzadje.visible = ListCount != 0;
    applyScrollBarRule();
    Poravnaj();
    if (m_height > c.top + c.height) { // empty space below the last row
        if (m_height - c.height < 0)
            setCanvasTop(m_height - c.height);
        else
            setCanvasTop(0);
    }
}

// Every write of the canvas size is made only when the value differs; a real change runs the
// content-resize routine before the caller goes on.
void stdSS::setCanvasWidth(float width)
{
    if (m_PicOzadje.geometry.width == width)
        return;
    m_PicOzadje.geometry.width = width;
    contentResized();
}

void stdSS::setCanvasHeight(float height)
{
    if (m_PicOzadje.geometry.height == height)
        return;
    m_PicOzadje.geometry.height = height;
    contentResized();
}

void stdSS::setCanvasTop(float top)
{
    if (m_PicOzadje.geometry.top != top)
        m_PicOzadje.geometry.top = top;
}

void stdSS::contentResized()
{
    m_picPremik.geometry.left = 0;
    m_picPremik.geometry.width = m_PicOzadje.geometry.width;
    applyScrollBarRule();
    alignRowsAndLines();
}

void stdSS::applyScrollBarRule()
{
    const float content = m_PicOzadje.geometry.height;
    if (m_height < content || AShowScroller) {
        setCanvasWidth(m_width - m_picScroll.geometry.width);
        m_picScroll.geometry.left = m_PicOzadje.geometry.width;
        m_picScroll.geometry.height = m_height;
        m_picScroll.geometry.top = 0;
        m_picScroll.visible = true;
    } else {
        setCanvasWidth(m_width);
        m_picScroll.visible = false;
    }
}

void stdSS::Poravnaj()
{
    const Integer n = Integer(m_rows.size());
    for (int i = 1; i <= n; ++i)
        alignRow(i);
    m_shpČasB.geometry.width = m_PicOzadje.geometry.width;
}

void stdSS::touch(Integer i)
{
    StdSSRow &r = row(i);
    if (r.pendingAlign)
        return;
    r.pendingAlign = true;
    m_pendingRows.push_back(i);
}

// Fits one row to the canvas width: time column, "..." mark, background, hit area.
void stdSS::alignRow(Integer i)
{
    StdSSRow &r = row(i);
    const float w = m_PicOzadje.geometry.width;
    r.timeLeft = w - float(ŠirinaČasa) + 1;
    r.spotLeft = r.timeLeft - r.spotWidth;
    r.spotVisible = r.timeLeft - r.titleLeft < r.titleWidth;
    r.backWidth = w;
    r.cellLeft = r.timeLeft - 1;
    r.hitWidth = w;
}

void stdSS::fitTimeColumn()
{
    constexpr Integer CreatedWidth = 30;
    // Measured in the widest style a row's time wears: the playing row's bold.
    const ui::Font font = fontOf(m_lblČasB, m_lblČasB.style());
    float widest = 0;
    for (const StdSSRow &r : m_rows)
        if (r.time.size() > 4) // "m:ss" fits the width at creation
            widest = std::max(widest, m_metrics.textWidth(font, r.time));
    const Integer width = Integer(std::max(float(CreatedWidth), std::ceil(widest) + 2));
    if (width == ŠirinaČasa)
        return;
    ŠirinaČasa = width;
    const float w = m_PicOzadje.geometry.width;
    for (int i = 1; i <= int(m_rows.size()); ++i) {
        StdSSRow &r = row(i);
        r.timeWidth = float(width - 2);
        alignRow(Integer(i));
        r.cellWidth = r.marked ? w - r.cellLeft : w - r.cellLeft + 1;
        alignLines(Integer(i));
    }
    m_alignedTimeWidth = width;
    redraw();
}

// The joining lines follow the time cell only when the canvas changes size.
void stdSS::alignLines(Integer i)
{
    StdSSRow &r = row(i);
    r.lineX2 = r.cellLeft;
    r.timeLineX1 = r.cellLeft;
    r.timeLineX2 = m_PicOzadje.geometry.width - 1;
    r.pendingAlign = false;
}

// The content-resize routine aligns every row and its lines. Both are idempotent, so a row
// that nothing touched since the last such pass at the same widths would not change: only the
// touched rows need the work. This keeps adding a row from re-laying every row.
void stdSS::alignRowsAndLines()
{
    const float w = m_PicOzadje.geometry.width;
    const Integer n = Integer(m_rows.size());
    if (w != m_alignedWidth || ŠirinaČasa != m_alignedTimeWidth) {
        for (int i = 1; i <= n; ++i) {
            alignRow(i);
            alignLines(i);
        }
        m_alignedWidth = w;
        m_alignedTimeWidth = ŠirinaČasa;
    } else {
        for (Integer i : m_pendingRows) {
            if (i <= n) {
                alignRow(i);
                alignLines(i);
            }
        }
    }
    m_pendingRows.clear();
    m_shpČasB.geometry.width = w;
}
