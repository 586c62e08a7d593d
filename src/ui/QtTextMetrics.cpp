#include "ui/QtTextMetrics.h"

#include <QFontMetricsF>
#include <array>
#include <cmath>

namespace ui {

namespace {

// Below the combining diacritical marks: Latin, Latin-1 and Latin Extended, which a font
// without kerning lays out as the plain sum of the characters' advances.
constexpr char16_t SimpleLimit = 0x300;

} // namespace

struct QtTextMetrics::Entry {
    explicit Entry(const Font &f) : font(f), metrics(f.toQFont()) { advances.fill(-1); }

    Font font;
    QFontMetricsF metrics;
    std::array<float, SimpleLimit> advances;
};

QtTextMetrics::QtTextMetrics() = default;
QtTextMetrics::~QtTextMetrics() = default;

QtTextMetrics::Entry &QtTextMetrics::entryOf(const Font &font) const
{
    for (auto &e : m_entries)
        if (e->font == font)
            return *e;
    m_entries.push_back(std::make_unique<Entry>(font));
    return *m_entries.back();
}

// Labels size to whole pixels.
float QtTextMetrics::textWidth(const Font &font, const QString &text) const
{
    Entry &e = entryOf(font);
    double width = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= SimpleLimit)
            return std::ceil(float(e.metrics.horizontalAdvance(text)));
        float &advance = e.advances[u];
        if (advance < 0)
            advance = float(e.metrics.horizontalAdvance(c));
        width += advance;
    }
    return std::ceil(float(width));
}

float QtTextMetrics::textHeight(const Font &font) const { return std::ceil(float(entryOf(font).metrics.height())); }

} // namespace ui
