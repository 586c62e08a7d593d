/*
 * Turns the playlist's bare change notices into specific accessibility events. changed() only
 * starts a zero-interval single-shot timer, so all changes within one turn of the event loop lead
 * to a single tell(). tell() swaps a fresh snapshot from look() with the last one and sends an
 * event for each difference. Dropping the snapshot on deactivation makes the next listener hear
 * every row as new.
 */
#include "controls/stdss/StdSSAccessibleEvents.h"

#include "controls/stdss/StdSSAccessible.h"
#include "controls/stdss/StdSSRowAccessible.h"
#include "controls/stdss/StdSSWidget.h"

#include <QAccessible>

StdSSAccessibleEvents::StdSSAccessibleEvents(StdSSWidget &list) : QObject(&list), m_list(list)
{
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &StdSSAccessibleEvents::tell);
    QAccessible::installActivationObserver(this);
}

StdSSAccessibleEvents::~StdSSAccessibleEvents() { QAccessible::removeActivationObserver(this); }

void StdSSAccessibleEvents::accessibilityActiveChanged(bool active)
{
    m_listening = active;
    if (!active)
        m_seen = {}; // nothing told: a listener that comes later hears the whole list first
}

void StdSSAccessibleEvents::changed()
{
    // A timer that is already pending will cover this change too.
    if (m_listening && !m_turn.isActive())
        m_turn.start();
}

void StdSSAccessibleEvents::focusIn()
{
    if (m_listening && m_list.control().Selected > 0)
        send(QAccessible::Focus, m_list.control().Selected);
}

StdSSAccessibleEvents::Seen StdSSAccessibleEvents::look() const
{
    const stdSS &c = m_list.control();
    Seen seen;
    seen.ids.reserve(c.ListCount);
    seen.names.reserve(c.ListCount);
    for (ui::Integer i = 1; i <= c.ListCount; ++i) {
        seen.ids << c.ItemId(i);
        seen.names << StdSSRowAccessible::name(c, i);
    }
    seen.selectedRow = c.Selected;
    // A playing row counts only while air is running, so stopping air reads as the on-air row
    // becoming 0.
    seen.playingRow = c.AirRunning() ? c.Playing : 0;
    seen.selected = c.Selected > 0 ? c.ItemId(c.Selected) : 0;
    seen.playing = seen.playingRow > 0 ? c.ItemId(seen.playingRow) : 0;
    return seen;
}

void StdSSAccessibleEvents::send(int type, ui::Integer row)
{
    QAccessibleEvent event(&m_list, QAccessible::Event(type));
    // Accessibility children are 0-based, while rows are 1-based.
    event.setChild(row - 1);
    QAccessible::updateAccessibility(&event);
}

void StdSSAccessibleEvents::tell()
{
    if (!m_listening)
        return;
    const Seen was = std::exchange(m_seen, look());
    const Seen &is = m_seen;
    // Differing ids mean rows were added, removed or moved. One reorder event covers all of this,
    // and names are not compared, since old and new positions no longer match.
    if (is.ids != was.ids) {
        if (auto *list = dynamic_cast<StdSSAccessible *>(QAccessible::queryAccessibleInterface(&m_list)))
            list->rowsChanged();
        QAccessibleEvent reorder(&m_list, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    } else {
        for (qsizetype i = 0; i < is.names.size(); ++i)
            if (is.names[i] != was.names[i])
                send(QAccessible::NameChanged, ui::Integer(i + 1));
    }
    if (is.playing != was.playing || is.playingRow != was.playingRow) {
        QAccessible::State onAir;
        onAir.active = true;
        for (const ui::Integer row : {was.playingRow, is.playingRow}) {
            // Both the old and the new on-air row get an active-state change, which listeners read
            // back from state(). A 0 row, or a row past the new end, is skipped.
            if (row < 1 || row > is.ids.size())
                continue;
            QAccessibleStateChangeEvent event(&m_list, onAir);
            event.setChild(row - 1);
            QAccessible::updateAccessibility(&event);
        }
    }
    if (is.selectedRow > 0 && (is.selected != was.selected || is.selectedRow != was.selectedRow)) {
        send(QAccessible::Selection, is.selectedRow);
        if (m_list.hasFocus())
            send(QAccessible::Focus, is.selectedRow);
    }
}
