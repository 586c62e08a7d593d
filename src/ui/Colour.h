#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace ui {

// 0x00BBGGRR, red in the low byte. A value with the high bit set names a
// system colour by its index in the low byte.
using Colour = std::uint32_t;

constexpr Colour rgb(int red, int green, int blue)
{
    return static_cast<Colour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

constexpr Colour SystemButtonFace = 0x8000000F;
constexpr Colour SystemButtonText = 0x80000012;
constexpr Colour SystemWindowBackground = 0x80000005;
constexpr Colour SystemWindowText = 0x80000008;

constexpr bool isSystemColour(Colour c) { return (c & 0x80000000u) != 0; }

// The colour as it is shown: plain values directly, system colours through the palette's roles.
QColor toQColor(Colour c, const QPalette &palette);
QColor toQColor(Colour c);

// The stored form of a QColor (alpha dropped).
Colour fromQColor(const QColor &c);

} // namespace ui
