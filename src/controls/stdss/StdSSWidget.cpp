#include "controls/stdss/StdSSWidget.h"

#include "controls/stdss/StdSSAccessible.h"
#include "controls/stdss/StdSSAccessibleEvents.h"
#include "ui/ElementPainter.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

StdSSWidget::StdSSWidget(QWidget *parent) : QWidget(parent), m_control(m_metrics, ui::TwipsPerPixel::ofScreen())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    StdSSAccessible::install();
    m_scrollBar = new StdSSScrollBarWidget(m_control, this);
    m_accessEvents = new StdSSAccessibleEvents(*this);
    m_control.setRepaintHandler([this] {
        update();
        m_scrollBar->sync();
        m_accessEvents->changed();
    });
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // moves without a button keep the hints
    setAcceptDrops(true);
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
    eachRow([&](ui::Integer i) { ui::paint(painter, c.skipLine(i), origin); });
    eachRow([&](ui::Integer i) {
        ui::paint(painter, c.Črta(i), origin);
        ui::paint(painter, c.ČrtaČas(i), origin);
    });
    ui::paint(painter, c.picPremik(), origin); // a picture box lies above the row labels
    painter.restore();
}

// Pointer, keys and drops.

namespace {

// The virtual-key code of a key the list knows; 0 for any other.
int virtualKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return stdSS::KeyEnter;
    case Qt::Key_Up:
        return stdSS::KeyUp;
    case Qt::Key_Down:
        return stdSS::KeyDown;
    case Qt::Key_Delete:
        return stdSS::KeyDelete;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        return 0;
    }
}

bool isListKey(int key)
{
    const int code = virtualKey(key);
    return code == stdSS::KeyEnter || code == stdSS::KeyUp || code == stdSS::KeyDown || code == stdSS::KeyDelete;
}

// The key-down of a modifier carries that modifier, whatever the platform reports.
int keyDownShift(const QKeyEvent *event)
{
    int bits = stdSS::modifierBits(event->modifiers());
    if (event->key() == Qt::Key_Shift)
        bits |= stdSS::ShiftMask;
    else if (event->key() == Qt::Key_Control)
        bits |= stdSS::CtrlMask;
    else if (event->key() == Qt::Key_Alt)
        bits |= stdSS::AltMask;
    return bits;
}

bool inBox(const ui::PictureBox &box, QPointF pos)
{
    return box.visible && box.geometry.contains(float(pos.x()), float(pos.y()));
}

} // namespace

// Row hit areas tile the canvas, so the row is found by arithmetic on the pitch.
StdSSWidget::Target StdSSWidget::targetAt(QPointF pos) const
{
    const stdSS &c = m_control;
    if (inBox(c.picScroll(), pos))
        return {Target::ScrollBar};
    const ui::PictureBox &canvas = c.PicOzadje();
    if (!inBox(canvas, pos))
        return {Target::Surface};
    const double row = std::floor((pos.y() - canvas.geometry.top) / c.rowPitch()) + 1;
    if (row >= 1 && row <= c.ListCount)
        return {Target::Row, ui::Integer(row)};
    return {Target::Canvas};
}

QPointF StdSSWidget::offsetInTwips(const Target &target, QPointF pos) const
{
    const stdSS &c = m_control;
    if (target.kind == Target::Row) {
        const ui::Rect &canvas = c.PicOzadje().geometry;
        pos -= QPointF(canvas.left, canvas.top + c.rowPitch() * float(target.row - 1));
    }
    const ui::TwipsPerPixel &f = c.twipsPerPixel();
    return {f.toTwipsX(float(pos.x())), f.toTwipsY(float(pos.y()))};
}

void StdSSWidget::press(const Target &target, QMouseEvent *event)
{
    const QPointF at = offsetInTwips(target, event->position());
    const int button = stdSS::buttonBits(event->button()), shift = stdSS::modifierBits(event->modifiers());
    if (target.kind == Target::Row)
        m_control.rowMouseDown(target.row, button, shift, float(at.x()), float(at.y()));
    else if (target.kind == Target::Surface)
        m_control.surfaceMouseDown(button, shift, float(at.x()), float(at.y()));
}

void StdSSWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->buttons() == event->button()) // the first button down takes the pointer
        m_grab = targetAt(event->position());
    press(m_grab, event);
}

void StdSSWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || event->buttons() != event->button()) {
        mousePressEvent(event);
        return;
    }
    // The second press of a double-click is the double-click, not another press.
    m_grab = targetAt(event->position());
    if (m_grab.kind == Target::Row)
        m_control.rowDoubleClick(m_grab.row);
}

void StdSSWidget::mouseMoveEvent(QMouseEvent *event)
{
    const int held = stdSS::buttonBits(event->buttons());
    // With a button held the moves go to the element of the press; otherwise to the one under the pointer.
    const Target target = held ? m_grab : targetAt(event->position());
    if (target.kind != Target::Row)
        return;
    const QPointF at = offsetInTwips(target, event->position());
    m_control.rowMouseMove(target.row, held, stdSS::modifierBits(event->modifiers()), float(at.x()), float(at.y()));
}

void StdSSWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const Target target = m_grab;
    if (event->buttons() == Qt::NoButton)
        m_grab = {};
    if (target.kind != Target::Row)
        return;
    const QPointF at = offsetInTwips(target, event->position());
    m_control.rowMouseUp(target.row, stdSS::buttonBits(event->button()), stdSS::modifierBits(event->modifiers()),
                         float(at.x()), float(at.y()));
}

void StdSSWidget::keyPressEvent(QKeyEvent *event)
{
    m_control.keyDown(virtualKey(event->key()), keyDownShift(event));
    if (!isListKey(event->key()))
        event->ignore(); // the window may still want it
}

void StdSSWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat()) // a held key repeats its key-down only
        return;
    m_control.keyUp(virtualKey(event->key()), stdSS::modifierBits(event->modifiers()));
    if (!isListKey(event->key()))
        event->ignore();
}

// Keys go to the focused widget only: a modifier held when the focus comes counts as pressed
// here, and one released elsewhere after the focus went must not leave the mode on.
void StdSSWidget::focusInEvent(QFocusEvent *event)
{
    const int held = stdSS::modifierBits(QGuiApplication::keyboardModifiers());
    if (held)
        m_control.keyDown(0, held);
    QWidget::focusInEvent(event);
    m_accessEvents->focusIn();
}

void StdSSWidget::focusOutEvent(QFocusEvent *event)
{
    m_control.keyUp(0, 0);
    QWidget::focusOutEvent(event);
}

bool StdSSWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The list's own keys reach the list before any shortcut of the window; with Alt they
        // are the window's (the list does nothing of its own with Alt).
        auto *key = static_cast<QKeyEvent *>(event);
        if (isListKey(key->key()) && !(key->modifiers() & Qt::AltModifier)) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Target target = targetAt(help->pos());
        const QString hint = target.kind == Target::Row ? m_control.rowHint(target.row) : QString();
        if (hint.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            const stdSS &c = m_control;
            const ui::Rect &canvas = c.PicOzadje().geometry;
            const QRectF row(canvas.left, canvas.top + c.rowPitch() * float(target.row - 1), canvas.width,
                             c.rowPitch());
            QToolTip::showText(help->globalPos(), hint, this, row.toRect()); // gone when the pointer leaves the row
        }
        return true;
    }
    return QWidget::event(event);
}

void StdSSWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (!ui::localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Only the rows and the free surface take drops.
void StdSSWidget::dragMoveEvent(QDragMoveEvent *event)
{
    const Target::Kind kind = targetAt(event->position()).kind;
    if (kind == Target::Row || kind == Target::Surface)
        event->acceptProposedAction();
    else
        event->ignore();
}

void StdSSWidget::dropEvent(QDropEvent *event)
{
    const Target target = targetAt(event->position());
    ui::DataObject data{ui::localFiles(event->mimeData())};
    if ((target.kind != Target::Row && target.kind != Target::Surface) || data.Files.isEmpty()) {
        event->ignore();
        return;
    }
    const QPointF at = offsetInTwips(target, event->position());
    ui::Long effect = ui::Long(event->proposedAction());
    m_control.dropFiles(data, effect, ui::Integer(stdSS::buttonBits(event->buttons())),
                        ui::Integer(stdSS::modifierBits(event->modifiers())), float(at.x()), float(at.y()));
    // What the handler leaves in Effect tells the drag source what became of its data.
    event->setDropAction(Qt::DropAction(effect & (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)));
    event->accept();
}
