#pragma once

#include "ui/Label.h"
#include "ui/PictureBox.h"
#include "ui/Shape.h"

#include <QPointF>

class QPainter;

namespace ui {

// Paints element values with Qt; origin is where the element's parent lies on the painter.
// Hidden elements paint nothing.
void paint(QPainter &painter, const Label &label, QPointF origin = {});
void paint(QPainter &painter, const Shape &shape, QPointF origin = {});
void paint(QPainter &painter, const Line &line, QPointF origin = {});
void paint(QPainter &painter, const PictureBox &box, QPointF origin = {});

} // namespace ui
