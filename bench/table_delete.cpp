// "Delete Selected" with every second row ticked, over growing tables, with
// Google Benchmark's complexity report. The floor copies the kept rows' texts
// once with memcpy: any deletion has to move at least that much.
#include "table/KeywordTableModel.h"
#include "table/core/KeywordTable.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Phrase(std::mt19937& random) {
    static const char* words[] = {"golf",  "soccer", "tennis", "club",  "shoes",
                                  "cheap", "best",   "ball",   "green", "used"};
    std::string phrase = words[random() % 10];
    const int more = static_cast<int>(random() % 4);
    for (int i = 0; i < more; ++i) {
        phrase += ' ';
        phrase += words[random() % 10];
    }
    return phrase;
}

tw::KeywordRows Rows(int n) {
    std::mt19937 random(7);
    tw::KeywordRows rows;
    for (int i = 0; i < n; ++i)
        rows.Add(i + 1, Phrase(random), "");
    return rows;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {100000, 200000, 400000, 1000000})
        b->Arg(n);
}

void DeleteEverySecond(benchmark::State& state, bool withModel) {
    const int n = static_cast<int>(state.range(0));
    const tw::KeywordRows rows = Rows(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<tw::KeywordTable>();
        table->ReplaceRows(tw::KeywordRows(rows));
        std::unique_ptr<tw::KeywordTableModel> model;
        if (withModel)
            model = std::make_unique<tw::KeywordTableModel>(*table);
        for (int i = 1; i < n; i += 2)
            table->SetRowChecked(i, true);
        state.ResumeTiming();
        table->DeleteCheckedRows();
        state.PauseTiming();
        if (table->RowCount() != n / 2)
            state.SkipWithError("wrong rows left");
        model.reset();
        table.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_DeleteSelectedScattered(benchmark::State& state) {
    DeleteEverySecond(state, false);
}
BENCHMARK(BM_DeleteSelectedScattered)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same with the view adapter listening, as in the program.
void BM_DeleteSelectedScatteredIntoModel(benchmark::State& state) {
    DeleteEverySecond(state, true);
}
BENCHMARK(BM_DeleteSelectedScatteredIntoModel)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The floor: the kept rows' texts (every first of two), copied once.
void BM_DeleteSelectedScatteredFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const tw::KeywordRows rows = Rows(n);
    std::string kept;
    for (int i = 0; i < n; i += 2)
        for (int c = 0; c < tw::KeywordRow::kColumns; ++c)
            kept.append(rows[static_cast<std::size_t>(i)].Cell(c));
    std::vector<char> into(kept.size());
    for (auto _ : state) {
        std::memcpy(into.data(), kept.data(), kept.size());
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DeleteSelectedScatteredFloor)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A second floor, the same work as plain code does it: the rows' texts lie
// one after another as in the list file, and every second row is copied
// once, row by row, with memcpy, to close the gaps.
void BM_CopyKeptRowsOneByOneFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const tw::KeywordRows rows = Rows(n);
    std::string text;
    std::vector<std::size_t> start;
    for (int i = 0; i < n; ++i) {
        start.push_back(text.size());
        for (int c = 0; c < tw::KeywordRow::kColumns; ++c)
            text.append(rows[static_cast<std::size_t>(i)].Cell(c));
    }
    start.push_back(text.size());
    std::vector<char> into(text.size());
    for (auto _ : state) {
        std::size_t at = 0;
        for (int i = 0; i < n; i += 2) {
            const std::size_t size = start[i + 1] - start[i];
            std::memcpy(into.data() + at, text.data() + start[i], size);
            at += size;
        }
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CopyKeptRowsOneByOneFloor)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
