#pragma once

#include "controls/stdss/StdSSScrollBarWidget.h"
#include "controls/stdss/stdSS.h"
#include "ui/QtTextMetrics.h"

#include <QWidget>

class StdSSAccessibleEvents;

// Hosts the playlist control in a window: paints its elements in their drawing
// order, only the rows in view, hands it its size in twips, and turns pointer,
// key and drop input into its input handlers.
class StdSSWidget : public QWidget {
    Q_OBJECT

public:
    explicit StdSSWidget(QWidget *parent = nullptr);

    stdSS &control() { return m_control; }
    const stdSS &control() const { return m_control; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Pointer, keys and drops.
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The element under the pointer that takes its input.
    struct Target {
        enum Kind { None, Row, Surface, Canvas, ScrollBar } kind = None;
        ui::Integer row = 0;
    };
    Target targetAt(QPointF pos) const;
    QPointF offsetInTwips(const Target &target, QPointF pos) const;
    void press(const Target &target, QMouseEvent *event);

    // The element that took the first press keeps the pointer until every button is up.
    Target m_grab;

    void paintRows(QPainter &painter) const;

    ui::QtTextMetrics m_metrics;
    stdSS m_control;

    // The scroll bar: a child lying over the bar's strip, with its own pointer input.
    StdSSScrollBarWidget *m_scrollBar = nullptr;
    // What assistive technology is told of the list's changes.
    StdSSAccessibleEvents *m_accessEvents = nullptr;
};
