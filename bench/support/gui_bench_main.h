#pragma once

// The main() of the benchmarks that need a QApplication: offscreen unless
// the caller chose a platform, so they run on a machine without a display.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

namespace quorvane::bench {

// `beforeExit` runs while the application still exists, for state that
// holds widgets.
inline int RunGuiBenchmarks(int argc, char **argv, const std::function<void()> &beforeExit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

} // namespace quorvane::bench
