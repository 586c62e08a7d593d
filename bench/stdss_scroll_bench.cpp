// Resizing a full playlist and scrolling it with the thumb, each view painted, against a
// QListView over a QStandardItemModel holding the same rows.
#include "BenchReport.h"
#include "controls/stdss/StdSSWidget.h"

#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>

namespace {

constexpr int Height = 600;
constexpr int ScrollSteps = 100;

QString titleOf(int i) { return QString("Song number %1 by some artist").arg(i); }

struct Tarvika {
    StdSSWidget widget;
    stdSS &pls = widget.control();

    explicit Tarvika(int rows)
    {
        widget.resize(400, Height);
        for (int i = 1; i <= rows; ++i)
            pls.AddItem(QString("/music/%1.ogg").arg(i), {}, titleOf(i), "3:00", 180);
        pls.SetScroller(16, true, true, true, 16, 16, 16, 16, 20);
        widget.show();
    }
    float thumbTop() const { return pls.PicDrsnik().geometry.top; }
    float travel() const { return pls.PicPoljeDrsnika().geometry.height - pls.PicDrsnik().geometry.height; }
    // Drags the thumb, grabbed at its top, so that its top lands on y.
    void dragTo(float y)
    {
        pls.PicDrsnik_MouseDown(1, 0, 0, 0);
        pls.PicDrsnik_MouseMove(1, 0, 0, y - thumbTop());
        pls.PicDrsnik_MouseUp(1, 0, 0, 0);
    }
};

struct Baseline {
    QStandardItemModel model;
    QListView view;

    explicit Baseline(int rows)
    {
        for (int i = 1; i <= rows; ++i)
            model.appendRow(new QStandardItem(QString("%1. %2   3:00").arg(i).arg(titleOf(i))));
        view.setUniformItemSizes(true);        // its fastest layout for one-line rows
        view.setResizeMode(QListView::Adjust); // re-lays the items when resized, as the playlist does
        view.setModel(&model);
        view.resize(400, Height);
        view.show();
        view.doItemsLayout();
    }
};

// Resizes to the other of two widths and paints one view; returns the best time.
template <typename Relayout> double resizeCase(QWidget &w, QImage &canvas, Relayout &&relayout)
{
    int width = 400;
    return bestMs(
        7, [&] { width = width == 400 ? 430 : 400; },
        [&] {
            w.resize(width, Height);
            relayout();
            w.render(&canvas);
        });
}

} // namespace

int runBenchmarks()
{
    QImage canvas(430, Height, QImage::Format_ARGB32_Premultiplied);
    // The layout alone (no painting) at two list sizes: linear when the time per row stays.
    const int sizes[2] = {8191, 32767};
    double layoutMs[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        Tarvika t(sizes[s]);
        int width = 400;
        layoutMs[s] = bestMs(
            7, [&] { width = width == 400 ? 430 : 400; }, [&] { t.widget.resize(width, Height); });
    }
    reportFigure("stdss_relayout", QString("rows=%1 ms=%2 rows=%3 ms=%4 time_per_row_ratio=%5")
                                       .arg(sizes[0])
                                       .arg(layoutMs[0], 0, 'f', 3)
                                       .arg(sizes[1])
                                       .arg(layoutMs[1], 0, 'f', 3)
                                       .arg((layoutMs[1] / sizes[1]) / (layoutMs[0] / sizes[0]), 0, 'f', 2)
                                       .toStdString());

    Tarvika ours(sizes[1]);
    Baseline theirs(sizes[1]);
    reportCase("stdss_resize", resizeCase(ours.widget, canvas, [] {}),
               resizeCase(theirs.view, canvas, [&] { theirs.view.doItemsLayout(); }));

    const double scroll = bestMs(
        5, [&] { ours.dragTo(0); },
        [&] {
            const float travel = ours.travel();
            ours.pls.PicDrsnik_MouseDown(1, 0, 0, 0);
            for (int k = 1; k <= ScrollSteps; ++k) {
                ours.pls.PicDrsnik_MouseMove(1, 0, 0, travel * float(k) / ScrollSteps - ours.thumbTop());
                ours.widget.render(&canvas);
            }
            ours.pls.PicDrsnik_MouseUp(1, 0, 0, 0);
        });
    QScrollBar *bar = theirs.view.verticalScrollBar();
    const double scrollBaseline = bestMs(
        5, [&] { bar->setValue(0); },
        [&] {
            const int max = bar->maximum();
            for (int k = 1; k <= ScrollSteps; ++k) {
                bar->setValue(int(qint64(max) * k / ScrollSteps));
                theirs.view.render(&canvas);
            }
        });
    reportCase("stdss_scroll", scroll, scrollBaseline);
    return 0;
}
