#pragma once

#include "ui/Colour.h"
#include "ui/Rect.h"

#include <QImage>
#include <QString>

namespace ui {

// A surface that keeps what was painted into it (its persistent image) and
// repaints itself from that image. Its children are the owner's to place:
// geometry is relative to the parent the owner names.
struct PictureBox {
    Rect geometry;
    bool visible = true;
    Colour backColor = 0xFFFFFF;
    QImage image; // null until something is painted; shown over the back colour
    QString tag;

    // Makes sure the persistent image exists and is at least w x h pixels, keeping what it holds.
    void ensureImage(int w, int h);
};

} // namespace ui
