/*
 * Presents the playlist widget to assistive technology as a list whose children are row
 * interfaces. child() builds each row on first request, registers it with Qt and keeps its id by
 * 0-based index. The destructor deletes every kept row, and rowsChanged() deletes only those at or
 * past the current count. The control's row numbers are 1-based, so indexes shift by one each way.
 */
#include "controls/stdss/StdSSAccessible.h"

#include "controls/stdss/StdSSRowAccessible.h"
#include "controls/stdss/StdSSWidget.h"

#include <cmath>

namespace {

QAccessibleInterface *playlistFactory(const QString &key, QObject *object)
{
    if (key == u"StdSSWidget")
        if (auto *list = qobject_cast<StdSSWidget *>(object))
            return new StdSSAccessible(list);
    return nullptr;
}

} // namespace

StdSSAccessible::StdSSAccessible(StdSSWidget *list) : QAccessibleWidget(list, QAccessible::List) {}

StdSSAccessible::~StdSSAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

void StdSSAccessible::install()
{
    static const bool installed = (QAccessible::installFactory(playlistFactory), true);
    Q_UNUSED(installed);
}

StdSSWidget *StdSSAccessible::list() const { return static_cast<StdSSWidget *>(widget()); }

int StdSSAccessible::childCount() const { return list()->control().ListCount; }

QAccessibleInterface *StdSSAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Only the id is cached, so the interface is fetched again from Qt's registry.
    if (const auto known = m_rows.constFind(index); known != m_rows.cend())
        return QAccessible::accessibleInterface(*known);
    auto *row = new StdSSRowAccessible(list(), ui::Integer(index + 1));
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int StdSSAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
        return -1;
    // The role and parent checks above allow this cast. A row kept from a longer list, such as row
    // 5 after the list shrank to 4, gives -1.
    const int index = static_cast<const StdSSRowAccessible *>(child)->row() - 1;
    return index < childCount() ? index : -1;
}

QAccessibleInterface *StdSSAccessible::childAt(int x, int y) const
{
    const stdSS &c = list()->control();
    const QPointF local = list()->mapFromGlobal(QPointF(x, y));
    const ui::Rect &canvas = c.PicOzadje().geometry;
    if (!c.PicOzadje().visible || !canvas.contains(float(local.x()), float(local.y())))
        return nullptr;
    // Rows stack from the canvas top at a fixed pitch. With pitch 20 and the point 45 px below the
    // top, floor(2.25) + 1 gives row 3.
    const int row = int(std::floor((local.y() - canvas.top) / c.rowPitch())) + 1;
    return row >= 1 && row <= c.ListCount ? child(row - 1) : nullptr;
}

QAccessibleInterface *StdSSAccessible::focusChild() const
{
    const ui::Integer selected = list()->control().Selected;
    return list()->hasFocus() && selected > 0 ? child(selected - 1) : nullptr;
}

QString StdSSAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return QStringLiteral("Playlist");
    return QAccessibleWidget::text(t);
}

void StdSSAccessible::rowsChanged()
{
    const int count = childCount();
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it.key() >= count) {
            QAccessible::deleteAccessibleInterface(*it);
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
}
