/*
 * Draws the four element kinds onto a QPainter, each placed by adding the parent's origin to its
 * own coordinates, and returns before drawing anything when the element is hidden. Clip, pen and
 * brush changes made after save are undone by restore before returning.
 */
#include "ui/ElementPainter.h"

#include <QPainter>

namespace ui {

namespace {

// Moves an element's box, held relative to its parent, to the painter's coordinates: left 10 with
// an origin at x 100 gives x 110.
QRectF rectOf(const Rect &r, QPointF origin) { return QRectF(origin.x() + r.left, origin.y() + r.top, r.width, r.height); }

} // namespace

void paint(QPainter &painter, const Label &label, QPointF origin)
{
    if (!label.visible)
        return;
    const QRectF box = rectOf(label.geometry, origin);
    // Only an opaque label paints its back colour; a transparent one leaves what lies beneath it.
    if (label.opaque)
        painter.fillRect(box, toQColor(label.backColor));
    // An empty caption draws no text, though an opaque label has already filled its box.
    if (label.caption.isEmpty())
        return;
    painter.setFont(label.font.toQFont());
    painter.setPen(toQColor(label.foreColor));
    int flags = Qt::AlignTop | Qt::TextSingleLine;
    switch (label.alignment) {
    case Alignment::Left: flags |= Qt::AlignLeft; break;
    case Alignment::Right: flags |= Qt::AlignRight; break;
    case Alignment::Center: flags |= Qt::AlignHCenter; break;
    }
    // A label clips its caption to its own box, as a child element does.
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    // An auto-sized label draws into a box 1000 pixels wider, so its text is not laid out to the
    // box width; the clip set above still cuts it at the box edge.
    painter.drawText(label.autoSize ? QRectF(box.topLeft(), QSizeF(box.width() + 1000, box.height())) : box, flags,
                     label.caption);
    painter.restore();
}

void paint(QPainter &painter, const Shape &shape, QPointF origin)
{
    if (!shape.visible)
        return;
    const QRectF box = rectOf(shape.geometry, origin);
    if (shape.filled)
        painter.fillRect(box, toQColor(shape.fillColor));
    // The border needs at least one pixel each way; the half-pixel inset puts a one-pixel pen on
    // the box's outer pixels: a box 10 wide at x 0 is stroked from 0.5 to 9.5, covering pixels 0
    // through 9.
    if (shape.bordered && box.width() >= 1 && box.height() >= 1) {
        painter.save();
        painter.setPen(QPen(toQColor(shape.borderColor), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.restore();
    }
}

void paint(QPainter &painter, const Line &line, QPointF origin)
{
    if (!line.visible)
        return;
    // One-pixel lines cover the pixels from x1 up to, not including, x2.
    const QColor c = toQColor(line.color);
    // A horizontal line is filled as a rectangle rather than stroked: x1 2 to x2 7 at width 1
    // fills pixels 2 to 6, five pixels.
    if (line.y1 == line.y2) {
        const qreal x1 = std::min(line.x1, line.x2), x2 = std::max(line.x1, line.x2);
        painter.fillRect(QRectF(origin.x() + x1, origin.y() + line.y1, x2 - x1, line.width), c);
        return;
    }
    painter.save();
    painter.setPen(QPen(c, line.width));
    // Other lines are stroked through pixel centres, hence the 0.5 added to both ends.
    painter.drawLine(QPointF(origin.x() + line.x1 + 0.5, origin.y() + line.y1 + 0.5),
                     QPointF(origin.x() + line.x2 + 0.5, origin.y() + line.y2 + 0.5));
    painter.restore();
}

void paint(QPainter &painter, const PictureBox &box, QPointF origin)
{
    if (!box.visible)
        return;
    const QRectF r = rectOf(box.geometry, origin);
    // The back colour is filled first, so any area the image does not cover shows it.
    painter.fillRect(r, toQColor(box.backColor));
    if (!box.image.isNull()) {
        painter.save();
        // The image is clipped to the box: a larger image shows only its top-left part.
        painter.setClipRect(r, Qt::IntersectClip);
        painter.drawImage(r.topLeft(), box.image);
        painter.restore();
    }
}

} // namespace ui
