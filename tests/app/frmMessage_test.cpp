/*
 * Checks that the message form calls the end callback it was built with exactly once. That happens
 * either when Timer1 fires, which already runs at two seconds before show, or at once on unload or
 * close, and Timer1 is stopped afterwards.
 */
#include "app/frmMessage.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Shown alone, "Shutting down..." ends the program when its timer fires, and only once.
TEST(frmMessage, EndsTheProgramWhenItsTwoSecondTimerFires)
{
    int ends = 0;
    app::frmMessage message([&] { ++ends; });
    QSignalSpy ticks(&message.Timer1, &QTimer::timeout);
    EXPECT_EQ(message.Timer1.interval(), 2000);
    EXPECT_TRUE(message.Timer1.isActive());
    message.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&message));
    EXPECT_EQ(ends, 0);

    // The spy was attached before show, so the first tick is counted however soon it comes; twenty
    // seconds leaves room on a busy machine.
    ASSERT_TRUE(ticks.wait(20000));
    EXPECT_EQ(ends, 1) << "the tick ended the program";
    EXPECT_FALSE(message.Timer1.isActive());
    message.close(); // closing afterwards ends nothing more
    EXPECT_EQ(ends, 1);
}

TEST(frmMessage, UnloadingOrClosingEndsTheProgramAtOnce)
{
    for (const bool close : {false, true}) {
        int ends = 0;
        app::frmMessage message([&] { ++ends; });
        message.show();
        close ? (void)message.close() : message.unload();
        EXPECT_EQ(ends, 1) << close;
        EXPECT_FALSE(message.Timer1.isActive()) << close;
    }
}
