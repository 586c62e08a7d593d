/*
 * Presents ctlProgressWidget to assistive technology. A factory, installed once, builds one of
 * these interfaces for each such widget. The interface reports the control's value, minimum and
 * maximum through the value interface, and gives the caption last drawn as the value text, or the
 * bare number before any caption is drawn.
 */
#include "controls/progress/ctlProgressAccessible.h"

#include "controls/progress/ctlProgressWidget.h"

namespace controls {

namespace {

QAccessibleInterface *progressFactory(const QString &key, QObject *object)
{
    // Qt passes the object's meta-object class name, namespace included. Any other key, or an
    // object that fails the cast, returns null.
    if (key == u"controls::ctlProgressWidget")
        if (auto *bar = qobject_cast<ctlProgressWidget *>(object))
            return new ctlProgressAccessible(bar);
    return nullptr;
}

} // namespace

ctlProgressAccessible::ctlProgressAccessible(ctlProgressWidget *bar) : QAccessibleWidget(bar, QAccessible::ProgressBar)
{
}

void ctlProgressAccessible::install()
{
    // The static's initialiser runs once per process, so the call each widget makes from attach()
    // installs the factory only the first time.
    static const bool installed = (QAccessible::installFactory(progressFactory), true);
    Q_UNUSED(installed);
}

const ctlProgressWidget &ctlProgressAccessible::bar() const { return *static_cast<ctlProgressWidget *>(widget()); }

void *ctlProgressAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString ctlProgressAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value) {
        const QString caption = bar().control().captionText();
        return caption.isEmpty() ? QString::number(bar().control().value()) : caption;
    }
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return QStringLiteral("Progress");
    return QAccessibleWidget::text(t);
}

QVariant ctlProgressAccessible::currentValue() const { return bar().control().value(); }
QVariant ctlProgressAccessible::maximumValue() const { return bar().control().Max(); }
QVariant ctlProgressAccessible::minimumValue() const { return bar().control().Min(); }

} // namespace controls
