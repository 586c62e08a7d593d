#include "controls/stdss/StdSSWidget.h"

#include "ui/ElementPainter.h"

#include <QPainter>

StdSSWidget::StdSSWidget(QWidget *parent)
    : QWidget(parent), m_control(m_metrics, ui::TwipsPerPixel::ofScreen())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_control.setRepaintHandler([this] { update(); });
}

void StdSSWidget::resizeEvent(QResizeEvent *)
{
    const ui::TwipsPerPixel &f = m_control.twipsPerPixel();
    m_control.setExtent(f.toTwipsX(float(width())), f.toTwipsY(float(height())));
}

void StdSSWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ui::toQColor(m_control.controlBackColor()));
    paintRows(painter);
    paintScrollBar(painter);
}

// The canvas and its rows, element kind by element kind, back to front.
void StdSSWidget::paintRows(QPainter &painter) const
{
    const stdSS &c = m_control;
    const ui::PictureBox &canvas = c.PicOzadje();
    if (!canvas.visible)
        return;
    const QPointF origin(canvas.geometry.left, canvas.geometry.top);
    painter.save();
    painter.setClipRect(QRectF(origin, QSizeF(canvas.geometry.width, canvas.geometry.height)), Qt::IntersectClip);
    painter.fillRect(QRectF(origin, QSizeF(canvas.geometry.width, canvas.geometry.height)),
                     ui::toQColor(canvas.backColor));

    const auto [first, last] = c.rowsInView();
    auto eachRow = [&](auto paintOne) {
        for (int i = first; i <= last; ++i)
            paintOne(ui::Integer(i));
    };
    eachRow([&](ui::Integer i) { ui::paint(painter, c.shpOzadje(i), origin); });
    eachRow([&](ui::Integer i) { ui::paint(painter, c.lblIme(i), origin); });
    eachRow([&](ui::Integer i) { ui::paint(painter, c.shpČas(i), origin); });
    eachRow([&](ui::Integer i) { ui::paint(painter, c.lblŠtevilka(i), origin); });
    eachRow([&](ui::Integer i) { ui::paint(painter, c.lblČas(i), origin); });
    ui::paint(painter, c.shpČasB(), origin);
    eachRow([&](ui::Integer i) { ui::paint(painter, c.lblSpot(i), origin); });
    eachRow([&](ui::Integer i) {
        ui::paint(painter, c.Črta(i), origin);
        ui::paint(painter, c.ČrtaČas(i), origin);
    });
    ui::paint(painter, c.picPremik(), origin); // a picture box lies above the row labels
    painter.restore();
}

void StdSSWidget::paintScrollBar(QPainter &painter) const
{
    const stdSS &c = m_control;
    const ui::PictureBox &bar = c.picScroll();
    if (!bar.visible)
        return;
    ui::paint(painter, bar);
    const QPointF barOrigin(bar.geometry.left, bar.geometry.top);
    painter.save();
    painter.setClipRect(QRectF(barOrigin, QSizeF(bar.geometry.width, bar.geometry.height)), Qt::IntersectClip);
    ui::paint(painter, c.PicPoljeDrsnika(), barOrigin);
    const QPointF trackOrigin = barOrigin + QPointF(c.PicPoljeDrsnika().geometry.left, c.PicPoljeDrsnika().geometry.top);
    if (c.PicPoljeDrsnika().visible) {
        ui::paint(painter, c.PicDrsnik(), trackOrigin);
        const QPointF thumbOrigin = trackOrigin + QPointF(c.PicDrsnik().geometry.left, c.PicDrsnik().geometry.top);
        if (c.PicDrsnik().visible)
            ui::paint(painter, c.PicDrsnikD(), thumbOrigin);
    }
    ui::paint(painter, c.PicGor(), barOrigin);
    ui::paint(painter, c.PicDol(), barOrigin);
    painter.restore();
}
