/*
 * Grows a picture box's persistent image to a requested size without ever shrinking it, keeping
 * what it already holds.
 */
#include "ui/PictureBox.h"

#include <QPainter>
#include <algorithm>

namespace ui {

void PictureBox::ensureImage(int w, int h)
{
    if (!image.isNull() && image.width() >= w && image.height() >= h)
        return;
    // Each side is the larger of the request and the current size: a 100x50 image asked for 80x70
    // becomes 100x70; new area takes the back colour, then the old image is drawn over its
    // top-left corner.
    QImage grown(std::max(w, image.isNull() ? 0 : image.width()), std::max(h, image.isNull() ? 0 : image.height()),
                 QImage::Format_RGB32);
    grown.fill(toQColor(backColor));
    if (!image.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, image);
    }
    image = std::move(grown);
}

} // namespace ui
