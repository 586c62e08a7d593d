#include "ui/QtTextMetrics.h"

#include <cmath>

namespace ui {

const QFontMetricsF &QtTextMetrics::metricsOf(const Font &font) const
{
    const QString key = font.name + QLatin1Char('|') + QString::number(font.size) + QLatin1Char('|') +
                        QLatin1Char(font.bold ? 'b' : '-') + QLatin1Char(font.italic ? 'i' : '-') +
                        QLatin1Char(font.underline ? 'u' : '-');
    auto it = m_cache.find(key);
    if (it == m_cache.end())
        it = m_cache.insert(key, std::make_shared<QFontMetricsF>(font.toQFont()));
    return **it;
}

// Labels size to whole pixels.
float QtTextMetrics::textWidth(const Font &font, const QString &text) const
{
    return std::ceil(float(metricsOf(font).horizontalAdvance(text)));
}

float QtTextMetrics::textHeight(const Font &font) const { return std::ceil(float(metricsOf(font).height())); }

} // namespace ui
