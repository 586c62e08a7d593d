#include "app/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace app {

namespace {

QAccessibleInterface *announcerFactory(const QString &key, QObject *object)
{
    if (key == u"app::Announcer")
        if (auto *label = qobject_cast<Announcer *>(object))
            return new QAccessibleWidget(label, QAccessible::Notification);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget *parent) : QLabel(parent)
{
    static const bool installed = (QAccessible::installFactory(announcerFactory), true);
    Q_UNUSED(installed);
    // No description: Orca reads it after every announcement.
}

void Announcer::say(const QString &text)
{
    setText(text);
    setAccessibleName(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(this, text);
    QAccessible::updateAccessibility(&announcement);
#else
    // The same words again are news again: the notification shows anew each time.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
#endif
}

} // namespace app
