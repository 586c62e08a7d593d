/*
 * Tests the message and input boxes of QtDialogs by driving each modal box from a timer. WhileOpen
 * starts a 5 ms timer before the blocking call. Once a modal widget is active and five timeouts
 * have passed, it records the box's caption, stops, and hands the box to an action. That action
 * checks the box and closes it, which lets message() or input() return to the assertions.
 */
#include "app/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs act on the box once it is open, while a timer of the program keeps ticking.
struct WhileOpen {
    // Counts every timeout. Timeouts can only arrive while message() or input() spins the box's
    // own event loop, so a count of five shows that program timers keep running while the box
    // blocks.
    int ticks = 0;
    QTimer timer;
    QString caption;

    explicit WhileOpen(std::function<void(QWidget *)> act)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, act] {
            ++ticks;
            QWidget *box = QApplication::activeModalWidget();
            if (box && ticks >= 5) {
                caption = box->windowTitle();
                // Stopped before the action runs, so the action runs once even if closing the box
                // processes more events.
                timer.stop();
                act(box);
            }
        });
        timer.start();
    }
};

} // namespace

TEST(QtDialogs, MessageIsCaptionedWithTheTitleAndTimersRunWhileItIsOpen)
{
    app::QtDialogs dialogs;
    QString shown;
    QMessageBox::Icon icon{};
    WhileOpen open([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_TRUE(box);
        shown = box->text();
        icon = box->icon();
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::Ok)->click();
    });
    // The text holds markup on purpose: the action checks that the box shows it as plain text,
    // word for word.
    dialogs.message("Error: <b>not</b> markup", app::Dialogs::Icon::Critical);
    EXPECT_EQ(open.caption, "tarvika");
    EXPECT_EQ(shown, "Error: <b>not</b> markup");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_GE(open.ticks, 5);
}

TEST(QtDialogs, InputGivesTheAnswerOrNothingWhenCancelled)
{
    app::QtDialogs dialogs;
    for (bool accept : {true, false}) {
        QString offered;
        WhileOpen open([&](QWidget *w) {
            auto *box = qobject_cast<QInputDialog *>(w);
            ASSERT_TRUE(box);
            offered = box->textValue();
            box->setTextValue("/music/song.ogg");
            accept ? box->accept() : box->reject();
        });
        const QString answer = dialogs.input("Path to file:", "C:\\vb\\Mou_Lipis.mp3");
        EXPECT_EQ(open.caption, "tarvika");
        EXPECT_EQ(offered, "C:\\vb\\Mou_Lipis.mp3");
        // A cancelled box yields the empty string, even though the action typed an answer first.
        EXPECT_EQ(answer, accept ? "/music/song.ogg" : "");
    }
}
