// A suggestion run's own work beside the requests it makes.
//
// BM_PhraseDedup: an expansion plan taking N answers' phrases (half of them
// repeats in other letter case and spacing), which is where a run's own cost
// grows with the list; linear, beside GNU sort -f -u removing the same
// repeats from the same lines (its floor), both in wall time, since sort
// works in a process of its own.
//
// BM_ExpansionAgainstNginx: "Gather Keywords" through the real window with a
// [Suggest] source at nginx on loopback that answers every query with ten
// phrases of its own, depth 2 and the cap of 1,000 new keywords: 100
// requests, one at a time (/1, the default) and four under way at once (/4,
// Concurrency=4; up to three more are cut once the cap is reached). Its
// floor is ab -c1 or -c4 making the same number of requests to the same
// server.
#include "app/FMain.h"
#include "app/Startup.h"
#include "base/Paths.h"
#include "bench/Nginx.h"
#include "suggest/core/Expansion.h"
#include "tests/support/WindowDriver.h"
#include "ui/FailureReport.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>

namespace {

constexpr int kCap = 1000;
// 57 queries around "golf" bring 570 new phrases; 43 more reach the cap.
constexpr int kRequests = 100;

// Phrases as answers bring them: every second one a repeat of an earlier one
// in other letter case and spacing.
std::vector<std::string> Phrases(int n) {
    std::vector<std::string> phrases;
    phrases.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int k = i / 2;
        phrases.push_back(i % 2 == 0 ? "golf phrase number " + std::to_string(k)
                                     : "Golf  Phrase NUMBER " + std::to_string(k));
    }
    return phrases;
}

void BM_PhraseDedup(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::string> phrases = Phrases(n);
    tw::ExpansionSettings settings;
    settings.cap = n;
    for (auto _ : state) {
        tw::ExpansionPlan plan("golf", settings);
        std::size_t kept = 0;
        // Ten phrases an answer, as autocomplete gives them.
        for (std::size_t i = 0; i < phrases.size(); i += 10) {
            const std::vector<std::string> answer(phrases.begin() + static_cast<std::ptrdiff_t>(i),
                                                  phrases.begin() +
                                                      static_cast<std::ptrdiff_t>(std::min(phrases.size(), i + 10)));
            kept += plan.Take(answer, 1).size();
        }
        if (kept != static_cast<std::size_t>(n / 2))
            state.SkipWithError("the plan kept repeats");
        benchmark::DoNotOptimize(kept);
    }
    state.SetComplexityN(n);
    state.counters["phrases_per_s"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhraseDedup)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();

// The floor: GNU sort removing the same repeats (-f: letter case aside) from
// the same lines, in a file.
void BM_PhraseDedupFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/phrases.txt";
    {
        std::ofstream out(path, std::ios::binary);
        // sort does not fold runs of spaces: give it the repeats with one.
        for (int i = 0; i < n; ++i)
            out << (i % 2 == 0 ? "golf phrase number " : "Golf Phrase NUMBER ") << i / 2 << '\n';
    }
    for (auto _ : state) {
        QProcess sort;
        sort.setStandardOutputFile(QProcess::nullDevice());
        sort.start("sort", {"-f", "-u", QString::fromStdString(path)});
        if (!sort.waitForFinished(60000) || sort.exitCode() != 0)
            state.SkipWithError("sort failed");
    }
    state.counters["phrases_per_s"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhraseDedupFloor)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

tw::bench::Nginx* gServer = nullptr;

std::string TenPhrases() {
    std::string json = "[\\\"$arg_q\\\",[";
    for (int i = 1; i <= 10; ++i)
        json += (i > 1 ? "," : "") + std::string("\\\"$arg_q ") + std::to_string(i) + "\\\"";
    return json + "]]";
}

void BM_ExpansionAgainstNginx(benchmark::State& state) {
    if (!gServer->Ready()) {
        state.SkipWithError("nginx did not start (tools/setup-deps.sh bench installs it)");
        return;
    }
    QTemporaryDir folder;
    tw::SetProgramFolderForTesting(folder.path().toStdString());
    std::ofstream(folder.path().toStdString() + "/engines.ini")
        << "[Suggest]\nAddress=http://" << gServer->HostPort() << "/complete/search?q={keyword}\nListPath=[1][]\n"
        << "Depth=2\nCap=" << kCap << "\nConcurrency=" << state.range(0) << "\n";
    tw::TfrmMain main;
    main.show();
    const tw::test::WindowDriver window(main);
    window.SetMainKeyword("golf");
    for (auto _ : state) {
        state.PauseTiming();
        window.Rows().ClearRows();
        state.ResumeTiming();
        window.Click("btnGatherKeyword");
        if (!window.WaitForRunsToEnd(120000))
            state.SkipWithError("the run did not end");
        if (window.RowCount() != kCap)
            state.SkipWithError(("the run added " + std::to_string(window.RowCount()) + " rows").c_str());
    }
    state.counters["requests_per_s"] = benchmark::Counter(
        static_cast<double>(kRequests) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// One query at a time (the default), and four under way at once.
BENCHMARK(BM_ExpansionAgainstNginx)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ExpansionAgainstNginxFloor(benchmark::State& state) {
    if (!gServer->Ready()) {
        state.SkipWithError("nginx did not start (tools/setup-deps.sh bench installs it)");
        return;
    }
    const QString url = QString::fromStdString("http://" + gServer->HostPort() + "/complete/search?q=golf+a");
    for (auto _ : state) {
        QProcess ab;
        ab.start("ab", {"-q", "-c", QString::number(state.range(0)), "-n", QString::number(kRequests), url});
        if (!ab.waitForFinished(60000) || ab.exitCode() != 0 ||
            !ab.readAllStandardOutput().contains("Failed requests:        0"))
            state.SkipWithError("ab failed (tools/setup-deps.sh bench installs it)");
    }
    state.counters["requests_per_s"] = benchmark::Counter(
        static_cast<double>(kRequests) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExpansionAgainstNginxFloor)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tw::InitBuiltInResources();
    tw::FailureReport::SetPresenter([](const tw::FailureReport::Entry&) {});
    tw::MessageBoxSeam::SetFallback(
        [](const std::string&, tw::MessageButtons) { return static_cast<int>(tw::mrCancel); });
    benchmark::Initialize(&argc, argv);
    tw::bench::Nginx nginx("location /complete/search { default_type application/json; return 200 \"" + TenPhrases() +
                           "\"; }");
    gServer = &nginx;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
