#pragma once

#include "ui/Font.h"

#include <QString>

namespace ui {

// Measures text as a label sized to its text would be. Pixels.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual float textWidth(const Font &font, const QString &text) const = 0;
    virtual float textHeight(const Font &font) const = 0;
};

} // namespace ui
