// The bridge is a plugin built into the test programs, found as the platform finds its own.
#define QT_STATICPLUGIN
#include "AccessibleEvents.h"

#include <QAccessibleBridge>
#include <QAccessibleBridgePlugin>
#include <QtPlugin>

namespace {

// The one recorder that is alive, set by the constructor and cleared by the destructor; hear drops
// events while it is null.
AccessibleEvents *s_log = nullptr;

class TestBridge : public QAccessibleBridge {
public:
    void setRootObject(QAccessibleInterface *) override {}
    // The root object is ignored because only events are kept.
    void notifyAccessibilityUpdate(QAccessibleEvent *event) override { AccessibleEvents::hear(event); }
};

} // namespace

class TarvikaTestBridgePlugin : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "AccessibleBridge.json")

public:
    // The key is not looked at: each request gets a new TestBridge.
    QAccessibleBridge *create(const QString &) override { return new TestBridge; }
};

// Registers the static plugin, so Qt finds it among its bridge plugins without loading a file.
Q_IMPORT_PLUGIN(TarvikaTestBridgePlugin)

AccessibleEvents::AccessibleEvents()
{
    s_log = this;
    // Accessibility must be active for Qt to create bridges and send them updates; while it is
    // inactive, nothing reaches hear.
    QAccessible::setActive(true);
}

AccessibleEvents::~AccessibleEvents()
{
    QAccessible::setActive(false);
    s_log = nullptr;
}

QStringList AccessibleEvents::names(QAccessible::Event type, const QObject *of) const
{
    QStringList out;
    for (const Event &e : events)
        if (e.type == type && (!of || e.object == of))
            out << e.name;
    return out;
}

void AccessibleEvents::hear(QAccessibleEvent *event)
{
    if (!s_log)
        return;
    // The name is read as the event arrives, so a later rename does not alter what was recorded.
    Event e{event->type(), {}, {}, {}, event->object()};
    if (QAccessibleInterface *iface = event->accessibleInterface())
        e.name = iface->text(QAccessible::Name);
    // The event type decides which subclass is cast to and which field is filled; the other fields
    // stay empty.
    if (event->type() == QAccessible::StateChanged)
        e.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    if (event->type() == QAccessible::ValueChanged)
        e.value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    s_log->events << e;
}

#include "AccessibleEvents.moc"
