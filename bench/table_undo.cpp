// Undo and redo of "Delete All" on a million rows, with the view adapter
// listening as in the program. The rows' storage is moved aside, not copied:
// the floor is the one copy of that storage (memcpy) that a history keeping
// copies would need at least. Heap counters: what the history holds beyond
// the table itself, measured with mallinfo2.
#include "bench/PhraseList.h"
#include "table/KeywordTableModel.h"
#include "table/core/KeywordList.h"
#include "table/core/TableHistory.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kRows = tw::bench::kPhraseLines;

long long HeapInUse() {
    // Large blocks are mapped on their own and counted apart.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

void BM_UndoRedoDeleteAll(benchmark::State& state) {
    tw::KeywordTable table;
    tw::KeywordTableModel model(table);
    table.ReplaceRows(tw::ImportListRows(tw::bench::Phrases(), 1));
    tw::TableHistory history(table);
    const long long full = HeapInUse();
    history.DeleteAll("Delete All");
    const long long deleted = HeapInUse();
    long long afterUndo = 0;
    for (auto _ : state) {
        history.Undo();
        afterUndo = HeapInUse();
        history.Redo();
    }
    if (table.RowCount() != 0)
        state.SkipWithError("Redo left rows");
    history.Undo();
    if (table.RowCount() != kRows)
        state.SkipWithError("Undo lost rows");
    state.counters["table_MB"] = static_cast<double>(full) / 1e6;
    state.counters["held_after_delete_MB"] = static_cast<double>(deleted - full) / 1e6;
    state.counters["extra_after_undo_MB"] = static_cast<double>(afterUndo - full) / 1e6;
}
BENCHMARK(BM_UndoRedoDeleteAll)->Unit(benchmark::kMillisecond);

// The floor: one copy of the same rows' storage.
void BM_CopyOfTheRowsFloor(benchmark::State& state) {
    tw::KeywordTable table;
    table.ReplaceRows(tw::ImportListRows(tw::bench::Phrases(), 1));
    const tw::KeywordRows rows = table.CopyRows();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < tw::KeywordRow::kColumns; ++c)
            bytes += rows[i].Cell(c).size() + 2;
    std::vector<char> from(bytes, 'x');
    std::vector<char> into(bytes);
    for (auto _ : state) {
        std::memcpy(into.data(), from.data(), bytes);
        benchmark::DoNotOptimize(into.data());
        benchmark::ClobberMemory();
    }
    state.counters["copy_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_CopyOfTheRowsFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
