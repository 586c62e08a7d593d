// Removing rows and replacing the data of existing rows.
#include "controls/stdss/stdSS.h"

using ui::Integer;
using ui::Long;

// Moves the item of row `from`, its mark included, into row `to`; the look of `to` stays.
void stdSS::moveItem(Integer from, Integer to)
{
    copyItem(row(from), to);
    row(to).marked = row(from).marked;
}

void stdSS::Remove(Integer Index)
{
    if (Index < 1)
        return;
    requireRow(Index, "Remove");
    const Long total = ui::subLong(SkupenČasSekund, row(Index).seconds);

    SkupenČasSekund = total;
    raiseDurationChange();
    if (!isRow(Index)) // the handler changed the list under us
        return;
    NePredvajaj = true;

    const Integer oldCount = Integer(m_rows.size());
    ListCount = Integer(oldCount - 1);
    if (ListCount > 0)
        setCanvasHeight(m_pitch * float(ListCount) + 1);
    else
        m_PicOzadje.visible = false;

    // The selected position goes back to the unmarked look; its mark is overwritten below
    // or goes with the row.
    if (isRow(Selected)) {
        StdSSRow &s = row(Selected);
        s.backVisible = false;
        setUnmarkedCell(Selected);
        applyTextStyle(Selected, Look::Normal);
        s.spotBack = m_PicOzadje.backColor;
    }

    if (Playing > Index) {
        Play(Integer(Playing - 1)); // silent: NePredvajaj is set
    } else if (Playing == Index) {
        Playing = 0;
        m_shpČasB.visible = false;
    }

    if (isRow(Selected))
        placeTitle(Selected);

    for (int i = Index; i < oldCount; ++i)
        moveItem(Integer(i + 1), Integer(i));
    m_rows.pop_back();
    restyleToMarks();

    Selected = 0;
    NePredvajaj = false;

    const float v = m_height, h = m_PicOzadje.geometry.height, top = m_PicOzadje.geometry.top;
    if (v >= h && top < 0)
        setCanvasTop(0);
    if (v < h && v - h > top)
        setCanvasTop(v - h);
    LegaDrsnika();
    redraw();
}

void stdSS::MultiIzbris()
{
    const Integer n = Integer(m_rows.size());
    RefreshSeparators(true);
    // With no selected row nothing is removed first, so the scan starts at the last row:
    // every marked row goes, the last one included.
    const bool removedSelected = Selected > 0;
    Remove(Selected);
    // From the bottom up, each removal only moves rows already examined.
    for (int k = removedSelected ? Integer(n - 1) : n; k >= 1; --k) {
        if (isRow(k) && row(k).marked) {
            Selected = k;
            Remove(k);
        }
    }
    redraw();
}

// Looks stay with the positions while marks move with their items: after a removal each row
// looks as its mark says again, joining lines included.
void stdSS::restyleToMarks()
{
    for (int i = 1; i <= int(m_rows.size()); ++i) {
        const StdSSRow &r = row(i);
        if (r.marked && !r.backVisible)
            giveSelectedLook(Integer(i));
        else if (!r.marked && r.backVisible)
            giveNormalLook(Integer(i));
    }
    RefreshSeparators(false);
}

void stdSS::RefreshTitle(const QString &Title, Integer Index)
{
    requireRow(Index, "RefreshTitle");
    row(Index).title = Title;
    remeasureTitle(Index);
    fitTestInPlace(Index);
    redraw();
}

void stdSS::RefreshTime(Long NewTimeInSeconds, const QString &NewTime, Integer Index)
{
    requireRow(Index, "RefreshTime");
    StdSSRow &r = row(Index);
    if (r.seconds == NewTimeInSeconds)
        return;
    const Long total = ui::checkedCast<Long>((long long)SkupenČasSekund - r.seconds + NewTimeInSeconds);
    SkupenČasSekund = total;
    raiseDurationChange();
    if (!isRow(Index))
        return;
    row(Index).seconds = NewTimeInSeconds;
    row(Index).time = NewTime;
    redraw();
}

void stdSS::AddFileName2(const QString &FileName, Integer Index)
{
    requireRow(Index, "AddFileName2");
    row(Index).fileName2 = FileName;
}
