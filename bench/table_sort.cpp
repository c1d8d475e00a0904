// Sort of 1,000,000 rows by Keywords (random phrases of one to four words)
// and by Google (counts with thousands separators), beside GNU sort -f of the
// same keywords run by the benchmark in the same locale, and a sort by
// SortRows with CompareItems on every compare.
#include "table/ColumnSort.h"
#include "table/core/Decimal.h"
#include "table/core/KeywordTable.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kRows = 1000000;

std::string Phrase(std::mt19937& random) {
    static const char* words[] = {"golf", "Soccer", "tennis", "club",  "Shoes", "cheap",  "best",
                                  "ball", "éclair", "Zebra",  "green", "used",  "Online", "review"};
    std::string phrase;
    const int n = 1 + static_cast<int>(random() % 4);
    for (int w = 0; w < n; ++w) {
        if (w > 0)
            phrase += ' ';
        phrase += words[random() % 14];
    }
    return phrase;
}

const tw::KeywordTable& Rows() {
    static const tw::KeywordTable table = [] {
        std::mt19937 random(42);
        tw::KeywordTable t;
        tw::KeywordRows rows;
        for (int i = 0; i < kRows; ++i)
            rows.Add(i + 1, Phrase(random), tw::WithThousands(random() % 100000));
        t.ReplaceRows(std::move(rows));
        for (int i = 0; i < kRows; ++i)
            t.SetCell(i, 3, tw::WithThousands(random() % 2000000000ULL));
        return t;
    }();
    return table;
}

void SortBy(benchmark::State& state, int column) {
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<tw::KeywordTable>(Rows());
        state.ResumeTiming();
        tw::SortByColumn(*table, column, true);
        benchmark::DoNotOptimize(table->GetCell(0, column).data());
        // Freeing the copy is no part of the sort.
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SortByKeywords(benchmark::State& state) {
    SortBy(state, 1);
}
BENCHMARK(BM_SortByKeywords)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: GNU sort -f of the same keywords, one per line, in the
// benchmark's own locale, output thrown away.
void BM_SortByKeywordsFloor(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keywords.txt");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        std::string text;
        for (int i = 0; i < kRows; ++i) {
            text.append(Rows().GetCell(i, 1));
            text += '\n';
        }
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    for (auto _ : state) {
        QProcess sort;
        sort.setStandardOutputFile(QProcess::nullDevice());
        sort.start("sort", {"-f", path});
        if (!sort.waitForFinished(120000) || sort.exitCode() != 0)
            state.SkipWithError("sort failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortByKeywordsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortByGoogle(benchmark::State& state) {
    SortBy(state, 3);
}
BENCHMARK(BM_SortByGoogle)->Unit(benchmark::kMillisecond);

// The sort without keys worked out once: every compare converts both cells.
void BM_SortRowsCompareItemsGoogle(benchmark::State& state) {
    const tw::ItemComparer comparer(true);
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<tw::KeywordTable>(Rows());
        state.ResumeTiming();
        table->SortRows(
            [&](const tw::KeywordRow& a, const tw::KeywordRow& b, int c) { return comparer.CompareItems(a, b, c); }, 3);
        benchmark::DoNotOptimize(table->GetCell(0, 3).data());
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortRowsCompareItemsGoogle)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
