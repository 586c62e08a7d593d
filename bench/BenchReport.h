#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Times work in milliseconds: the best of several runs, each run prepared afresh
// by `setup` (which is not timed). The best run is the one least disturbed by a
// shared machine.
inline double bestMs(int runs, const std::function<void()> &setup, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        setup();
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// The middle of the values (-1 for none): a figure that one disturbed run does not move.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void reportCase(const std::string &name, double tarvikaMs, double baselineMs)
{
    std::printf("case: %s tarvika=%.3f baseline=%.3f ratio=%.2f\n", name.c_str(), tarvikaMs, baselineMs,
                baselineMs > 0 ? tarvikaMs / baselineMs : 0.0);
    std::fflush(stdout);
}

inline void reportFigure(const std::string &name, const std::string &text)
{
    std::printf("figure: %s %s\n", name.c_str(), text.c_str());
    std::fflush(stdout);
}
