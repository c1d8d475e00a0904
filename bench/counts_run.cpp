// A "Gather Data" run over 1,000 rows through the real window against nginx
// on loopback, beside ab -c1 fetching the same page from the same server the
// same number of times (3,000: three engines per row), in the same run, with
// and without the session journal. The run also reports the longest stretch in which the window handled no events
// (a timer ticking every 2 ms is late by that much), and the CPU time of the whole process per run, the journal's
// writer included (process_cpu_ms: from the click until the last count is on disk), which varies far less with the
// machine's load than the requests per second do.
//
// The benchmark starts Debian's nginx-light itself, on a free loopback port,
// with a configuration of its own in a temporary folder, and stops it at the
// end; ab comes from apache2-utils. Both are installed by
// tools/setup-deps.sh bench.
#include "app/FMain.h"
#include "base/Paths.h"
#include "bench/EnginePage.h"
#include "bench/Nginx.h"
#include "bench/StallMeter.h"
#include "bench/WindowBench.h"
#include "table/SessionJournal.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/WindowDriver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <sys/resource.h>

namespace {

constexpr int kRows = 1000;
constexpr int kRequests = 3 * kRows;

const std::string& kPage = tw::bench::kEnginePage;

// Started by main, after the application object, and stopped before it goes.
tw::bench::Nginx* gServer = nullptr;

tw::bench::Nginx& Server() {
    return *gServer;
}

using tw::bench::StallMeter;

double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void FillRows(const tw::test::WindowDriver& window) {
    window.Rows().ClearRows();
    for (int i = 0; i < kRows; ++i)
        window.Rows().AddKeywordRow(i + 1, "keyword number " + std::to_string(i), "");
}

// With the session journal on, every count also goes to disk a moment later.
void GatherDataAgainstNginx(benchmark::State& state, bool journaled) {
    if (!Server().Ready()) {
        state.SkipWithError("nginx did not start (tools/setup-deps.sh bench installs it)");
        return;
    }
    QTemporaryDir folder;
    tw::SetProgramFolderForTesting(folder.path().toStdString());
    const QByteArray host = QByteArray::fromStdString(Server().HostPort());
    for (const char* variable : {"TARNWICK_GOOGLE_HOST", "TARNWICK_YAHOO_HOST", "TARNWICK_MSN_HOST"})
        qputenv(variable, host);
    std::optional<tw::SessionJournal> journal;
    if (journaled)
        journal.emplace(folder.filePath("data").toStdString());
    tw::TfrmMain main(nullptr, journal ? &*journal : nullptr);
    main.show();
    const tw::test::WindowDriver window(main);
    StallMeter stalls;
    double longestStall = 0;
    double processCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillRows(window);
        if (journal && !journal->WaitWritten())
            state.SkipWithError("the journal could not be written");
        state.ResumeTiming();
        const tw::test::DialogDriver precise([](tw::test::DialogDriver& d) { d.Click("btnOk"); });
        stalls.Start();
        const double cpuBefore = ProcessCpuMs();
        window.Click("btnGatherData");
        window.WaitForRunsToEnd(600000);
        longestStall = std::max(longestStall, stalls.StopMs());
        state.PauseTiming();
        if (journal && !journal->WaitWritten())
            state.SkipWithError("the journal could not be written");
        processCpu += ProcessCpuMs() - cpuBefore;
        state.ResumeTiming();
        if (window.Cell(kRows - 1, 5) != "5,678 results")
            state.SkipWithError("the run did not fill every row");
    }
    if (journal)
        journal->End();
    state.counters["requests_per_s"] = benchmark::Counter(
        static_cast<double>(kRequests) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["process_cpu_ms"] =
        processCpu / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_GatherDataAgainstNginx(benchmark::State& state) {
    GatherDataAgainstNginx(state, false);
}
BENCHMARK(BM_GatherDataAgainstNginx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GatherDataAgainstNginxJournaled(benchmark::State& state) {
    GatherDataAgainstNginx(state, true);
}
BENCHMARK(BM_GatherDataAgainstNginxJournaled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor: ab, one connection per request, the same number of requests
// for a page with the same path and query from the same server.
void BM_AbFloor(benchmark::State& state) {
    if (!Server().Ready()) {
        state.SkipWithError("nginx did not start (tools/setup-deps.sh bench installs it)");
        return;
    }
    const QString url = QString::fromStdString("http://" + Server().HostPort() + "/search?q=%22keyword+number+1%22");
    for (auto _ : state) {
        QProcess ab;
        ab.start("ab", {"-q", "-c1", "-n", QString::number(kRequests), url});
        if (!ab.waitForFinished(60000) || ab.exitCode() != 0 ||
            !ab.readAllStandardOutput().contains("Failed requests:        0"))
            state.SkipWithError("ab failed (tools/setup-deps.sh bench installs it)");
    }
    state.counters["requests_per_s"] = benchmark::Counter(
        static_cast<double>(kRequests) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["floor"] = 1;
}
BENCHMARK(BM_AbFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    tw::bench::WindowBench bench(argc, argv);
    tw::bench::Nginx nginx("location / { default_type text/html; return 200 '" + kPage + "'; }");
    gServer = &nginx;
    return tw::bench::WindowBench::Run();
}
