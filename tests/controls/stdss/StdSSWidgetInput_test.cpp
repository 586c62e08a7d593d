#include "controls/stdss/StdSSWidget.h"

#include "UiPrinters.h"

#include <QApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Shown, so that the widget has its size and takes input as on screen.
void show(StdSSWidget &w)
{
    w.resize(300, 200);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

void fill(stdSS &pls, int rows)
{
    for (int i = 1; i <= rows; ++i)
        pls.AddItem(QString("/m/%1.ogg").arg(i), {}, QString("Song %1").arg(i), "3:00", 180);
}

// A widget point inside row `row` as the list lies now; row 0 is above the list.
QPoint pointIn(const stdSS &pls, int row, int dy = 0)
{
    const float p = pls.rowPitch();
    return QPoint(40, int(pls.PicOzadje().geometry.top + p * float(row - 1) + p / 2) + dy);
}

// A drop arrives after the drag entered the widget and was accepted there.
bool enterAndDrop(QWidget &w, QDropEvent &drop)
{
    QDragEnterEvent enter(drop.position().toPoint(), drop.possibleActions(), drop.mimeData(), drop.buttons(),
                          drop.modifiers());
    QApplication::sendEvent(&w, &enter);
    drop.setAccepted(false);
    QApplication::sendEvent(&w, &drop);
    return enter.isAccepted();
}

QString titleOf(stdSS &pls, int row)
{
    pls.GetData(ui::Integer(row));
    return pls.gTitle;
}

void saveShot(QWidget &w, const QString &name)
{
    if (!qEnvironmentVariableIsEmpty("TARVIKA_SCREENSHOTS"))
        w.grab().save(qEnvironmentVariable("TARVIKA_SCREENSHOTS") + "/" + name);
}

} // namespace

TEST(StdSSWidgetInput, SelectsARangeAndDragsARowWithThePointer)
{
    StdSSWidget w;
    show(w);
    stdSS &pls = w.control();
    fill(pls, 8);

    QTest::mouseClick(&w, Qt::LeftButton, {}, pointIn(pls, 2));
    QTest::keyPress(&w, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::mouseClick(&w, Qt::LeftButton, Qt::ShiftModifier, pointIn(pls, 4));
    QTest::keyRelease(&w, Qt::Key_Shift, Qt::ShiftModifier);
    for (ui::Integer i = 1; i <= 8; ++i)
        EXPECT_EQ(pls.lblIzbor(i).tag == "I", i >= 2 && i <= 4) << i;
    saveShot(w, "stdss-range.png");

    QTest::mousePress(&w, Qt::LeftButton, {}, pointIn(pls, 6));
    QTest::mouseMove(&w, pointIn(pls, 4));
    QTest::mouseMove(&w, pointIn(pls, 3, -3));
    const ui::PictureBox &bar = pls.picPremik();
    ASSERT_TRUE(bar.visible);
    EXPECT_EQ(bar.geometry.top, 2 * pls.rowPitch() - 1);
    const QImage img = w.grab().toImage();
    EXPECT_EQ(img.pixelColor(150, int(bar.geometry.top) + 1), ui::toQColor(0x7E511F));
    saveShot(w, "stdss-drag.png");

    // The row of the press keeps the pointer outside the widget; below the list is the last slot.
    QTest::mouseMove(&w, QPoint(40, 500));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(40, 500));
    EXPECT_FALSE(bar.visible);
    EXPECT_EQ(titleOf(pls, 8), "Song 6");
    EXPECT_EQ(titleOf(pls, 6), "Song 7");
    EXPECT_EQ(pls.Selected, 8);

    // Keys go elsewhere once the focus has gone: a Shift held then must not leave the mode on.
    QTest::keyPress(&w, Qt::Key_Shift, Qt::ShiftModifier);
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(&w, &focusOut);
    QTest::mouseClick(&w, Qt::LeftButton, {}, pointIn(pls, 3));
    EXPECT_EQ(pls.Selected, 3);
    EXPECT_EQ(pls.lblIzbor(8).tag, "");

    // The second press of a double-click plays the row.
    QStringList played;
    pls.events.Play = [&](const QString &file) { played << file; };
    QTest::mouseClick(&w, Qt::LeftButton, {}, pointIn(pls, 1));
    QTest::mouseDClick(&w, Qt::LeftButton, {}, pointIn(pls, 1));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, pointIn(pls, 1));
    EXPECT_EQ(played, QStringList{"/m/1.ogg"});
}

