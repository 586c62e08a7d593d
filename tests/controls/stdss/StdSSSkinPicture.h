/*
 * Builds a 96 x 48 picture laid out in 16-pixel-wide columns for the playlist's scroll bar: track
 * tiles at x 0, thumb and pressed thumb at 16 and 32, top and bottom caps at 48, and the up and
 * down arrows at 64 and 80, with their pressed forms below them. Every tile row gets a colour of
 * its own, so a pixel read from the control tells which tile and row drew it. dress writes the
 * matching rectangles into the control's GUI_SS fields and stores the address of picture in it, so
 * this object must stay alive while the control draws from it.
 */
#pragma once

#include "controls/stdss/stdSS.h"

#include <QImage>

// A small generated skin picture with every piece of the scroll bar in its own colours: each
// row of the tiles has a colour of its own, so a pixel tells which tile row it came from.
struct StdSSSkinPicture {
    // Row k gets red 5 + 10k, so the 16 default track rows reach 155 and stay distinct; the thumb
    // colours grow by 20 a row for their 8 rows.
    static QColor trackRow(int k) { return QColor(5 + 10 * k, 1, 2); }
    static QColor thumbRow(int k) { return QColor(3, 10 + 20 * k, 4); }
    static QColor pressedThumbRow(int k) { return QColor(5, 6, 10 + 20 * k); }
    static inline const QColor topCap{200, 10, 10}, pressedTopCap{10, 200, 10};
    static inline const QColor bottomCap{200, 200, 10}, pressedBottomCap{10, 200, 200};
    static inline const QColor up{90, 90, 90}, pressedUp{160, 160, 160};
    static inline const QColor down{70, 0, 70}, pressedDown{140, 0, 140};
    // Heights in pixels of the thumb tile and the two caps, used both for filling and in dress.
    static constexpr int ThumbTile = 8, TopCap = 4, BottomCap = 5;

    ui::PictureBox picture;

    explicit StdSSSkinPicture(int trackTile = 16)
    {
        QImage &img = picture.image;
        img = QImage(96, 48, QImage::Format_RGB32);
        img.fill(Qt::black);
        // Track rows are capped at 48, the picture height; rows past trackTile stay black.
        for (int k = 0; k < trackTile && k < 48; ++k)
            fill(0, k, 16, 1, trackRow(k));
        for (int k = 0; k < ThumbTile; ++k) {
            fill(16, k, 16, 1, thumbRow(k));
            fill(32, k, 16, 1, pressedThumbRow(k));
        }
        fill(48, 0, 16, TopCap, topCap);
        // Each pressed cap sits directly below its normal one: top caps at rows 0 and 4, bottom
        // caps at 8 and 13.
        fill(48, 4, 16, TopCap, pressedTopCap);
        fill(48, 8, 16, BottomCap, bottomCap);
        fill(48, 13, 16, BottomCap, pressedBottomCap);
        fill(64, 0, 16, 16, up);
        fill(64, 16, 16, 16, pressedUp);
        fill(80, 0, 16, 16, down);
        fill(80, 16, 16, 16, pressedDown);
    }

    // Fills the skin record of a control to match the picture and hands it the picture.
    void dress(stdSS &pls, int trackTile = 16) const
    {
        pls.PictureData = &picture;
        // The track's height follows trackTile, so the rectangle given to the control matches the
        // number of coloured rows.
        pls.GUI_SSOzadjeŠirina = 16, pls.GUI_SSOzadjeVišina = ui::Integer(trackTile);
        pls.GUI_SSOzadjeX = 0, pls.GUI_SSOzadjeY = 0;
        pls.GUI_SSDrsnikOzadjeŠirina = 16, pls.GUI_SSDrsnikOzadjeVišina = ThumbTile;
        pls.GUI_SSDrsnikOzadjeX = 16, pls.GUI_SSDrsnikOzadjeY = 0;
        pls.GUI_SSDrsnikOzadjeXD = 32, pls.GUI_SSDrsnikOzadjeYD = 0;
        pls.GUI_SSDrsnikGorŠirina = 16, pls.GUI_SSDrsnikGorVišina = TopCap;
        // The XD and YD fields give the origin of the pressed variant, matching the fills made in
        // the constructor.
        pls.GUI_SSDrsnikGorX = 48, pls.GUI_SSDrsnikGorY = 0, pls.GUI_SSDrsnikGorXD = 48, pls.GUI_SSDrsnikGorYD = 4;
        pls.GUI_SSDrsnikDolŠirina = 16, pls.GUI_SSDrsnikDolVišina = BottomCap;
        pls.GUI_SSDrsnikDolX = 48, pls.GUI_SSDrsnikDolY = 8, pls.GUI_SSDrsnikDolXD = 48, pls.GUI_SSDrsnikDolYD = 13;
        pls.GUI_SSGorŠirina = 16, pls.GUI_SSGorVišina = 16;
        pls.GUI_SSGorX = 64, pls.GUI_SSGorY = 0, pls.GUI_SSGorXD = 64, pls.GUI_SSGorYD = 16;
        pls.GUI_SSDolŠirina = 16, pls.GUI_SSDolVišina = 16;
        pls.GUI_SSDolX = 80, pls.GUI_SSDolY = 0, pls.GUI_SSDolXD = 80, pls.GUI_SSDolYD = 16;
    }

private:
    void fill(int x, int y, int w, int h, const QColor &c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                picture.image.setPixelColor(i, j, c);
    }
};
