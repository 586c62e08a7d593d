// The selected row, the playing row, multi-selection marks and their looks.
#include "controls/stdss/stdSS.h"

using ui::Integer;

stdSS::StyleTemplates stdSS::templatesOf(Look look) const
{
    if (look == Look::Selected)
        return {m_lblŠtevilkaA, m_lblImeA, m_lblČasA};
    if (look == Look::Playing)
        return {m_lblŠtevilkaB, m_lblImeB, m_lblČasB};
    return {m_lblŠtevilka0, m_lblIme0, m_lblČas0};
}

void stdSS::applyTextStyle(Integer i, Look look)
{
    const StyleTemplates t = templatesOf(look);
    StdSSRow &r = row(i);
    r.numberStyle = t.number.style();
    r.titleStyle = t.title.style();
    r.timeStyle = t.time.style();
    r.spotStyle = t.title.style(); // the "..." mark always wears the title's style
    // Labels sized to their text follow their new font.
    r.numberWidth = m_metrics.textWidth(fontOf(m_lblŠtevilka0, r.numberStyle), QString::number(i) + ". ");
    r.titleWidth = m_metrics.textWidth(fontOf(m_lblIme0, r.titleStyle), r.title);
    r.spotWidth = m_metrics.textWidth(fontOf(m_lblSpot0, r.spotStyle), m_lblSpot0.caption);
    touch(i);
}

bool stdSS::wearsStyle(Integer i, Look look) const
{
    const StyleTemplates t = templatesOf(look);
    const StdSSRow &r = row(i);
    return r.numberStyle == t.number.style() && r.titleStyle == t.title.style() && r.timeStyle == t.time.style() &&
           r.spotStyle == t.title.style();
}

void stdSS::remeasureTitle(Integer i)
{
    StdSSRow &r = row(i);
    r.titleWidth = m_metrics.textWidth(fontOf(m_lblIme0, r.titleStyle), r.title);
    touch(i);
}

// The "..." mark of a cut title: shown just left of the time when the title does not fit.
void stdSS::fitTest(Integer i)
{
    StdSSRow &r = row(i);
    if (r.timeLeft - r.titleLeft >= r.titleWidth) {
        r.spotVisible = false;
        return;
    }
    r.spotLeft = r.timeLeft - r.spotWidth;
    r.spotVisible = true;
}

void stdSS::fitTestInPlace(Integer i)
{
    StdSSRow &r = row(i);
    r.spotVisible = r.timeLeft - r.titleLeft < r.titleWidth;
}

void stdSS::placeTitle(Integer i)
{
    StdSSRow &r = row(i);
    r.titleLeft = 2 + r.numberWidth; // a bold number label is wider
    touch(i);
}

void stdSS::setUnmarkedCell(Integer i)
{
    StdSSRow &r = row(i);
    r.cellLeft = r.timeLeft - 1;
    r.cellTopOffset = 0;
    r.cellWidth = m_PicOzadje.geometry.width - r.cellLeft + 1;
    r.cellHeight = m_pitch + 1;
    r.cellFill = m_shpČas0.fillColor;
    touch(i);
}

// One pixel lower, shorter and narrower than the unmarked cell; its left edge stays.
void stdSS::setMarkedCell(Integer i)
{
    StdSSRow &r = row(i);
    r.cellTopOffset = 1;
    r.cellWidth = m_PicOzadje.geometry.width - r.cellLeft;
    r.cellHeight = m_pitch;
    r.cellFill = m_shpČasA.fillColor;
}

void stdSS::giveNormalLook(Integer i)
{
    StdSSRow &r = row(i);
    r.backVisible = false;
    setUnmarkedCell(i);
    r.marked = false;
    if (i != Playing) {
        applyTextStyle(i, Look::Normal);
        fitTest(i);
    }
    r.spotBack = m_PicOzadje.backColor;
    placeTitle(i);
}

void stdSS::giveSelectedLook(Integer i)
{
    StdSSRow &r = row(i);
    r.backVisible = true;
    setMarkedCell(i);
    r.marked = true;
    if (i != Playing) {
        // Only what differs is written: a range press re-marks many rows that already look selected.
        if (!wearsStyle(i, Look::Selected))
            applyTextStyle(i, Look::Selected);
        fitTest(i);
    }
    r.spotBack = m_shpOzadje0.fillColor;
    placeTitle(i);
}

void stdSS::bringIntoView(Integer r)
{
    const float rowHeight = m_pitch;
    const float top = m_PicOzadje.geometry.top;
    const float v = m_height, h = m_PicOzadje.geometry.height;
    if (v >= h)
        return;
    if (-top > float(r - 1) * rowHeight) {
        setCanvasTop(float(1 - r) * rowHeight);
        LegaDrsnika();
    } else if (v - top < float(r) * rowHeight) {
        setCanvasTop(v - float(r) * rowHeight - 1);
        LegaDrsnika();
    }
}

void stdSS::SelectIndex(Integer Index)
{
    if (Index == Selected)
        return;
    requireRow(Index, "SelectIndex");

    // The row that loses the selection; with none selected there is nothing to restyle.
    if (isRow(Selected))
        giveNormalLook(Selected);
    Selected = Index;
    prvaMultiSelect = Index;
    giveSelectedLook(Selected);
    bringIntoView(Selected);
    NoMS();
    redraw();
}

void stdSS::Play(Integer Index)
{
    if (Index < 1)
        return;
    requireRow(Index, "Play");
    if (Index == Playing && !NePredvajaj) {
        if (events.RePlay)
            events.RePlay();
        if (isRow(Playing))
            bringIntoView(Playing);
        return;
    }

    if (isRow(Playing)) {
        if (Playing != Selected)
            applyTextStyle(Playing, Look::Normal);
        else
            applyTextStyle(Playing, Look::Selected);
        fitTest(Playing);
        placeTitle(Playing);
    }
    Playing = Index;

    m_shpČasB.geometry.top = m_pitch * float(Playing - 1);
    m_shpČasB.geometry.width = m_PicOzadje.geometry.width;
    m_shpČasB.geometry.height = m_pitch + 1;
    if (m_shpČasB.geometry.left != 0)
        m_shpČasB.geometry.left = 0;
    m_shpČasB.visible = true;

    applyTextStyle(Playing, Look::Playing);
    placeTitle(Playing);
    fitTest(Playing);
    bringIntoView(Playing);
    redraw();
    if (!NePredvajaj && events.Play && isRow(Playing)) {
        const QString fileName = row(Playing).fileName; // the handler may change the list
        events.Play(fileName);
    }
}

void stdSS::RefreshSeparators(bool HideAll)
{
    const Integer n = Integer(m_rows.size());
    if (HideAll) {
        for (int i = 1; i <= n; ++i)
            row(i).linesVisible = false;
        return;
    }
    // Row 0 is the template, never marked; the last row's lines are not examined.
    for (int i = 1; i < n; ++i)
        row(i).linesVisible = row(i).marked && row(i + 1).marked;
}
