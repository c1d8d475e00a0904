#pragma once

#include "table/core/KeywordTable.h"

#include <string_view>
#include <vector>

namespace tw {

// The keyword with the spaces at both ends cut off (only spaces: tabs stay).
std::string_view TrimSpaces(std::string_view text);

// Positions, in ascending order, of the rows whose keyword equals the keyword
// of an earlier row, byte for byte once spaces at both ends are cut off. The
// first row of each keyword is not among them.
std::vector<int> DuplicateKeywordRows(const KeywordTable& table);

// Whether text contains part, ASCII letters compared without regard to case
// and every other byte exactly. Every text contains the empty part.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part);

// Positions, in ascending order, of the rows whose keyword contains part.
std::vector<int> RowsWithKeywordContaining(const KeywordTable& table, std::string_view part);

} // namespace tw
