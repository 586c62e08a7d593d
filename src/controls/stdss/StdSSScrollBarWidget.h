#pragma once

#include "controls/stdss/stdSS.h"

#include <QTimer>
#include <QWidget>

// The playlist control's own scroll bar on screen: a child of the control's widget lying over
// the bar's strip. Paints the parts with their persistent images, caps and pressed layer,
// hands pointer events to the part pressed until every button is released, and runs the
// auto-repeat timer.
class StdSSScrollBarWidget : public QWidget {
    Q_OBJECT

public:
    StdSSScrollBarWidget(stdSS &control, QWidget *parent);

    // Follows the bar's place and visibility and repaints it.
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class Part { None, Gor, Dol, Track, Thumb };
    enum class Action { Down, Move, Up };

    QPointF barOrigin() const; // where the bar's (0, 0) lies in this widget
    QPointF partOrigin(Part part) const;
    Part partAt(QPointF pos) const;
    void deliver(Part part, Action action, QMouseEvent *event);
    void syncTimer();

    stdSS &m_control;
    QTimer m_timer;
    Part m_captured = Part::None;
};
