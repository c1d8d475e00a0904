/*
 * Finds keyword rows by their text: rows that repeat an earlier keyword once spaces at both ends
 * are trimmed, and rows whose keyword contains a part regardless of ASCII case. Both read column 1
 * row by row in position order.
 */
#include "table/core/KeywordMatch.h"

#include "base/Ascii.h"

#include <algorithm>
#include <unordered_set>

namespace tw {

namespace {
constexpr int kKeywordColumn = 1;
} // namespace

std::string_view TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // For "  ab " the first non-space is at 2 and the last at 3, so the length is 2 and the result
    // is "ab".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<int> DuplicateKeywordRows(const KeywordTable& table) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(static_cast<std::size_t>(table.RowCount()));
    std::vector<int> duplicates;
    for (int row = 0; row < table.RowCount(); ++row)
        if (!seen.insert(TrimSpaces(table.GetCell(row, kKeywordColumn))).second)
            duplicates.push_back(row);
    return duplicates;
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part) {
    const auto same = [](char a, char b) { return FoldAscii(a) == FoldAscii(b); };
    // std::search returns text.begin() for an empty part, which equals text.end() when text is
    // empty too; the part.empty() test makes that case count as found.
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end() || part.empty();
}

std::vector<int> RowsWithKeywordContaining(const KeywordTable& table, std::string_view part) {
    std::vector<int> rows;
    for (int row = 0; row < table.RowCount(); ++row)
        if (ContainsIgnoringAsciiCase(table.GetCell(row, kKeywordColumn), part))
            rows.push_back(row);
    return rows;
}

} // namespace tw
