// The scroll bar's skin: pieces of the host's picture copied once into the parts' persistent images.
#include "controls/stdss/stdSS.h"

#include <QPainter>

using ui::Integer;

namespace {

// Tall enough for any screen: later size changes show the top of what was painted.
constexpr int SkinCanvasHeight = 1700;

} // namespace

// A plain rectangle copy, no blending: what lies outside the skin picture is not copied. The
// part's image grows to hold what lands in it.
void stdSS::copyPiece(ui::PictureBox &part, Integer x, Integer y, Integer width, Integer height, int toX, int toY)
{
    if (!PictureData || PictureData->image.isNull())
        return;
    const QImage &skin = PictureData->image;
    const QRect wanted(x, y, width, height);
    const QRect from = wanted.intersected(skin.rect());
    if (from.isEmpty())
        return;
    const QPoint to(toX + from.x() - wanted.x(), toY + from.y() - wanted.y());
    part.ensureImage(to.x() + from.width(), to.y() + from.height());
    QPainter painter(&part.image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(to, skin, from);
}

// Tiles from the top down to one tile past the canvas; a tile without height paints nothing.
void stdSS::tileVertically(ui::PictureBox &part, Integer x, Integer y, Integer width, Integer height)
{
    if (height <= 0)
        return;
    const int last = SkinCanvasHeight / height;
    if (width > 0 && PictureData && !PictureData->image.isNull())
        part.ensureImage(width, (last + 1) * height); // sized once rather than tile by tile
    for (int a = 0; a <= last; ++a)
        copyPiece(part, x, y, width, height, 0, a * height);
}

void stdSS::GUI()
{
    // Without a skin picture the parts keep their plain colours.
    if (!PictureData || PictureData->image.isNull())
        return;

    m_PicPoljeDrsnika.geometry.height = SkinCanvasHeight;
    m_PicPoljeDrsnika.geometry.width = GUI_SSOzadjeŠirina;
    tileVertically(m_PicPoljeDrsnika, GUI_SSOzadjeX, GUI_SSOzadjeY, GUI_SSOzadjeŠirina, GUI_SSOzadjeVišina);

    setThumbHeight(SkinCanvasHeight);
    m_PicDrsnik.geometry.width = GUI_SSDrsnikOzadjeŠirina;
    m_PicDrsnikD.geometry.height = SkinCanvasHeight;
    m_PicDrsnikD.geometry.width = GUI_SSDrsnikOzadjeŠirina;
    tileVertically(m_PicDrsnik, GUI_SSDrsnikOzadjeX, GUI_SSDrsnikOzadjeY, GUI_SSDrsnikOzadjeŠirina,
                   GUI_SSDrsnikOzadjeVišina);
    tileVertically(m_PicDrsnikD, GUI_SSDrsnikOzadjeXD, GUI_SSDrsnikOzadjeYD, GUI_SSDrsnikOzadjeŠirina,
                   GUI_SSDrsnikOzadjeVišina);

    m_PicDrsnikD.visible = false;
    m_PicDrsnikD.geometry.top = 0;
    m_PicDrsnikD.geometry.left = 0;

    // Top caps; the pressed one shows together with the pressed layer.
    m_PicDrsnikGor.geometry = {0, 0, float(GUI_SSDrsnikGorŠirina), float(GUI_SSDrsnikGorVišina)};
    copyPiece(m_PicDrsnikGor, GUI_SSDrsnikGorX, GUI_SSDrsnikGorY, GUI_SSDrsnikGorŠirina, GUI_SSDrsnikGorVišina, 0, 0);
    m_PicDrsnikGor.visible = true;
    m_PicDrsnikDGor.geometry = m_PicDrsnikGor.geometry;
    copyPiece(m_PicDrsnikDGor, GUI_SSDrsnikGorXD, GUI_SSDrsnikGorYD, GUI_SSDrsnikGorŠirina, GUI_SSDrsnikGorVišina, 0,
              0);
    m_PicDrsnikDGor.visible = true;

    // Bottom caps: their tops follow the thumb's height.
    for (ui::PictureBox *cap : {&m_PicDrsnikDol, &m_PicDrsnikDDol}) {
        cap->geometry.height = GUI_SSDrsnikDolVišina;
        cap->geometry.width = GUI_SSDrsnikDolŠirina;
        cap->geometry.left = 0;
        cap->visible = true;
    }
    copyPiece(m_PicDrsnikDol, GUI_SSDrsnikDolX, GUI_SSDrsnikDolY, GUI_SSDrsnikDolŠirina, GUI_SSDrsnikDolVišina, 0, 0);
    copyPiece(m_PicDrsnikDDol, GUI_SSDrsnikDolXD, GUI_SSDrsnikDolYD, GUI_SSDrsnikDolŠirina, GUI_SSDrsnikDolVišina, 0,
              0);

    m_PicDol.geometry.height = GUI_SSDolVišina;
    m_PicDol.geometry.width = GUI_SSDolŠirina;
    arrowLook(m_PicDol, false);
    m_PicGor.geometry.height = GUI_SSGorVišina;
    m_PicGor.geometry.width = GUI_SSGorŠirina;
    arrowLook(m_PicGor, false);
    redraw();
}

// Both bottom caps sit on the thumb's bottom edge.
void stdSS::thumbResized()
{
    const float top = m_PicDrsnik.geometry.height - float(GUI_SSDrsnikDolVišina);
    m_PicDrsnikDDol.geometry.top = top;
    m_PicDrsnikDol.geometry.top = top;
}

void stdSS::arrowLook(ui::PictureBox &arrow, bool pressed)
{
    if (&arrow == &m_PicGor)
        copyPiece(arrow, pressed ? GUI_SSGorXD : GUI_SSGorX, pressed ? GUI_SSGorYD : GUI_SSGorY, GUI_SSGorŠirina,
                  GUI_SSGorVišina, 0, 0);
    else
        copyPiece(arrow, pressed ? GUI_SSDolXD : GUI_SSDolX, pressed ? GUI_SSDolYD : GUI_SSDolY, GUI_SSDolŠirina,
                  GUI_SSDolVišina, 0, 0);
}
