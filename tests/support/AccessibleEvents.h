#pragma once

#include <QAccessible>
#include <QList>
#include <QStringList>
#include <QVariant>

// What a screen reader would be told while it lives: Qt's accessibility is told that one
// listens, and every event the program sends comes here, through an accessibility bridge as
// the platform's own would receive it, with what its object said at that moment.
class AccessibleEvents {
public:
    struct Event {
        QAccessible::Event type;
        QString name;
        QAccessible::State changed; // of a state change
        QVariant value;             // of a value change
        const QObject *object = nullptr;
    };

    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents &) = delete;
    AccessibleEvents &operator=(const AccessibleEvents &) = delete;

    QList<Event> events;
    void clear() { events.clear(); }
    // The names of the objects of every event of this type, in order; of one object's only.
    QStringList names(QAccessible::Event type, const QObject *of = nullptr) const;

    static void hear(QAccessibleEvent *event); // from the bridge
};
