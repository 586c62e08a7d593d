#pragma once

#include "ui/EntryId.h"
#include "ui/Numeric.h"

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

class StdSSWidget;

// Tells assistive technology what changed in the playlist: the rows (added, removed, moved),
// a row's name (its title, length, skipped mark or the on-air mark), the row on air, the
// selection and, while the list has the focus, the focused row. The list says only that it
// changed; what changed is found by comparing with what was told last (at first, an empty list),
// once per turn of the event loop, and only while assistive technology listens.
class StdSSAccessibleEvents : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    explicit StdSSAccessibleEvents(StdSSWidget &list);
    ~StdSSAccessibleEvents() override;

    // Something in the list changed.
    void changed();
    // The list took the focus: the selected row is the focused one.
    void focusIn();

private:
    void accessibilityActiveChanged(bool active) override;
    void tell();
    void send(int type, ui::Integer row);

    struct Seen {
        QList<ui::EntryId> ids;
        QStringList names;
        ui::EntryId selected = 0, playing = 0;
        ui::Integer selectedRow = 0, playingRow = 0;
    };
    Seen look() const;

    StdSSWidget &m_list;
    QTimer m_turn;
    bool m_listening = QAccessible::isActive(); // as the platform last said
    Seen m_seen;
};
