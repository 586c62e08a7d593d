#pragma once

#include "ui/TextMetrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <memory>

namespace ui {

// Measures with the real fonts. Keeps one QFontMetricsF per font, as a list
// measures thousands of labels in the same few fonts.
class QtTextMetrics : public TextMetrics {
public:
    float textWidth(const Font &font, const QString &text) const override;
    float textHeight(const Font &font) const override;

private:
    const QFontMetricsF &metricsOf(const Font &font) const;
    mutable QHash<QString, std::shared_ptr<QFontMetricsF>> m_cache;
};

} // namespace ui
