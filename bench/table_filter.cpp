// The filter over a million rows, keystroke by keystroke, with the view
// adapter listening as in the program: the first letter looks at every row,
// each further letter only at the rows the last one let through, and
// deleting a letter looks at every row again. The floor is GNU grep finding
// the same rows in the same phrases as a file (-F -i -c: plain text, letter
// case aside), which reads every line once, as the first keystroke does.
#include "bench/PhraseList.h"
#include "table/KeywordTableModel.h"
#include "table/core/KeywordList.h"

#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

void BM_FilterFirstKeystroke(benchmark::State& state) {
    tw::KeywordTable table;
    tw::KeywordTableModel model(table);
    table.ReplaceRows(tw::ImportListRows(tw::bench::Phrases(), 1));
    int shown = 0;
    for (auto _ : state) {
        model.SetFilter("gol");
        shown = model.rowCount();
        state.PauseTiming();
        model.SetFilter("");
        state.ResumeTiming();
    }
    state.counters["shown"] = shown;
    state.SetItemsProcessed(state.iterations() * table.RowCount());
}
BENCHMARK(BM_FilterFirstKeystroke)->Unit(benchmark::kMillisecond);

// "golf", typed on from "g", and the last letter deleted again: the mean of
// the five keystrokes is the figure.
void BM_FilterTyping(benchmark::State& state) {
    tw::KeywordTable table;
    tw::KeywordTableModel model(table);
    table.ReplaceRows(tw::ImportListRows(tw::bench::Phrases(), 1));
    for (auto _ : state) {
        for (const char* text : {"g", "go", "gol", "golf", "gol"})
            model.SetFilter(text);
        state.PauseTiming();
        model.SetFilter("");
        state.ResumeTiming();
    }
    state.counters["keystrokes"] = 5;
}
BENCHMARK(BM_FilterTyping)->Unit(benchmark::kMillisecond);

void BM_GrepFloor(benchmark::State& state) {
    const std::string& path = tw::bench::PhraseListFile();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C");
    for (auto _ : state) {
        QProcess grep;
        grep.setProcessEnvironment(environment);
        grep.setStandardOutputFile(QProcess::nullDevice());
        grep.start("grep", {"-F", "-i", "-c", "gol", QString::fromStdString(path)});
        if (!grep.waitForFinished(60000) || grep.exitCode() != 0)
            state.SkipWithError("grep failed");
    }
}
BENCHMARK(BM_GrepFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
