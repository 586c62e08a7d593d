/*
 * Resizes an auto-sized label to the width and height the given measurer reports for its font and
 * caption; other labels keep their geometry.
 */
#include "ui/Label.h"

#include "ui/TextMetrics.h"

namespace ui {

void Label::fitToText(const TextMetrics &metrics)
{
    if (!autoSize)
        return;
    geometry.width = metrics.textWidth(font, caption);
    geometry.height = metrics.textHeight(font);
}

} // namespace ui
