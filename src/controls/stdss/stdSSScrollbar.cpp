// The control's own scroll bar: thumb size and place, layout of its parts.
#include "controls/stdss/stdSS.h"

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
    m_PicPoljeDrsnika.geometry = {0, float(up), float(sWidth), bar.height - float(up + down)};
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
    ui::Rect &thumb = m_PicDrsnik.geometry;
    if (DrsnikScale) {
        if (t <= hs) {
            m_PicDrsnik.visible = false;
        } else {
            thumb.height = hs < float(bDrsnikMiniVišina) ? float(bDrsnikMiniVišina) : hs;
            m_PicDrsnik.visible = true;
        }
    } else {
        m_PicDrsnik.visible = t > hs;
        thumb.height = float(bDrsnikMiniVišina);
    }
    if (m_PicDrsnik.visible && v - c != 0)
        thumb.top = (t - thumb.height) * m_PicOzadje.geometry.top / (v - c);
}

void stdSS::AlwaysShowScroller(bool vrednost)
{
    AShowScroller = vrednost;
    applyScrollBarRule();
    Poravnaj();
    LegaDrsnika();
    redraw();
}

void stdSS::GUI()
{
    // The skin is painted by the skin layer; without a picture the parts keep their plain colours.
}
