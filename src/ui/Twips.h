#pragma once

namespace ui {

// Twips (1/1440 inch) and pixels. The factors are the screen's: 15 at 96 dpi.
struct TwipsPerPixel {
    float x = 15.0f;
    float y = 15.0f;

    // The primary screen's factors; 15 and 15 when there is no screen.
    static TwipsPerPixel ofScreen();

    float toPixelsX(float twips) const { return twips / x; }
    float toPixelsY(float twips) const { return twips / y; }
    float toTwipsX(float pixels) const { return pixels * x; }
    float toTwipsY(float pixels) const { return pixels * y; }
};

// A twips rectangle turned into whole pixels (rounded half to even), as a window lays out its children.
struct PixelRect {
    int left, top, width, height;
};
PixelRect twipsToPixels(float left, float top, float width, float height, const TwipsPerPixel &factors);

} // namespace ui
