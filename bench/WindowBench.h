#pragma once

// What a benchmark that drives the real window sets up before its first
// run: the offscreen platform, the built-in resources, failure reports and
// message boxes that answer by themselves (nothing waits for a person), and
// Google Benchmark's own arguments.
#include "app/Startup.h"
#include "ui/FailureReport.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace tw::bench {

class WindowBench {
public:
    WindowBench(int& argc, char** argv) : app_(Offscreen(argc), argv) {
        InitBuiltInResources();
        FailureReport::SetPresenter([](const FailureReport::Entry&) {});
        MessageBoxSeam::SetFallback([](const std::string&, MessageButtons) { return static_cast<int>(mrCancel); });
        benchmark::Initialize(&argc, argv);
    }

    // Runs the benchmarks the arguments chose; main's exit code.
    static int Run() {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

private:
    // Before the application is made: it picks its platform then.
    static int& Offscreen(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    QApplication app_;
};

} // namespace tw::bench
