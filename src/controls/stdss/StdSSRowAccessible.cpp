/*
 * Describes one playlist row by position only. Every query reads the list's control afresh. A row
 * past ListCount, or a destroyed list (the QPointer turns null), makes the interface invalid, with
 * empty text and rect. The events class uses name() too, so what it compares matches what
 * listeners read.
 */
#include "controls/stdss/StdSSRowAccessible.h"

#include "controls/stdss/StdSSWidget.h"

#include <QAccessible>
#include <QWidget>
#include <cmath>

StdSSRowAccessible::StdSSRowAccessible(StdSSWidget *list, ui::Integer row) : m_list(list), m_row(row) {}

QString StdSSRowAccessible::name(const stdSS &list, ui::Integer row)
{
    QString time = list.lblČas(row).caption;
    if (time == u"?:??") // read out, it is punctuation
        time = QStringLiteral("length not known");
    // For row 3 of 12 this gives "3 of 12, <title>, <time>". The on-air and skipped marks are
    // appended after it, in that order.
    QString text = QStringLiteral("%1 of %2, %3, %4").arg(row).arg(list.ListCount).arg(list.lblIme(row).caption, time);
    if (row == list.Playing && list.AirRunning())
        text += QStringLiteral(", on air");
    if (list.Skipped(row))
        text += QStringLiteral(", skipped");
    return text;
}

bool StdSSRowAccessible::isValid() const { return m_list && m_row >= 1 && m_row <= m_list->control().ListCount; }

QWindow *StdSSRowAccessible::window() const
{
    const QWidget *top = m_list ? m_list->window() : nullptr;
    return top ? top->windowHandle() : nullptr;
}

QAccessibleInterface *StdSSRowAccessible::parent() const { return QAccessible::queryAccessibleInterface(m_list); }

QString StdSSRowAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    const stdSS &c = m_list->control();
    switch (t) {
    case QAccessible::Name:
        return name(c, m_row);
    case QAccessible::Description:
        return c.lblIme(m_row).tag; // the file
    default:
        return {};
    }
}

QRect StdSSRowAccessible::rect() const
{
    if (!isValid())
        return {};
    const stdSS &c = m_list->control();
    const ui::Rect &canvas = c.PicOzadje().geometry;
    // The row spans the canvas width and one pitch in height, starting (row - 1) pitches below the
    // canvas top. Only the corner is mapped to the screen, since mapping leaves the size
    // unchanged.
    const QRectF local(canvas.left, canvas.top + c.rowPitch() * float(m_row - 1), canvas.width, c.rowPitch());
    return QRect(m_list->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
}

QAccessible::State StdSSRowAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const stdSS &c = m_list->control();
    s.selectable = true;
    s.focusable = true;
    // A row whose hit-area mark is set also counts as selected.
    s.selected = m_row == c.Selected || c.lblIzbor(m_row).tag == u"I";
    s.focused = m_row == c.Selected && m_list->hasFocus();
    s.active = m_row == c.Playing && c.AirRunning(); // on air
    const auto [first, last] = c.rowsInView();
    s.offscreen = m_row < first || m_row > last;
    s.invisible = !m_list->isVisible();
    return s;
}
