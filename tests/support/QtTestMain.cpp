#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

// Every test program gets a QApplication: widgets, timers and queued player
// events all need one, and libmpv needs the C numeric locale after Qt starts.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
