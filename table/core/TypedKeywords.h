#pragma once

#include "table/core/KeywordTable.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

// The rules for keywords a user types, pastes or edits in place (a list file
// is taken byte for byte instead): one line, no NUL, at most as long as the
// Add Keywords field takes.
inline constexpr std::size_t kMostTypedKeywordBytes = 32767;

// Why text cannot be a keyword as typed, or empty when it can. An empty text
// is no keyword either.
std::string TypedKeywordProblem(std::string_view text);

// Rows for pasted or typed text: one per line (CR LF, CR and LF all end a
// line), empty lines skipped, numbered on from firstNumber. Lines that break
// the rules above are left out and counted.
struct TypedRows {
    KeywordRows rows;
    std::size_t refused = 0;
    // Why the first refused line was refused.
    std::string problem;
};
TypedRows RowsFromTypedLines(std::string_view text, long long firstNumber);

} // namespace tw
