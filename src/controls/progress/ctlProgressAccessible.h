#pragma once

#include <QAccessibleWidget>

namespace controls {

class ctlProgressWidget;

// The progress bar as assistive technology sees it: its value within its range, and the
// caption it draws ("42%") as its text.
class ctlProgressAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ctlProgressAccessible(ctlProgressWidget *bar);

    // Makes Qt's accessibility ask here for every ctlProgressWidget; once is enough.
    static void install();

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &) override {} // the player moves it, not the listener
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return 1; }

private:
    const ctlProgressWidget &bar() const;
};

} // namespace controls
