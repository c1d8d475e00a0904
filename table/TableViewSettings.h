#pragma once

#include "table/core/ExtraColumns.h"

#include <vector>

namespace tw {

// How the user left the table's extra columns, kept in the program's
// settings folder (table.ini beside engines.ini) from one start to the
// next: which are shown, KEI's results column, the shared pages of the
// last grouping.
struct TableViewSettings {
    std::vector<ExtraColumn> shown;
    ExtraOptions options;
    int sharedPages = 4;
};

TableViewSettings ReadTableViewSettings();
void WriteTableViewSettings(const TableViewSettings& settings);

} // namespace tw
