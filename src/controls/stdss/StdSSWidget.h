#pragma once

#include "controls/stdss/StdSSScrollBarWidget.h"
#include "controls/stdss/stdSS.h"
#include "ui/QtTextMetrics.h"

#include <QWidget>

// Hosts the playlist control in a window: paints its elements in their drawing
// order, only the rows in view, and hands it its size in twips.
class StdSSWidget : public QWidget {
    Q_OBJECT

public:
    explicit StdSSWidget(QWidget *parent = nullptr);

    stdSS &control() { return m_control; }
    const stdSS &control() const { return m_control; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintRows(QPainter &painter) const;

    ui::QtTextMetrics m_metrics;
    stdSS m_control;

    // The scroll bar: a child lying over the bar's strip, with its own pointer input.
    StdSSScrollBarWidget *m_scrollBar = nullptr;
};
