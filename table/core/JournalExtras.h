#pragma once

#include "table/core/JournalFile.h"
#include "table/core/KeywordTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The values beside the cells (KeywordExtras) on their way into a journal
// batch, and as the journal keeps them. RestoreExtras (JournalFile.h) puts
// them back into a table.

// What a whole batch carries beside the rows: the values of every row in the
// table that has some, and the groups' names.
void AddAllExtras(const KeywordTable& table, JournalBatch& batch);

// The values of the rows at these positions, an empty value for a row that
// has none (which drops what the file held for it).
void AddRowExtras(const KeywordTable& table, const std::vector<int>& positions, JournalBatch& batch);

// The twelve months' figures as the journal keeps them, oldest first and
// parted by commas, a month without a figure empty ("1200,,2900,..."); empty
// when no month has one.
std::string MonthFiguresText(const MonthlySearches& months);
// Reads them back with the last month they end with; leaves into as it was
// unless the year, the month and all twelve fields can be read.
void ReadMonthFigures(long long lastYear, long long lastMonth, std::string_view text, MonthlySearches& into);

} // namespace tw
