// "Gather Data" with the engines side by side, through the real window: three
// TLS sources on loopback, each answering 200 ms after a request and taking
// four at once ([Network] ParallelEngines=yes, Concurrency=4), 300 rows. The
// in-flight limits bound such a run at 300 x 200 ms / 4 = 15 s; beside it the
// same requests made by ab, four at once to each source (on kept connections,
// as the run asks these sources, and on new ones), and the default run
// one request at a time over a tenth of the rows (its time times ten is the
// 180 s of a whole sequential run). Each run reports the longest stretch in
// which the window handled no events.
//
// ab comes from apache2-utils (tools/setup-deps.sh bench).
#include "app/FMain.h"
#include "base/Paths.h"
#include "bench/EnginePage.h"
#include "bench/ServerThread.h"
#include "bench/StallMeter.h"
#include "bench/WindowBench.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WindowDriver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <fstream>
#include <vector>

namespace {

constexpr int kRows = 300;
constexpr int kAnswerMs = 200;
constexpr int kInFlight = 4;
// The sequential run asks this share of the rows.
constexpr int kSequentialScale = 10;
constexpr double kBoundS = kRows * kAnswerMs / 1000.0 / kInFlight;

constexpr std::array<const char*, 3> kEngines = {"Google", "Yahoo", "Msn"};

// Three TLS sources that answer every request after kAnswerMs.
struct Sources {
    std::array<std::string, 3> urls;
    tw::bench::ServerThread thread{[this] {
        auto servers = std::make_shared<std::vector<std::unique_ptr<tw::test::TestHttpServer>>>();
        for (std::size_t i = 0; i < urls.size(); ++i) {
            auto& server =
                servers->emplace_back(std::make_unique<tw::test::TestHttpServer>(tw::test::TlsIdentity{"localhost"}));
            // As a web service does: connections stay open for the next
            // request (ab -k keeps one only when the reply says so).
            server->SetFallback(tw::test::Reply::After(
                kAnswerMs, tw::test::Reply::Ok(tw::bench::kEnginePage, "Connection: keep-alive\r\n")));
            server->KeepConnections();
            urls[i] = server->Url("/search");
        }
        return std::static_pointer_cast<void>(servers);
    }};
};

Sources* gSources = nullptr;

void WriteEngines(const std::string& folder, bool sideBySide) {
    std::ofstream ini(folder + "/engines.ini", std::ios::binary);
    if (sideBySide)
        ini << "[Network]\nParallelEngines=yes\n";
    for (std::size_t i = 0; i < kEngines.size(); ++i) {
        ini << "[" << kEngines[i] << "]\nAddress=" << gSources->urls[i] << "?q={keyword}\n";
        if (sideBySide)
            ini << "Concurrency=" << kInFlight << "\n";
    }
}

void GatherData(benchmark::State& state, bool sideBySide) {
    const int rows = sideBySide ? kRows : kRows / kSequentialScale;
    QTemporaryDir folder;
    tw::SetProgramFolderForTesting(folder.path().toStdString());
    WriteEngines(folder.path().toStdString(), sideBySide);
    tw::TfrmMain main;
    main.show();
    const tw::test::WindowDriver window(main);
    tw::bench::StallMeter stalls;
    double longestStall = 0;
    double longestRunMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.Rows().ClearRows();
        for (int i = 0; i < rows; ++i)
            window.Rows().AddKeywordRow(i + 1, "keyword" + std::to_string(i), "");
        state.ResumeTiming();
        const tw::test::DialogDriver broad([](tw::test::DialogDriver& d) { d.Click("btnOk"); });
        stalls.Start();
        QElapsedTimer run;
        run.start();
        window.Click("btnGatherData");
        window.WaitForRunsToEnd(1200000);
        longestStall = std::max(longestStall, stalls.StopMs());
        longestRunMs = std::max(longestRunMs, static_cast<double>(run.elapsed()));
        for (int r = 0; r < rows; ++r)
            if (window.Cell(r, 3).empty() || window.Cell(r, 4).empty() || window.Cell(r, 5).empty()) {
                state.SkipWithError("the run did not fill every cell");
                break;
            }
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["bound_s"] = kBoundS;
    // Seconds for all 300 rows (the sequential run's time times ten).
    state.counters["run_300_rows_s"] = longestRunMs / 1000.0 * (kRows / rows);
    tw::SetProgramFolderForTesting({});
}

void BM_ParallelGatherData(benchmark::State& state) {
    GatherData(state, true);
}
BENCHMARK(BM_ParallelGatherData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SequentialGatherDataTenth(benchmark::State& state) {
    GatherData(state, false);
}
BENCHMARK(BM_SequentialGatherDataTenth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The floor: ab asking each source for the same page as many times, four at
// once, the three side by side; with -k on kept connections as the run asks
// its sources, without it on a new TLS connection per request.
void AbSideBySide(benchmark::State& state, bool keepAlive) {
    for (auto _ : state) {
        std::vector<std::unique_ptr<QProcess>> abs;
        for (const std::string& url : gSources->urls) {
            auto& ab = abs.emplace_back(std::make_unique<QProcess>());
            QStringList arguments = {"-q", "-c", QString::number(kInFlight), "-n", QString::number(kRows)};
            if (keepAlive)
                arguments << "-k";
            ab->start("ab", arguments << QString::fromStdString(url + "?q=keyword1"));
        }
        for (auto& ab : abs)
            if (!ab->waitForFinished(120000) || ab->exitCode() != 0 ||
                !ab->readAllStandardOutput().contains("Failed requests:        0"))
                state.SkipWithError("ab failed (tools/setup-deps.sh bench installs it)");
    }
    state.counters["bound_s"] = kBoundS;
    state.counters["floor"] = 1;
}

void BM_AbKeepAliveSideBySideFloor(benchmark::State& state) {
    AbSideBySide(state, true);
}
BENCHMARK(BM_AbKeepAliveSideBySideFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_AbSideBySideFloor(benchmark::State& state) {
    AbSideBySide(state, false);
}
BENCHMARK(BM_AbSideBySideFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    tw::bench::WindowBench bench(argc, argv);
    qputenv("SSL_CERT_FILE", QByteArray::fromStdString(tw::test::TlsFile("ca.pem")));
    Sources sources;
    gSources = &sources;
    return tw::bench::WindowBench::Run();
}
