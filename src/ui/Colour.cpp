#include "ui/Colour.h"

#include <QGuiApplication>

namespace ui {

namespace {

QPalette::ColorRole roleOf(unsigned index)
{
    switch (index) {
    case 0x01: return QPalette::Window;          // desktop
    case 0x02: case 0x0D: return QPalette::Highlight; // active caption, highlight
    case 0x05: return QPalette::Base;            // window background
    case 0x06: return QPalette::Mid;             // window frame
    case 0x07: case 0x08: return QPalette::Text; // menu text, window text
    case 0x09: case 0x0E: return QPalette::HighlightedText;
    case 0x10: return QPalette::Dark;            // button shadow
    case 0x11: return QPalette::PlaceholderText; // grey text
    case 0x12: return QPalette::ButtonText;
    case 0x14: return QPalette::Light;           // button highlight
    case 0x15: return QPalette::Shadow;          // 3D dark shadow
    case 0x16: return QPalette::Midlight;        // 3D light
    case 0x17: return QPalette::ToolTipText;
    case 0x18: return QPalette::ToolTipBase;
    default: return QPalette::Button;            // button face and anything unknown
    }
}

} // namespace

QColor toQColor(Colour c, const QPalette &palette)
{
    if (isSystemColour(c))
        return palette.color(QPalette::Active, roleOf(c & 0xFFu));
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QColor toQColor(Colour c)
{
    if (!isSystemColour(c))
        return toQColor(c, QPalette());
    return toQColor(c, QGuiApplication::palette());
}

Colour fromQColor(const QColor &c) { return rgb(c.red(), c.green(), c.blue()); }

} // namespace ui
