#pragma once

#include "ui/Colour.h"

#include <QFont>
#include <QString>

namespace ui {

struct Font {
    QString name = QStringLiteral("Arial");
    float size = 8.25f; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int charset = 0;

    QFont toQFont() const;
    bool operator==(const Font &) const = default;
};

// What applying a style template copies onto a label: never the size or the caption.
struct TextStyle {
    QString fontName = QStringLiteral("Arial");
    bool bold = false;
    bool italic = false;
    Colour colour = 0;

    bool operator==(const TextStyle &) const = default;
};

} // namespace ui
