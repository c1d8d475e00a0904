#pragma once

// The suggestion page parser beside the literal steps (a copy of the buffer
// per cut, one row at a time) on pages small enough for them; on every page,
// time linear in the page and no copy of the page per row.
#include "suggest/core/Suggestions.h"
#include "tests/fuzz/Harness.h"
#include "tests/support/NaiveSuggestions.h"

#include <vector>

namespace tw::fuzz {

inline constexpr std::size_t kLiteralPageLimit = 8192;

inline std::string CheckSuggestions(std::string_view input, Meter& meter) {
    const std::string page(input);
    KeywordTable fast;
    bool fastListed = false;
    {
        auto scope = meter.Measure();
        fastListed = ParseSuggestions(page, fast);
    }
    for (int r = 0; r < fast.RowCount(); ++r)
        if (fast.GetCell(r, 2).empty())
            return "row " + std::to_string(r) + " has no count";
    if (page.size() > kLiteralPageLimit)
        return {};

    KeywordTable slow;
    const bool slowListed = naive::ParseSuggestions(page, slow) > 0;
    if (fast.RowCount() != slow.RowCount())
        return std::to_string(fast.RowCount()) + " rows, the literal steps give " + std::to_string(slow.RowCount());
    for (int r = 0; r < fast.RowCount(); ++r)
        for (int c = 0; c < KeywordTable::kColumnCount; ++c)
            if (fast.GetCell(r, c) != slow.GetCell(r, c))
                return "row " + std::to_string(r) + " column " + std::to_string(c) + " differs from the literal steps";
    if (fastListed != slowListed)
        return "the count text differs from the literal steps";
    return {};
}

// A parser that searched the rest of the page for every row would take
// seconds on the first; the second is a thousand good rows.
inline constexpr MadeInput kSuggestionsMadeInputs[] = {
    {"million-bytes-unclosed-links",
     [] {
         return Numbered("<table><tfoot></tfoot><tbody>", 36000,
                         [](const std::string& i) { return "<tr><td>" + i + "</td><a href=\"x\">k"; });
     }},
    {"many-rows",
     [] {
         return Numbered("<table><tfoot></tfoot><tbody>", 1000, [](const std::string& i) {
             return "<tr><td>" + i + ",000</td><td><a href=\"/k\">golf &amp; " + i + "</a></td></tr>\n";
         });
     }},
};

// Each row holds its texts once; the bound allows the table's own per-row
// cost on a page of the shortest rows ("<tr><td>1</td>", 14 bytes).
inline const Target kSuggestionsTarget{
    "suggestions", CheckSuggestions, {.bytesPerInputByte = 64}, kSuggestionsMadeInputs};

} // namespace tw::fuzz
