#include "controls/progress/ctlProgressWidget.h"

#include "controls/progress/ctlProgressAccessible.h"

#include <QAccessible>
#include <QPainter>
#include <qdrawutil.h>

namespace controls {

ctlProgressWidget::ctlProgressWidget(QWidget *parent) : QWidget(parent)
{
    m_control.initProperties();
    attach();
}

ctlProgressWidget::ctlProgressWidget(const ui::PropertyBag &bag, QWidget *parent) : QWidget(parent)
{
    m_control.readProperties(bag);
    attach();
}

void ctlProgressWidget::attach()
{
    ctlProgressAccessible::install();
    m_control.container.repaint = [this] {
        update();
        tellValue();
    };
    m_control.resize(width(), height());
}

ctlProgress &ctlProgressWidget::control()
{
    // A hidden widget hears of a new size only when it is shown: a value set before that
    // (a tick while the window is still hidden) must already draw at the size it was given.
    m_control.resize(width(), height());
    return m_control;
}

void ctlProgressWidget::tellValue()
{
    if (m_control.value() == m_toldValue)
        return;
    m_toldValue = m_control.value();
    QAccessibleValueChangeEvent event(this, m_toldValue);
    QAccessible::updateAccessibility(&event);
}

void ctlProgressWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int frame = m_control.frameWidth();
    if (frame == 2)
        qDrawWinPanel(&painter, rect(), palette(), true);
    else if (frame == 1) {
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Before the first value, and where the image does not reach after a resize, the back colour shows
    // (in the same colours as the image is drawn in).
    const QRect inner = rect().adjusted(frame, frame, -frame, -frame);
    painter.fillRect(inner, ui::toQColor(m_control.BackColor()));
    const QImage &image = m_control.surface().image;
    if (!image.isNull()) {
        painter.setClipRect(inner);
        painter.drawImage(inner.topLeft(), image);
    }
}

void ctlProgressWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_control.resize(width(), height());
}

} // namespace controls
