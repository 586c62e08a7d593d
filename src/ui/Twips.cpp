/*
 * Finds the twips-per-pixel factors from the primary screen's logical DPI and turns twips
 * rectangles into whole pixels.
 */
#include "ui/Twips.h"

#include "ui/Numeric.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

TwipsPerPixel TwipsPerPixel::ofScreen()
{
    TwipsPerPixel f;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // An axis whose DPI is not positive keeps the default of 15; 96 dpi gives 1440 / 96 = 15,
        // 120 dpi gives 12.
        if (screen->logicalDotsPerInchX() > 0)
            f.x = float(1440.0 / screen->logicalDotsPerInchX());
        if (screen->logicalDotsPerInchY() > 0)
            f.y = float(1440.0 / screen->logicalDotsPerInchY());
    }
    return f;
}

PixelRect twipsToPixels(float left, float top, float width, float height, const TwipsPerPixel &f)
{
    // Each side is rounded on its own, half to even: 112.5 twips at 15 is 7.5 and becomes 8, 6.5
    // becomes 6; roundHalfEven throws OverflowError on non-finite or huge values.
    return {int(roundHalfEven(left / f.x)), int(roundHalfEven(top / f.y)), int(roundHalfEven(width / f.x)),
            int(roundHalfEven(height / f.y))};
}

} // namespace ui
