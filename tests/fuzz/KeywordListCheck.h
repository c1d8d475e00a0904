/*
 * Checks the list import against a byte-at-a-time reading of its line rules. Inside the measured
 * scope the input is cut into lines by KeywordLines and turned into rows by ImportRows; the line
 * count and each line must then match ReferenceLines, and each row must hold its number and its
 * line. ImportListRows, reading the bytes directly, must give the same rows.
 */
#pragma once

// The list import's line rules beside a byte-at-a-time reading of them, and
// the rows made of the lines.
#include "table/core/KeywordList.h"
#include "tests/fuzz/Harness.h"
#include "tests/fuzz/ReferenceLines.h"

#include <string>
#include <vector>

namespace tw::fuzz {

inline std::string CheckKeywordList(std::string_view input, Meter& meter) {
    constexpr long long kFirst = 7;
    std::vector<std::string_view> lines;
    std::vector<KeywordRow> rows;
    {
        auto scope = meter.Measure();
        lines = KeywordLines(input);
        rows = ImportRows(lines, kFirst);
    }
    const auto expected = ReferenceLines(input);
    if (lines.size() != expected.size())
        return std::to_string(lines.size()) + " lines, the rules give " + std::to_string(expected.size());
    if (rows.size() != lines.size())
        return std::to_string(rows.size()) + " rows of " + std::to_string(lines.size()) + " lines";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != expected[i])
            return "line " + std::to_string(i) + " differs from the rules' reading";
        // A row is exactly its number in cell 0, the line's text in cell 1 and an empty cell 2.
        if (rows[i].Cell(0) != std::to_string(kFirst + static_cast<long long>(i)) || rows[i].Cell(1) != lines[i] ||
            !rows[i].Cell(2).empty())
            return "row " + std::to_string(i) + " is not its line";
    }
    // Runs outside the measured scope, and only its first two cells are compared with the rows
    // built from the lines.
    const KeywordRows stored = ImportListRows(input, kFirst);
    if (stored.size() != lines.size())
        return std::to_string(stored.size()) + " rows read straight from the bytes, of " +
               std::to_string(lines.size()) + " lines";
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (stored[i].Cell(0) != rows[i].Cell(0) || stored[i].Cell(1) != lines[i])
            return "row " + std::to_string(i) + " read straight from the bytes is not its line";
    return {};
}

inline constexpr MadeInput kKeywordListMadeInputs[] = {
    {"empty-lines", [] { return Repeated("\n", 16000); }},
};

// A file of empty lines makes one row per byte: the rows themselves set the
// multiple.
inline const Target kKeywordListTarget{
    "keyword_list", CheckKeywordList, {.bytesPerInputByte = 4 * sizeof(KeywordRow) + 64}, kKeywordListMadeInputs};

} // namespace tw::fuzz
