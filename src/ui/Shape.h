#pragma once

#include "ui/Colour.h"
#include "ui/Rect.h"

namespace ui {

// A rectangle, filled or transparent, with or without a one-pixel border.
struct Shape {
    Rect geometry;
    bool visible = true;
    bool filled = true;
    Colour fillColor = 0xFFFFFF;
    bool bordered = true;
    Colour borderColor = 0;
};

// A one-pixel line from (x1, y1) to (x2, y2).
struct Line {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool visible = true;
    Colour color = 0;
    float width = 1;
};

} // namespace ui
