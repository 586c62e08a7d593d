/*
 * Prints ui::Rect as left, top, width, height, QColor as rgb and QString in quotes, for googletest
 * failure messages; the Rect printer sits in namespace ui so lookup finds it.
 */
#pragma once

#include "ui/Rect.h"

#include <QColor>
#include <QString>
#include <ostream>

// Readable failure messages for the ui values.
namespace ui {
inline void PrintTo(const Rect &r, std::ostream *os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
} // namespace ui

inline void PrintTo(const QColor &c, std::ostream *os)
{
    *os << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
