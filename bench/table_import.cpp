// Import of a keyword list file of 1,000,000 random phrases of one to four
// words, beside the floor of reading the same file into memory; and the
// memory the imported table takes (growth of the process's resident size)
// beside the file's own bytes.
#include "bench/PhraseList.h"
#include "table/KeywordImport.h"
#include "table/KeywordTableModel.h"
#include "table/core/KeywordList.h"
#include "table/core/KeywordTable.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLines = tw::bench::kPhraseLines;
using tw::bench::Phrases;

const std::string& ListFile() {
    return tw::bench::PhraseListFile();
}

long FileBytes(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

long ResidentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_ReadFileIntoMemory(benchmark::State& state) {
    const std::string& path = ListFile();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        std::string bytes(static_cast<std::size_t>(std::ftell(f)), '\0');
        std::fseek(f, 0, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["floor"] = 1;
}
BENCHMARK(BM_ReadFileIntoMemory)->Unit(benchmark::kMillisecond);

void BM_ImportKeywordList(benchmark::State& state) {
    const std::string& path = ListFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<tw::KeywordTable>();
        table->AddKeywordRow(1, "old", "");
        state.ResumeTiming();
        const auto outcome = tw::ImportKeywordList(*table, path);
        benchmark::DoNotOptimize(tw::KeywordTable::RowCountText(tw::rcTotal, table->RowCount()));
        state.PauseTiming();
        if (outcome.lines != kLines)
            state.SkipWithError("wrong line count");
        // Freeing the table is no part of the import.
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ImportKeywordList)->Unit(benchmark::kMillisecond);

// The rows made from the bytes already in memory: the import without the
// file's read.
void BM_ImportFromMemory(benchmark::State& state) {
    const std::string text = Phrases();
    for (auto _ : state) {
        tw::KeywordRows rows = tw::ImportListRows(text, 1);
        if (rows.size() != kLines)
            state.SkipWithError("wrong line count");
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ImportFromMemory)->Unit(benchmark::kMillisecond);

// The table's memory: growth of the resident size from before the import to
// after it, with the view adapter attached, beside the file's bytes.
void BM_MemoryAfterImport(benchmark::State& state) {
    const std::string& path = ListFile();
    const double fileBytes = static_cast<double>(FileBytes(path));
    double grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const long before = ResidentBytes();
        auto table = std::make_unique<tw::KeywordTable>();
        tw::KeywordTableModel model(*table);
        state.ResumeTiming();
        tw::ImportKeywordList(*table, path);
        state.PauseTiming();
        malloc_trim(0);
        grown = static_cast<double>(ResidentBytes() - before);
        if (table->RowCount() != kLines)
            state.SkipWithError("wrong line count");
        state.ResumeTiming();
    }
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["table_MB"] = grown / 1e6;
    state.counters["table_per_file_byte"] = grown / fileBytes;
    char label[96];
    std::snprintf(label, sizeof label, "memory %.2fx the file (%.1f MB for %.1f MB)", grown / fileBytes, grown / 1e6,
                  fileBytes / 1e6);
    state.SetLabel(label);
}
BENCHMARK(BM_MemoryAfterImport)->Unit(benchmark::kMillisecond)->Iterations(1);

// Rows added one at a time, as suggestion gathering adds them.
void BM_AddKeywordRowOneAtATime(benchmark::State& state) {
    for (auto _ : state) {
        tw::KeywordTable table;
        for (int i = 0; i < kLines; ++i)
            table.AddKeywordRow(i + 1, "keyword phrase", "1,234");
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AddKeywordRowOneAtATime)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
