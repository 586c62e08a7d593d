/*
 * Starts Qt offscreen unless a platform is already set. It restores C number formatting after
 * QApplication, then exits with runBenchmarks' result.
 */
#include "BenchReport.h"

#include <QApplication>
#include <clocale>
#include <cstdio>

int runBenchmarks(); // defined by each *_bench program

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return runBenchmarks();
}
