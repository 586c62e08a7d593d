/*
 * Shows the control's scroll bar, drawn from the control's picture boxes, as a child widget, and
 * sends its mouse input back to the control's handlers. sync() copies the bar box's geometry and
 * visibility onto the widget. The control calls syncTimer() through the handler set in the
 * constructor, and the widget's QTimer then drives tmrScroll_Timer. Box positions are in the
 * parent's coordinates, so the widget's own position is subtracted before painting and hit
 * testing.
 */
#include "controls/stdss/StdSSScrollBarWidget.h"

#include "ui/ElementPainter.h"

#include <QMouseEvent>
#include <QPainter>

using ui::Integer;

namespace {

QPointF topLeft(const ui::PictureBox &b) { return {b.geometry.left, b.geometry.top}; }

// Paints a part inside its parent's clip, then its children (given their parent's origin)
// clipped to it. A hidden part hides its children.
template <typename Children>
void paintPart(QPainter &painter, const ui::PictureBox &part, QPointF parentOrigin, Children children)
{
    if (!part.visible)
        return;
    ui::paint(painter, part, parentOrigin);
    const QPointF origin = parentOrigin + topLeft(part);
    painter.save();
    // IntersectClip keeps the parent's clip, so a child larger than its parent is cut to both.
    painter.setClipRect(QRectF(origin, QSizeF(part.geometry.width, part.geometry.height)), Qt::IntersectClip);
    children(origin);
    painter.restore();
}

void paintLeaf(QPainter &painter, const ui::PictureBox &part, QPointF parentOrigin)
{
    paintPart(painter, part, parentOrigin, [](QPointF) {});
}

} // namespace

StdSSScrollBarWidget::StdSSScrollBarWidget(stdSS &control, QWidget *parent) : QWidget(parent), m_control(control)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_control.tmrScroll_Timer(); });
    m_control.setScrollTimerHandler([this] { syncTimer(); });
    sync();
}

void StdSSScrollBarWidget::sync()
{
    const ui::Rect &g = m_control.picScroll().geometry;
    // toAlignedRect rounds outwards, so a bar at fractional positions is never cut short by part
    // of a pixel.
    const QRect r = QRectF(g.left, g.top, g.width, g.height).toAlignedRect();
    if (geometry() != r)
        setGeometry(r);
    const bool shown = m_control.picScroll().visible && !r.isEmpty();
    if (isHidden() == shown)
        setVisible(shown);
    update();
}

void StdSSScrollBarWidget::syncTimer()
{
    const stdSS::ScrollTimer &t = m_control.tmrScroll();
    // Only a disabled timer, a stopped timer or a changed interval touches the timer. A running
    // timer with the same interval keeps its phase.
    if (!t.Enabled)
        m_timer.stop();
    else if (!m_timer.isActive() || m_timer.interval() != t.Interval)
        m_timer.start(t.Interval);
}

// Subtracting the widget's position turns parent coordinates into the widget's own.
QPointF StdSSScrollBarWidget::barOrigin() const { return topLeft(m_control.picScroll()) - QPointF(pos()); }

QPointF StdSSScrollBarWidget::partOrigin(Part part) const
{
    const stdSS &c = m_control;
    switch (part) {
    case Part::Gor:
        return barOrigin() + topLeft(c.PicGor());
    case Part::Dol:
        return barOrigin() + topLeft(c.PicDol());
    case Part::Track:
        return barOrigin() + topLeft(c.PicPoljeDrsnika());
    case Part::Thumb:
        // The thumb sits inside the track, so its origin adds both offsets.
        return partOrigin(Part::Track) + topLeft(c.PicDrsnik());
    case Part::None:
        break;
    }
    return barOrigin();
}

void StdSSScrollBarWidget::paintEvent(QPaintEvent *)
{
    const stdSS &c = m_control;
    QPainter painter(this);
    // Painting order decides what shows on top. Inside the bar, the track comes first, with the
    // thumb and its PicDrsnikGor, PicDrsnikDol and PicDrsnikD layers. PicGor and PicDol are
    // painted last, over the track.
    paintPart(painter, c.picScroll(), -QPointF(pos()), [&](QPointF bar) {
        paintPart(painter, c.PicPoljeDrsnika(), bar, [&](QPointF track) {
            paintPart(painter, c.PicDrsnik(), track, [&](QPointF thumb) {
                paintLeaf(painter, c.PicDrsnikGor(), thumb);
                paintLeaf(painter, c.PicDrsnikDol(), thumb);
                paintPart(painter, c.PicDrsnikD(), thumb, [&](QPointF pressed) {
                    paintLeaf(painter, c.PicDrsnikDGor(), pressed);
                    paintLeaf(painter, c.PicDrsnikDDol(), pressed);
                });
            });
        });
        paintLeaf(painter, c.PicGor(), bar);
        paintLeaf(painter, c.PicDol(), bar);
    });
}

