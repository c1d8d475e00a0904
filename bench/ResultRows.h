#pragma once

// A million rows as a finished Gather Data run leaves them, for the benchmarks
// of saving and opening results.
#include "table/core/KeywordTable.h"

#include <string>
#include <vector>

namespace tw::bench {

constexpr int kResultRows = 1000000;

inline KeywordTable MakeResultRows() {
    std::vector<KeywordRow> rows;
    rows.reserve(kResultRows);
    for (int i = 0; i < kResultRows; ++i) {
        auto row = KeywordTable::MakeRow(i + 1, "keyword phrase " + std::to_string(i), "12,345");
        row.SetCell(3, "1,234,567");
        row.SetCell(4, "98,765");
        row.SetCell(5, "4,321");
        rows.push_back(std::move(row));
    }
    KeywordTable table;
    table.AppendRows(std::move(rows));
    return table;
}

} // namespace tw::bench
