#include "ui/Font.h"

namespace ui {

QFont Font::toQFont() const
{
    // Fontconfig resolves "Arial" to the metric-compatible Liberation Sans.
    QFont f(name);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

} // namespace ui
