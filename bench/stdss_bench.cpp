// The playlist control at its largest size against QStandardItemModel + QListView doing the same work.
#include "BenchReport.h"
#include "controls/stdss/StdSSWidget.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QStandardItemModel>
#include <malloc.h>
#include <memory>

namespace {

// Both controls get rows 1 to Rows, with the same text for each row.
constexpr int Rows = 32767;
constexpr QSize ViewSize(289, 305);

QString title(int i) { return QStringLiteral("Artist %1 - A song title of ordinary length").arg(i); }
QString path(int i) { return QStringLiteral("/srv/media/music/artist-%1/song.ogg").arg(i); }

// 205 is the length in seconds that the "3:25" text shows (3 × 60 + 25).
void fill(stdSS &pls)
{
    for (int i = 1; i <= Rows; ++i)
        pls.AddItem(path(i), {}, title(i), QStringLiteral("3:25"), 205);
}

// The model holds the same strings as the playlist: the title as display text, and the path and
// length text in the two user roles.
void fill(QStandardItemModel &model)
{
    for (int i = 1; i <= Rows; ++i) {
        auto *item = new QStandardItem(title(i));
        item->setData(path(i), Qt::UserRole);
        item->setData(QStringLiteral("3:25"), Qt::UserRole + 1);
        model.appendRow(item);
    }
}

struct Tarvika {
    StdSSWidget widget;
    // Sized and shown at once, so each fill and paint works on a visible widget of the same size
    // as the baseline's.
    Tarvika()
    {
        widget.resize(ViewSize);
        widget.show();
    }
};

struct Baseline {
    QStandardItemModel model;
    QListView view;
    Baseline()
    {
        // Lets the view take one row's height for all rows instead of measuring each.
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.resize(ViewSize);
        view.show();
    }
};

// Paints into an off-screen image, so the paint work happens without a screen.
void paintOnce(QWidget &w)
{
    QImage image(w.size(), QImage::Format_RGB32);
    w.render(&image);
}

// Bytes in chunks that malloc has handed out and not yet freed.
size_t heapInUse() { return mallinfo2().uordblks; }

} // namespace

int runBenchmarks()
{
    std::unique_ptr<Tarvika> t;
    std::unique_ptr<Baseline> b;

    const double addT = bestMs(
        3, [&] { t = std::make_unique<Tarvika>(); },
        [&] {
            fill(t->widget.control());
            // Work that the fill posts to the event loop runs before this step returns.
            QCoreApplication::processEvents();
        });
    const double addB = bestMs(
        3, [&] { b = std::make_unique<Baseline>(); },
        [&] {
            fill(b->model);
            QCoreApplication::processEvents();
        });
    reportCase("stdss_add_all", addT, addB);

    const double removeT = bestMs(
        5,
        [&] {
            t = std::make_unique<Tarvika>();
            fill(t->widget.control());
            t->widget.control().Selected = 1;
        },
        [&] {
            // The playlist counts rows from 1, so Remove(1) takes the same first row as the
            // model's removeRow(0).
            t->widget.control().Remove(1);
            QCoreApplication::processEvents();
        });
    const double removeB = bestMs(
        5,
        [&] {
            b = std::make_unique<Baseline>();
            fill(b->model);
        },
        [&] {
            b->model.removeRow(0);
            QCoreApplication::processEvents();
        });
    reportCase("stdss_remove_first", removeT, removeB);

    const double selectT = bestMs(
        5,
        [&] {
            t = std::make_unique<Tarvika>();
            fill(t->widget.control());
            paintOnce(t->widget);
        },
        [&] {
            // The last row is Rows here and Rows - 1 in the model, which counts from 0.
            t->widget.control().SelectIndex(Rows);
            paintOnce(t->widget);
        });
    const double selectB = bestMs(
        5,
        [&] {
            b = std::make_unique<Baseline>();
            fill(b->model);
            paintOnce(b->view);
        },
        [&] {
            const QModelIndex last = b->model.index(Rows - 1, 0);
            b->view.setCurrentIndex(last);
            b->view.scrollTo(last);
            paintOnce(b->view);
        });
    reportCase("stdss_select_last_paint", selectT, selectB);

    // Both views are destroyed first, so the reading taken before counts neither of them.
    t.reset();
    b.reset();
    malloc_trim(0);
    size_t before = heapInUse();
    t = std::make_unique<Tarvika>();
    fill(t->widget.control());
    // The growth includes the widget itself, spread over all rows: a growth of 32,767,000 bytes
    // gives 1000 per row.
    const double perRowT = double(heapInUse() - before) / Rows;
    t.reset();
    malloc_trim(0);
    before = heapInUse();
    b = std::make_unique<Baseline>();
    fill(b->model);
    // Lets the view's posted work allocate before the heap is read.
    QCoreApplication::processEvents();
    const double perRowB = double(heapInUse() - before) / Rows;
    reportFigure("stdss_bytes_per_row", QStringLiteral("tarvika=%1 baseline=%2 rows=%3")
                                            .arg(perRowT, 0, 'f', 0)
                                            .arg(perRowB, 0, 'f', 0)
                                            .arg(Rows)
                                            .toStdString());
    return 0;
}
