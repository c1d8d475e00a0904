// CSV and .xlsx export of 1,000,000 rows, beside one fwrite of the same bytes
// and zlib deflating them (an .xlsx is deflated XML).
#include "bench/ResultRows.h"
#include "table/ResultsFile.h"
#include "table/XlsxFile.h"
#include "table/core/CsvExport.h"
#include "table/core/KeywordTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr int kRows = tw::bench::kResultRows;

// In memory where the system offers a folder there: the disk's write-back of
// earlier rounds would otherwise stall whichever write comes next, the save's
// or the floor's, by more than either costs.
QTemporaryDir& Dir() {
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? "/dev/shm/tarnwick-bench-XXXXXX" : QString());
    return dir;
}

const tw::KeywordTable& Rows() {
    static const tw::KeywordTable table = tw::bench::MakeResultRows();
    return table;
}

void BM_SaveResultsFile(benchmark::State& state) {
    const std::string path = Dir().filePath("results.csv").toStdString();
    const tw::KeywordTable& rows = Rows();
    for (auto _ : state) {
        if (!tw::SaveResultsFile(rows, path).ok)
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(tw::CsvText(Rows()).size()));
}
// Wall time is what the user waits, with the process's CPU time beside it.
BENCHMARK(BM_SaveResultsFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Save as Excel: the same rows as one sheet, figures as numbers.
void BM_SaveXlsxFile(benchmark::State& state) {
    const std::string path = Dir().filePath("results.xlsx").toStdString();
    const tw::KeywordTable& rows = Rows();
    for (auto _ : state) {
        const tw::SheetOutcome saved = tw::SaveXlsxFile(tw::TableSheet(rows), path);
        if (!saved.ok)
            state.SkipWithError(saved.error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SaveXlsxFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The .xlsx floor: zlib deflating the CSV's bytes at its default level, as
// the sheet's zip writer does; the sheet's XML is some three times larger.
void BM_DeflateOfTheCsvBytes(benchmark::State& state) {
    const std::string bytes = tw::CsvText(Rows());
    std::string out(compressBound(static_cast<uLong>(bytes.size())), '\0');
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["floor"] = 1;
}
BENCHMARK(BM_DeflateOfTheCsvBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void Fwrite(benchmark::State& state, bool sync) {
    const std::string bytes = tw::CsvText(Rows());
    const std::string path = Dir().filePath("floor.csv").toStdString();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), f));
        std::fflush(f);
        if (sync)
            fsync(fileno(f));
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
}

// The floor: the same bytes, already built, in one fwrite.
void BM_OneFwriteOfTheSameBytes(benchmark::State& state) {
    Fwrite(state, false);
    state.counters["floor"] = 1;
}
BENCHMARK(BM_OneFwriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// QSaveFile flushes the file to disk before it replaces the old one; this
// floor does the same.
void BM_OneFwriteAndFsync(benchmark::State& state) {
    Fwrite(state, true);
}
BENCHMARK(BM_OneFwriteAndFsync)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Building the lines alone, handed on in pieces and dropped.
void BM_BuildCsvLines(benchmark::State& state) {
    const tw::KeywordTable& rows = Rows();
    for (auto _ : state) {
        std::size_t bytes = 0;
        tw::WriteCsv(rows, [&bytes](std::string_view piece) {
            bytes += piece.size();
            return true;
        });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BuildCsvLines)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
