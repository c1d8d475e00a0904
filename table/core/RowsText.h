#pragma once

#include "table/core/KeywordTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The rows at the given positions as a spreadsheet takes them from the
// clipboard: the six cells joined by tabs, a line feed after each row. A cell
// holding a tab, a line break or a double quote is put in double quotes with
// its quotes doubled, so that it pastes back as one cell.
std::string RowsAsTabText(const KeywordTable& table, const std::vector<int>& rows);

// The keywords of the rows at the given positions, each followed by a line
// feed, byte for byte: a list as "Add Keywords" reads it.
std::string KeywordsAsLines(const KeywordTable& table, const std::vector<int>& rows);

// What a deleting question is about: how many rows and, for up to three,
// which, e.g. `2 highlighted rows: "golf" and "tennis".` kind ("ticked",
// "highlighted") may be empty. Keywords are cut to 40 characters, and line
// breaks and other control characters in them are shown as spaces.
std::string RowsNamed(const KeywordTable& table, const std::vector<int>& rows, std::string_view kind);

} // namespace tw
