#pragma once

#include "ui/TextMetrics.h"

namespace ui {

// Exact, platform-free metrics for tests: at 8.25 pt a line is 14 pixels high
// (as on a 96-dpi screen) and every character 6 pixels wide, 7 when bold.
// Other sizes scale linearly.
class FixedTextMetrics : public TextMetrics {
public:
    static constexpr float LineHeight = 14.0f;
    static constexpr float CharWidth = 6.0f;
    static constexpr float BoldCharWidth = 7.0f;

    float textWidth(const Font &font, const QString &text) const override
    {
        return float(text.size()) * (font.bold ? BoldCharWidth : CharWidth) * scale(font);
    }
    float textHeight(const Font &font) const override { return LineHeight * scale(font); }

private:
    static float scale(const Font &font) { return font.size / 8.25f; }
};

} // namespace ui
