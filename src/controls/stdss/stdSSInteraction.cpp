// Multi-selection, and the pointer, keyboard and drop input that operates the list.
#include "controls/stdss/stdSS.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

using ui::Integer;
using ui::Long;

void stdSS::MS(Integer Index)
{
    requireRow(Index, "MS");
    ZačetMS = true;
    const Integer n = Integer(m_rows.size());
    if (NačinMultiSelect == 1) {
        const Integer lo = std::min(Index, prvaMultiSelect), hi = std::max(Index, prvaMultiSelect);
        for (int i = 1; i <= n; ++i) {
            if (i >= lo && i <= hi) {
                giveSelectedLook(i);
                row(i).linesVisible = i < hi;
            } else {
                row(i).linesVisible = false;
                if (row(i).marked)
                    giveNormalLook(i);
            }
        }
    } else {
        if (!row(Index).marked)
            giveSelectedLook(Index);
        else
            giveNormalLook(Index);
        RefreshSeparators(false);
    }
    redraw();
}

void stdSS::NoMS()
{
    ZačetMS = false;
    const Integer n = Integer(m_rows.size());
    for (int i = 1; i <= n; ++i) {
        StdSSRow &r = row(i);
        r.linesVisible = false;
        if (i != Selected && r.marked)
            giveNormalLook(i);
    }
    redraw();
}

// Keys.

void stdSS::keyDown(int keyCode, int shift)
{
    const Integer n = Integer(m_rows.size());
    switch (keyCode) {
    case KeyDown:
        if (n > 0) {
            if (Selected == 0)
                SelectIndex(1);
            else if (Selected <= n - 1)
                SelectIndex(Integer(Selected + 1));
        }
        break;
    case KeyUp:
        if (n > 0) {
            if (Selected == 0)
                SelectIndex(1);
            else if (Selected > 1)
                SelectIndex(Integer(Selected - 1));
        }
        break;
    case KeyEnter:
        if (ZačetMS)
            NoMS();
        NePredvajaj = false;
        if (Selected != 0)
            playRule(Selected);
        break;
    case KeyDelete: {
        const Integer before = ListCount;
        if (!ZačetMS)
            Remove(Selected);
        else
            MultiIzbris();
        if (ListCount != before)
            raiseListChange();
        break;
    }
    default:
        break;
    }
    // Every key-down sets the mode, so the key-down of Shift or Ctrl itself turns it on.
    if (shift == ShiftMask || shift == CtrlMask) {
        MultiSelect = true;
        NačinMultiSelect = Integer(shift);
    } else {
        MultiSelect = false;
        NačinMultiSelect = 0;
    }
}

void stdSS::keyUp(int, int)
{
    MultiSelect = false;
    NačinMultiSelect = 0;
}

// Double-click and Enter: the first re-play of the playing row restarts it through the event
// Play; later ones reach the method Play, which answers with RePlay.
void stdSS::playRule(Integer r)
{
    if (r != Playing || GU) {
        Play(r);
        return;
    }
    const QString fileName = row(Playing).fileName; // the handler may change the list
    if (events.Play)
        events.Play(fileName);
    GU = true;
}

// Pointer on a row.

void stdSS::rowMouseDown(Integer i, int button, int, float, float)
{
    if (!isRow(i))
        return;
    const auto select = [&] {
        if (MultiSelect)
            MS(i);
        else
            SelectIndex(i);
    };
    if (button == LeftButton) {
        select();
        return;
    }
    // A press inside a multi-selection keeps its marks for the menu.
    if (!row(i).marked)
        select();
    Selected = i;
    redraw();
    if (events.ShowMenu)
        events.ShowMenu();
}

void stdSS::rowDoubleClick(Integer i)
{
    if (!isRow(i) || MultiSelect)
        return;
    NePredvajaj = false;
    playRule(i);
}

// The slot under the pointer, counted from the top of the list and kept within it.
Integer stdSS::dropSlot(Integer pressRow, float yTwips) const
{
    const double y = double(pressRow - 1) * m_pitch + m_twips.toPixelsY(yTwips);
    const double slot = std::floor(y / m_pitch);
    return Integer(std::clamp(slot, 0.0, double(m_rows.size()) - 1));
}

void stdSS::rowMouseMove(Integer i, int buttons, int, float, float yTwips)
{
    if (!isRow(i))
        return;
    if (buttons == LeftButton) {
        if (MultiSelect) // no drag while Shift or Ctrl is held
            return;
        const float top = float(dropSlot(i, yTwips)) * m_pitch - 1;
        if (m_picPremik.visible && m_picPremik.geometry.top == top)
            return;
        m_picPremik.visible = true;
        m_picPremik.geometry.top = top;
        redraw();
        return;
    }
    if (buttons == RightButton)
        return;
    StdSSRow &r = row(i);
    const QString hint = r.spotVisible ? r.title : QString();
    if (r.hint != hint)
        r.hint = hint;
}

void stdSS::rowMouseUp(Integer i, int button, int, float, float yTwips)
{
    if (button != LeftButton || !m_picPremik.visible)
        return;
    m_picPremik.visible = false;
    redraw();
    if (!isRow(i)) // the rows went away while the button was held
        return;
    dragRow(i, Integer(dropSlot(i, yTwips) + 1));
}

void stdSS::dragRow(Integer i, Integer c)
{
    if (c == i || !isRow(i) || !isRow(c))
        return;
    NePredvajaj = true;
    const auto done = qScopeGuard([this] { NePredvajaj = false; }); // never leave Play silenced
    reorder(i, c);
    SelectIndex(c);
    // The playing mark stays on its item, silently.
    if (i == Playing)
        Play(c);
    else if (c < i && Playing >= c && Playing <= i - 1)
        Play(Integer(Playing + 1));
    else if (c > i && Playing >= i + 1 && Playing <= c)
        Play(Integer(Playing - 1));
    raiseListChange();
}

// The host's copy of the list (the player's) must follow a change made here.
void stdSS::raiseListChange()
{
    if (events.ListChange)
        events.ListChange();
}

// The item of row `from` lands in row `to`; the items between shift one row towards `from`.
// Looks, marks and number captions stay with the positions.
void stdSS::reorder(Integer from, Integer to)
{
    const StdSSRow kept = row(from);
    if (to < from) {
        for (int k = from; k > to; --k)
            copyItem(row(Integer(k - 1)), k);
    } else {
        for (int k = from; k < to; ++k)
            copyItem(row(Integer(k + 1)), k);
    }
    copyItem(kept, to);
}

void stdSS::copyItem(const StdSSRow &from, Integer to)
{
    StdSSRow &dst = row(to);
    dst.id = from.id;
    dst.fileName2 = from.fileName2;
    dst.title = from.title;
    dst.fileName = from.fileName;
    dst.time = from.time;
    dst.seconds = from.seconds;
    dst.skipped = from.skipped;
    // The title's width belongs to its text in the font of the row it lands in.
    if (dst.titleStyle == from.titleStyle)
        dst.titleWidth = from.titleWidth;
    else
        dst.titleWidth = m_metrics.textWidth(fontOf(m_lblIme0, dst.titleStyle), dst.title);
    touch(to);
    fitTest(to);
}

// The free surface and drops.

void stdSS::surfaceMouseDown(int button, int, float, float)
{
    if (button == RightButton && events.ShowMenu)
        events.ShowMenu();
}

void stdSS::dropFiles(ui::DataObject &Data, Long &Effect, Integer Button, Integer Shift, float X, float Y)
{
    if (events.OLEDragDrop)
        events.OLEDragDrop(Data, Effect, Button, Shift, X, Y);
}
