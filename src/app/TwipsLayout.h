#pragma once

#include "ui/Twips.h"

#include <QWidget>

namespace app {

// Places a child widget at a position given in twips, rounded to whole pixels.
inline void place(QWidget *widget, float left, float top, float width, float height, const ui::TwipsPerPixel &factors)
{
    const ui::PixelRect r = ui::twipsToPixels(left, top, width, height, factors);
    widget->setGeometry(r.left, r.top, r.width, r.height);
}

} // namespace app
