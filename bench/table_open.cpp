// A results file of 1,000,000 rows, saved by the program and opened again,
// beside the floor of one read of the same file into memory.
#include "base/LargePages.h"
#include "bench/ResultRows.h"
#include "table/ResultsFile.h"
#include "table/ResultsOpen.h"
#include "table/core/KeywordTable.h"
#include "table/core/ResultsReader.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <sys/mman.h>

namespace {

constexpr int kRows = tw::bench::kResultRows;

const std::string& SavedFile() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        const tw::KeywordTable table = tw::bench::MakeResultRows();
        const std::string p = dir.filePath("results.csv").toStdString();
        if (!tw::SaveResultsFile(table, p).ok)
            std::abort();
        return p;
    }();
    return path;
}

std::string ReadWhole(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
        bytes.clear();
    std::fclose(f);
    return bytes;
}

void BM_ReadResultsFileFloor(benchmark::State& state) {
    const std::string& path = SavedFile();
    long long size = 0;
    for (auto _ : state) {
        const std::string bytes = ReadWhole(path);
        size = static_cast<long long>(bytes.size());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["floor"] = 1;
}
BENCHMARK(BM_ReadResultsFileFloor)->Unit(benchmark::kMillisecond);

// The same read into memory new to the process, as rows made from the file
// need: the first floor reads into memory the allocator hands back warm from
// the last round, which no new table can have. Fresh pages are asked for as
// the table's arena asks (2 MB ones where the system offers them).
void BM_ReadResultsFileIntoNewMemoryFloor(benchmark::State& state) {
    const std::string& path = SavedFile();
    const auto size = static_cast<std::size_t>(ReadWhole(path).size());
    for (auto _ : state) {
        void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            state.SkipWithError("no memory");
            break;
        }
        tw::AdviseLargePages(block, size);
        FILE* f = std::fopen(path.c_str(), "rb");
        const std::size_t got = std::fread(block, 1, size, f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
        munmap(block, size);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(size));
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["floor"] = 1;
}
BENCHMARK(BM_ReadResultsFileIntoNewMemoryFloor)->Unit(benchmark::kMillisecond);

// The whole of "Open results": read, parse, append to an empty table. The
// time is the user's wait, with the process's CPU time beside it.
void BM_OpenResultsFile(benchmark::State& state) {
    const std::string& path = SavedFile();
    for (auto _ : state) {
        tw::KeywordTable table;
        const auto outcome = tw::OpenResultsFile(table, path);
        if (outcome.status != tw::OpenResultsOutcome::Opened || table.RowCount() != kRows)
            state.SkipWithError("the file did not open whole");
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_OpenResultsFile)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The parse alone, from bytes already in memory.
void BM_ReadResultsFromMemory(benchmark::State& state) {
    const std::string bytes = ReadWhole(SavedFile());
    for (auto _ : state) {
        auto reading = tw::ReadResults(bytes);
        benchmark::DoNotOptimize(reading.rows.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadResultsFromMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
