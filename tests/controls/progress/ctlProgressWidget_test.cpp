#include "controls/progress/ctlProgressWidget.h"

#include "ui/PropertyBag.h"

#include <QImage>
#include <gtest/gtest.h>

using controls::ctlProgressWidget;
using ui::rgb;

namespace {

QRgb at(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

} // namespace

TEST(ctlProgressWidget, ShowsTheBarInsideItsFrameAndKeepsItOverAResize)
{
    ui::PropertyBag bag;
    bag.write("BackColor", rgb(0xC0, 0xC0, 0xC0));
    bag.write("ForeColor", rgb(0, 0, 0));
    bag.write("FillColor", rgb(0, 0, 0xFF));
    bag.write("CaptionStyle", 0);
    ctlProgressWidget widget(bag);
    widget.resize(104, 14);
    EXPECT_EQ(at(widget.grab().toImage(), 50, 7), 0xC0C0C0u); // empty before the first value

    widget.resize(204, 14); // a hidden widget hears of this only when shown: the value must not wait for that
    widget.control().setValue(25);
    EXPECT_EQ(widget.control().surface().image.size(), QSize(200, 10));
    QImage shown = widget.grab().toImage();
    const QRgb bar = ~(0x0000FFu ^ 0xC0C0C0u) & 0xFFFFFF;
    EXPECT_EQ(at(shown, 2, 2), bar);   // the first inner pixel
    EXPECT_EQ(at(shown, 51, 11), bar); // the last bar column, bottom inner row
    EXPECT_EQ(at(shown, 52, 11), 0xC0C0C0u);
    EXPECT_NE(at(shown, 0, 0), 0xC0C0C0u); // the sunken frame
    EXPECT_NE(at(shown, 203, 13), 0xC0C0C0u);

    widget.resize(104, 14); // the old drawing stays until the next value
    EXPECT_EQ(at(widget.grab().toImage(), 51, 7), bar);
    widget.control().setValue(25);
    shown = widget.grab().toImage();
    EXPECT_EQ(at(shown, 26, 7), bar);
    EXPECT_EQ(at(shown, 27, 7), 0xC0C0C0u);
}