// The topmost part that takes input; caps and the pressed layer take none, so the thumb does.
StdSSScrollBarWidget::Part StdSSScrollBarWidget::partAt(QPointF pos) const
{
    const stdSS &c = m_control;
    auto hits = [&](const ui::PictureBox &b, Part part) {
        const QPointF p = pos - partOrigin(part);
        return b.visible && ui::Rect{0, 0, b.geometry.width, b.geometry.height}.contains(float(p.x()), float(p.y()));
    };
    // Gor and Dol are tested first because they are painted over the track. A point of the bar
    // outside Gor, Dol and the track gives None.
    if (hits(c.PicGor(), Part::Gor))
        return Part::Gor;
    if (hits(c.PicDol(), Part::Dol))
        return Part::Dol;
    if (!hits(c.PicPoljeDrsnika(), Part::Track))
        return Part::None;
    return hits(c.PicDrsnik(), Part::Thumb) ? Part::Thumb : Part::Track;
}

void StdSSScrollBarWidget::deliver(Part part, Action action, QMouseEvent *event)
{
    // A move reports every button held, while a press or release reports only the button that
    // changed.
    const Integer button =
        Integer(stdSS::buttonBits(action == Action::Move ? event->buttons() : Qt::MouseButtons(event->button())));
    const Integer shift = Integer(stdSS::modifierBits(event->modifiers()));
    // Coordinates are relative to the part receiving the event, even when a captured part receives
    // them from outside its bounds.
    const QPointF p = event->position() - partOrigin(part);
    const float x = float(p.x()), y = float(p.y());
    stdSS &c = m_control;
    switch (part) {
    case Part::Gor:
        if (action == Action::Down)
            c.PicGor_MouseDown(button, shift, x, y);
        else if (action == Action::Move)
            c.PicGor_MouseMove(button, shift, x, y);
        else
            c.PicGor_MouseUp(button, shift, x, y);
        break;
    case Part::Dol:
        if (action == Action::Down)
            c.PicDol_MouseDown(button, shift, x, y);
        else if (action == Action::Move)
            c.PicDol_MouseMove(button, shift, x, y);
        else
            c.PicDol_MouseUp(button, shift, x, y);
        break;
    case Part::Track:
        // The track gets no moves.
        if (action == Action::Down)
            c.PicPoljeDrsnika_MouseDown(button, shift, x, y);
        else if (action == Action::Up)
            c.PicPoljeDrsnika_MouseUp(button, shift, x, y);
        break;
    case Part::Thumb:
        if (action == Action::Down)
            c.PicDrsnik_MouseDown(button, shift, x, y);
        else if (action == Action::Move)
            c.PicDrsnik_MouseMove(button, shift, x, y);
        else
            c.PicDrsnik_MouseUp(button, shift, x, y);
        break;
    case Part::None:
        break;
    }
}

// The pressed part keeps the pointer until every button is up, wherever the pointer goes.
void StdSSScrollBarWidget::mousePressEvent(QMouseEvent *event)
{
    // While a part is captured, a second button's press goes to that part rather than to the part
    // under the pointer.
    if (m_captured == Part::None)
        m_captured = partAt(event->position());
    deliver(m_captured, Action::Down, event);
}

void StdSSScrollBarWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_captured != Part::None)
        deliver(m_captured, Action::Move, event);
}

void StdSSScrollBarWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const Part part = m_captured;
    // Capture ends only when this release leaves no button down, but the release itself still goes
    // to the part.
    if (event->buttons() == Qt::NoButton)
        m_captured = Part::None;
    deliver(part, Action::Up, event);
}

// Hidden while held (the list emptied, the window hidden), the bar gets no release: the part
// is released here, so that no repeat runs on.
void StdSSScrollBarWidget::hideEvent(QHideEvent *)
{
    if (m_captured == Part::None)
        return;
    // The synthetic release has no buttons held, so capture ends. Its position is the widget's
    // origin.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    mouseReleaseEvent(&release);
}
