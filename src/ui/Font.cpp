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
    // Text is laid out as the plain sum of its characters' advances, without kerning: a label
    // sized to its text is then exactly as wide as the text it shows.
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace ui
