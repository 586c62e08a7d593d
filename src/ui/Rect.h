#pragma once

namespace ui {

// Element geometry: pixels, single precision, origin top left of the parent.
struct Rect {
    float left = 0, top = 0, width = 0, height = 0;

    float right() const { return left + width; }
    float bottom() const { return top + height; }
    bool contains(float x, float y) const { return x >= left && x < right() && y >= top && y < bottom(); }
    bool operator==(const Rect &) const = default;
};

} // namespace ui
