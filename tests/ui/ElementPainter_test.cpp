/*
 * Paints shapes and lines on a small white image and checks single pixels at their edges.
 */
#include "ui/ElementPainter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace ui;

namespace {

QImage canvas()
{
    // 20 by 10 white pixels, so anything left unpainted reads as white.
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

} // namespace

TEST(ElementPainter, ShapesCoverExactlyTheirPixelsAndHiddenOnesNothing)
{
    QImage img = canvas();
    {
        QPainter p(&img);
        Shape s{{2, 1, 5, 4}, true, true, rgb(0, 0, 255), true, rgb(255, 0, 0)};
        // Moved by {1, 0}, the rect {2, 1, 5, 4} covers x 3 to 7 and y 1 to 4, which is what the
        // checks below expect.
        paint(p, s, {1, 0});
        Shape hidden = s;
        hidden.visible = false;
        // Placed clear of the first shape, so any paint from it would show at (13, 2).
        hidden.geometry.left = 12;
        paint(p, hidden);
    }
    EXPECT_EQ(img.pixelColor(3, 1), QColor(255, 0, 0));   // top-left border pixel
    EXPECT_EQ(img.pixelColor(7, 4), QColor(255, 0, 0));   // bottom-right border pixel
    EXPECT_EQ(img.pixelColor(5, 3), QColor(0, 0, 255));   // inside
    EXPECT_EQ(img.pixelColor(8, 3), QColor(255, 255, 255)); // right of it
    EXPECT_EQ(img.pixelColor(13, 2), QColor(255, 255, 255));
}

TEST(ElementPainter, HorizontalLinesRunFromX1UpToX2)
{
    QImage img = canvas();
    {
        QPainter p(&img);
        paint(p, Line{1, 5, 6, 5, true, rgb(0, 255, 0)});
    }
    EXPECT_EQ(img.pixelColor(1, 5), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(0, 255, 0));
    // The end point x2 = 6 is left unpainted.
    EXPECT_EQ(img.pixelColor(6, 5), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(3, 4), QColor(255, 255, 255));
}
