#pragma once

#include "controls/progress/ctlProgress.h"

#include <QWidget>

namespace ui {
class PropertyBag;
}

namespace controls {

// Shows a ctlProgress: its frame and the persistent image of its surface, and
// passes the widget's size on to it. Everything else is the control's.
class ctlProgressWidget : public QWidget {
    Q_OBJECT

public:
    // A new instance.
    explicit ctlProgressWidget(QWidget *parent = nullptr);
    // An instance loaded from saved settings.
    explicit ctlProgressWidget(const ui::PropertyBag &bag, QWidget *parent = nullptr);

    ctlProgress &control();
    const ctlProgress &control() const { return m_control; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void attach();
    void tellValue(); // to assistive technology

    Long m_toldValue = -1;

    ctlProgress m_control;
};

} // namespace controls
