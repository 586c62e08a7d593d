#include "controls/stdss/StdSSWidget.h"

#include "ui/ElementPainter.h"

#include <QPainter>

StdSSWidget::StdSSWidget(QWidget *parent)
    : QWidget(parent), m_control(m_metrics, ui::TwipsPerPixel::ofScreen())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar = new StdSSScrollBarWidget(m_control, this);
    m_control.setRepaintHandler([this] {
        update();
        m_scrollBar->sync();
    });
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
