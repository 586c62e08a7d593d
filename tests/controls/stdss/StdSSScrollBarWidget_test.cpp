#include "controls/stdss/StdSSWidget.h"

#include "StdSSSkinPicture.h"
#include "UiPrinters.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using Skin = StdSSSkinPicture;

namespace {

// A shown 300 x 200 playlist of 500 rows with a scaled thumb of at least 20 pixels between two
// 16-pixel arrows: the bar lies at x 284 to 299, the track at y 16 to 183.
struct Shown {
    StdSSWidget w;
    stdSS &pls = w.control();

    Shown()
    {
        w.resize(300, 200);
        for (int i = 1; i <= 500; ++i)
            pls.AddItem(QString("/m/%1.ogg").arg(i), {}, QString("Song number %1 by someone").arg(i), "3:00", 180);
        w.show();
    }
    void dressAndLayOut(const Skin &skin)
    {
        skin.dress(pls);
        pls.GUI();
        layOut();
    }
    void layOut() { pls.SetScroller(16, true, true, true, 16, 16, 16, 16, 20); }
    QWidget *barAt(QPoint p) { return w.childAt(p); }
    float top() const { return pls.PicOzadje().geometry.top; }
    void save(const QString &name)
    {
        if (!qEnvironmentVariableIsEmpty("TARVIKA_SCREENSHOTS"))
            w.grab().save(qEnvironmentVariable("TARVIKA_SCREENSHOTS") + "/" + name + ".png");
    }
};

// A pointer event at p in the control's coordinates, sent to the bar widget that holds the
// pointer (the one pressed, as a window system's capture would).
void send(QWidget *bar, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF local = QPointF(p) - QPointF(bar->pos());
    QMouseEvent e(type, local, bar->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
}

} // namespace

TEST(StdSSScrollBarWidget, HeldArrowRepeatsOnTheTimerUntilLeftOrReleased)
{
    Shown s;
    s.layOut();
    QWidget *bar = s.barAt({290, 190});
    ASSERT_NE(bar, nullptr);
    send(bar, QEvent::MouseButtonPress, {290, 190}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(s.pls.tmrScroll().Enabled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.top() < -20; }, 5000));

    send(bar, QEvent::MouseMove, {100, 190}, Qt::NoButton, Qt::LeftButton); // off the arrow: paused
    EXPECT_FALSE(s.pls.tmrScroll().Enabled);
    const float paused = s.top();
    QTest::qWait(120);
    EXPECT_EQ(s.top(), paused);
    send(bar, QEvent::MouseMove, {291, 191}, Qt::NoButton, Qt::LeftButton); // back: resumed
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.top() < paused; }, 5000));
    send(bar, QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(s.pls.tmrScroll().Enabled);
    const float released = s.top();
    QTest::qWait(120);
    EXPECT_EQ(s.top(), released);
}

TEST(StdSSScrollBarWidget, ThumbKeepsThePointerUntilReleasedAndShowsItsSkin)
{
    Shown s;
    Skin skin;
    s.dressAndLayOut(skin);
    ASSERT_EQ(s.pls.PicDrsnik().geometry.height, 20);

    struct Pixel {
        int y;
        QColor colour;
    };
    auto expectColumn = [&](const std::vector<Pixel> &pixels, const char *when) {
        const QImage img = s.w.grab().toImage();
        for (const Pixel &p : pixels)
            EXPECT_EQ(img.pixelColor(292, p.y), p.colour) << when << " y " << p.y;
    };
    expectColumn({{0, Skin::up},
                  {16, Skin::topCap},
                  {19, Skin::topCap},
                  {20, Skin::thumbRow(4)},
                  {30, Skin::thumbRow(14 % 8)},
                  {31, Skin::bottomCap},
                  {35, Skin::bottomCap},
                  {36, Skin::trackRow(20 % 16)},
                  {183, Skin::trackRow(167 % 16)},
                  {199, Skin::down}},
                 "at rest");
    s.save("stdss-skin");

    QWidget *bar = s.barAt({292, 25});
    send(bar, QEvent::MouseButtonPress, {292, 25}, Qt::LeftButton, Qt::LeftButton);
    expectColumn({{16, Skin::pressedTopCap}, {20, Skin::pressedThumbRow(4)}, {31, Skin::pressedBottomCap}}, "pressed");

    // Dragged far below the bar, the thumb still follows and stops at the bottom.
    send(bar, QEvent::MouseMove, {40, 900}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(s.pls.PicDrsnik().geometry.top, 168 - 20);
    EXPECT_EQ(s.top(), 200 - s.pls.PicOzadje().geometry.height);
    send(bar, QEvent::MouseMove, {40, 25 + 74}, Qt::NoButton, Qt::LeftButton); // half way
    EXPECT_EQ(s.pls.PicDrsnik().geometry.top, 74);
    send(bar, QEvent::MouseButtonRelease, {40, 99}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(s.pls.PicDrsnikD().visible);
    expectColumn({{16 + 74, Skin::topCap}, {16 + 74 + 4, Skin::thumbRow(4)}}, "dragged");
    s.save("stdss-scrolled");

    // Another press goes to the part under the pointer again: the track above the thumb pages up.
    send(s.barAt({292, 40}), QEvent::MouseButtonPress, {292, 40}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(s.pls.tmrScroll().Mode, stdSS::ScrollMode::MGOR);
    EXPECT_TRUE(s.pls.PicDrsnikD().visible);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.pls.tmrScroll().Enabled; }, 5000));
    EXPECT_EQ(s.pls.PicDrsnik().geometry.top + 10, 40 - 16); // centred on the press point
    send(s.barAt({292, 40}), QEvent::MouseButtonRelease, {292, 40}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(s.pls.PicDrsnikD().visible);
}

TEST(StdSSScrollBarWidget, FollowsTheBarAndPaintsChangedColours)
{
    Shown s;
    s.layOut();
    QWidget *held = s.barAt({290, 190});
    ASSERT_NE(held, nullptr);
    send(held, QEvent::MouseButtonPress, {290, 190}, Qt::LeftButton, Qt::LeftButton);
    s.pls.Clear();
    EXPECT_EQ(s.barAt({290, 100}), nullptr); // hidden with the bar...
    EXPECT_FALSE(s.pls.tmrScroll().Enabled); // ...and the held arrow let go
    for (int i = 1; i <= 30; ++i)
        s.pls.AddItem("f", {}, QString("A rather long title for row %1 that will not fit").arg(i), "12:34", 754);
    s.w.resize(250, 200);
    QWidget *bar = s.barAt({240, 100});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(234, 0, 16, 200));

    s.pls.setBackgroundColor(ui::rgb(20, 20, 30));
    s.pls.setTitleTextColor(ui::rgb(240, 240, 200));
    s.pls.setBackgroundTimeColor(ui::rgb(60, 40, 40));
    s.pls.setSelectedTitleBackColor(ui::rgb(90, 30, 30));
    s.pls.SelectIndex(3);
    s.pls.Play(5);
    const QImage img = s.w.grab().toImage();
    const float p = s.pls.rowPitch();
    EXPECT_EQ(img.pixelColor(1, int(2 * p + p / 2)), ui::toQColor(s.pls.SelectedTitleBackColor()));
    EXPECT_EQ(img.pixelColor(230, int(p) - 1), ui::toQColor(s.pls.BackgroundTimeColor())); // below the time text
    s.save("stdss-colours");
}
