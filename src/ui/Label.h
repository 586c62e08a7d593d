#pragma once

#include "ui/Colour.h"
#include "ui/Font.h"
#include "ui/Rect.h"

#include <QString>

namespace ui {

class TextMetrics;

enum class Alignment { Left, Right, Center };

// A text element. Transparent labels show only their text; opaque ones fill their box first.
struct Label {
    QString caption;
    Rect geometry;
    bool visible = true;
    bool autoSize = false;
    bool opaque = false;
    Alignment alignment = Alignment::Left;
    Font font;
    Colour foreColor = 0;
    Colour backColor = 0xFFFFFF;
    QString tag;  // hidden value
    QString hint; // tooltip

    TextStyle style() const { return {font.name, font.bold, font.italic, foreColor}; }
    void applyStyle(const TextStyle &s)
    {
        font.name = s.fontName;
        font.bold = s.bold;
        font.italic = s.italic;
        foreColor = s.colour;
    }
    // Resizes an auto-sized label to its caption.
    void fitToText(const TextMetrics &metrics);
};

} // namespace ui
