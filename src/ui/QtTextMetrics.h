#pragma once

#include "ui/TextMetrics.h"

#include <memory>
#include <vector>

namespace ui {

// Measures with the real fonts. A list measures tens of thousands of labels in
// a few fonts, so each font keeps its metrics and a table of the advances of
// the characters that never need shaping; other text goes to Qt's layout.
class QtTextMetrics : public TextMetrics {
public:
    QtTextMetrics();
    ~QtTextMetrics() override;

    float textWidth(const Font &font, const QString &text) const override;
    float textHeight(const Font &font) const override;

private:
    struct Entry;
    Entry &entryOf(const Font &font) const;
    mutable std::vector<std::unique_ptr<Entry>> m_entries;
};

} // namespace ui
