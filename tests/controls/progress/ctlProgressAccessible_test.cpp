/*
 * Checks that the progress widget exposes a progress-bar accessible interface whose range, current
 * value and percentage text follow the control, and that a value change is announced only when the
 * value actually differs.
 */
#include "controls/progress/ctlProgressWidget.h"

#include "AccessibleEvents.h"

#include <QAccessible>
#include <gtest/gtest.h>

TEST(ctlProgressAccessible, ReportsItsValueAndCaption)
{
    controls::ctlProgressWidget w;
    w.resize(200, 20);
    controls::ctlProgress &bar = w.control();
    bar.initProperties(); // 0 to 100, the caption a percentage
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&w);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface *value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 100);

    AccessibleEvents told;
    bar.setValue(42.0);
    EXPECT_EQ(value->currentValue().toInt(), 42);
    EXPECT_EQ(iface->text(QAccessible::Value), "42%");
    // Setting 42 a second time must raise no event, so the collected ValueChanged values are 42
    // then 43 rather than 42, 42, 43.
    bar.setValue(42.0); // the same value again is no news
    bar.setValue(43.0);
    QList<int> changes;
    for (const AccessibleEvents::Event &e : told.events)
        if (e.type == QAccessible::ValueChanged)
            changes << e.value.toInt();
    EXPECT_EQ(changes, QList<int>({42, 43}));
}
