#include "ui/Font.h"

namespace ui {

namespace {

// The program's fonts are the classic Windows ones. Fontconfig knows "Arial" as Liberation Sans
// by itself; the others would fall back to a wider sans font and cut the captions of buttons
// sized for them.
void installSubstitutes()
{
    static const bool installed = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans")});
        QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("Liberation Sans")});
        return true;
    }();
    (void)installed;
}

} // namespace

QFont Font::toQFont() const
{
    installSubstitutes();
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
