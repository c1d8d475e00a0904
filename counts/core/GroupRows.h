#pragma once

#include "table/core/KeywordTable.h"

#include <cstddef>

namespace tw {

struct GroupRowsOutcome {
    std::size_t groups = 0;
    // Rows in a group with at least one other keyword.
    std::size_t grouped = 0;
    // Rows without kept result addresses: in no group.
    std::size_t withoutResults = 0;
};

// "Group by results": groups the table's rows by the pages their first
// results share (GroupByResults), each row by the addresses of the first
// count column that kept some, and its Searches cell; keeps each row's
// group beside it (KeywordExtras), named by the group's keyword with the
// most searches, and tells the table's listeners. The rows keep their
// order: sorting by Group brings each group together.
GroupRowsOutcome GroupRowsByResults(KeywordTable& table, int leastShared);

} // namespace tw