// The list takes the focus before it sees the click: a Shift or Ctrl already held then counts as
// pressed at the list, so the click extends or toggles the selection as in any list.
TEST(StdSSWidgetInput, AModifierHeldWhenAClickBringsTheFocusCounts)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifier modifier;
        QList<int> marked;
    } cases[] = {
        {Qt::Key_Shift, Qt::ShiftModifier, {2, 3, 4}},
        {Qt::Key_Control, Qt::ControlModifier, {2, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        QWidget window;
        auto *other = new QLineEdit(&window);
        auto *w = new StdSSWidget(&window);
        w->setGeometry(0, 30, 300, 200);
        window.resize(300, 230);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        stdSS &pls = w->control();
        fill(pls, 6);
        pls.SelectIndex(2);
        other->setFocus();
        ASSERT_FALSE(w->hasFocus());

        QTest::keyPress(other, c.key, c.modifier); // the key-down goes to the other widget
        QTest::mouseClick(w, Qt::LeftButton, c.modifier, pointIn(pls, 4));
        EXPECT_TRUE(w->hasFocus());
        EXPECT_EQ(pls.Selected, 2);
        for (ui::Integer i = 1; i <= 6; ++i)
            EXPECT_EQ(pls.lblIzbor(i).tag == "I", c.marked.contains(i)) << i;
        QTest::keyRelease(w, c.key, {});
        EXPECT_FALSE(pls.MultiSelect);
    }
}

TEST(StdSSWidgetInput, DropsTheLocalFilesOfADrop)
{
    StdSSWidget w;
    show(w);
    stdSS &pls = w.control();
    fill(pls, 3);
    int drops = 0;
    QStringList files;
    ui::Long effectIn = -1;
    ui::Integer shift = -1;
    pls.events.OLEDragDrop = [&](ui::DataObject &data, ui::Long &effect, ui::Integer &, ui::Integer &s, float &,
                                 float &) {
        ++drops;
        files = data.Files;
        effectIn = effect;
        shift = s;
        effect = 0; // the host keeps the source's files where they are
    };

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/music/a b.ogg"), QUrl("https://example.com/stream.mp3"),
                  QUrl::fromLocalFile("/music/č.flac")});
    QDropEvent onRow(pointIn(pls, 2), Qt::CopyAction | Qt::MoveAction, &mime, Qt::NoButton, Qt::ControlModifier);
    EXPECT_TRUE(enterAndDrop(w, onRow));
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(files, QStringList({"/music/a b.ogg", "/music/č.flac"}));
    EXPECT_EQ(effectIn, ui::Long(onRow.proposedAction()));
    EXPECT_EQ(shift, stdSS::CtrlMask);
    EXPECT_TRUE(onRow.isAccepted());
    EXPECT_EQ(onRow.dropAction(), Qt::IgnoreAction); // the Effect the host wrote

    QDropEvent onSurface(QPoint(40, 150), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    enterAndDrop(w, onSurface);
    EXPECT_EQ(drops, 2);

    QMimeData web;
    web.setUrls({QUrl("https://example.com/stream.mp3")});
    QDropEvent nothingLocal(pointIn(pls, 1), Qt::CopyAction, &web, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(enterAndDrop(w, nothingLocal));
    EXPECT_EQ(drops, 2);
    EXPECT_FALSE(nothingLocal.isAccepted());
}
