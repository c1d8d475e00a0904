#pragma once

// The results reader on any bytes: either rows of six cells that the program
// saves and reads back unchanged, or a line within the input and a reason,
// with no rows.
#include "table/core/CsvExport.h"
#include "table/core/ResultsReader.h"
#include "tests/fuzz/Harness.h"
#include "tests/support/NaiveResults.h"
#include "tests/support/PieceReading.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tw::fuzz {

inline std::string CheckResultsFile(std::string_view input, Meter& meter) {
    ResultsReading read;
    {
        auto scope = meter.Measure();
        read = ReadResults(input);
    }
    // The byte-at-a-time reading of the same rules agrees on small inputs (it
    // copies a byte at a time, so large ones are left to the round trip).
    if (input.size() <= 64 * 1024) {
        const naive::Results expected = naive::ReadResults(input);
        if (expected.badLine != read.badLine || expected.problem != read.problem)
            return "the stop differs from the plain reading: line " + std::to_string(read.badLine) + " \"" +
                   read.problem + "\" against line " + std::to_string(expected.badLine) + " \"" + expected.problem +
                   "\"";
        if (expected.rows.size() != read.rows.size())
            return std::to_string(read.rows.size()) + " rows where the plain reading has " +
                   std::to_string(expected.rows.size());
        for (std::size_t r = 0; r < expected.rows.size(); ++r)
            for (int c = 0; c < KeywordRow::kColumns; ++c)
                if (read.rows[r].Cell(c) != expected.rows[r][static_cast<std::size_t>(c)])
                    return "row " + std::to_string(r) + " cell " + std::to_string(c) +
                           " differs from the plain reading";
    }
    // Read a piece at a time, as a file is, the text gives the same.
    {
        const std::size_t piece = 1 + input.size() % 97;
        const ResultsReading pieces = test::ReadResultsInPieces(input, piece);
        if (pieces.badLine != read.badLine || pieces.problem != read.problem)
            return "read in pieces of " + std::to_string(piece) + ", the stop differs: line " +
                   std::to_string(pieces.badLine) + " against " + std::to_string(read.badLine);
        if (pieces.rows.size() != read.rows.size())
            return "read in pieces of " + std::to_string(piece) + ", " + std::to_string(pieces.rows.size()) +
                   " rows against " + std::to_string(read.rows.size());
        for (std::size_t r = 0; r < read.rows.size(); ++r)
            if (pieces.rows[r].Cells() != read.rows[r].Cells())
                return "read in pieces of " + std::to_string(piece) + ", row " + std::to_string(r) + " differs";
    }
    if (!read.Ok()) {
        const auto breaks = std::count_if(input.begin(), input.end(), [](char c) { return c == '\r' || c == '\n'; });
        if (read.badLine < 1 || read.badLine > breaks + 1)
            return "bad line " + std::to_string(read.badLine) + " outside the input";
        if (read.problem.empty())
            return "a bad line without a reason";
        if (!read.rows.empty())
            return "rows beside a bad line";
        return {};
    }
    std::vector<std::vector<std::string>> cells;
    for (std::size_t r = 0; r < read.rows.size(); ++r) {
        const KeywordRow row = read.rows[r];
        cells.emplace_back();
        for (int c = 0; c < KeywordRow::kColumns; ++c)
            cells.back().emplace_back(row.Cell(c));
    }
    KeywordTable table;
    table.AppendRows(std::move(read.rows));
    const ResultsReading again = ReadResults(CsvText(table));
    if (!again.Ok())
        return "saved rows do not read back: line " + std::to_string(again.badLine) + " " + again.problem;
    if (again.rows.size() != cells.size())
        return std::to_string(again.rows.size()) + " rows read back of " + std::to_string(cells.size());
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (int c = 0; c < KeywordRow::kColumns; ++c)
            if (again.rows[r].Cell(c) != cells[r][c])
                return "row " + std::to_string(r) + " cell " + std::to_string(c) + " differs when read back";
    return {};
}

// Rows with quoted breaks and doubled quotes; rows of empty cells; and a
// quote left open at the very end of many rows.
inline constexpr MadeInput kResultsFileMadeInputs[] = {
    {"many-rows",
     [] {
         return Numbered("", 1500, [](const std::string& i) {
             return "\"" + i + "\",\"k \"\"" + i + "\"\"\r\nx\",\"1,2\",,\"\",\"\"\r\n";
         });
     }},
    {"empty-rows", [] { return Repeated(",,,,,\n", 3000); }},
    {"late-unclosed", [] { return Repeated(",,,,,\r", 3000) + "1,\"a"; }},
};

// Six commas and a break make a row: the rows themselves set the multiple.
inline const Target kResultsFileTarget{
    "results_file", CheckResultsFile, {.bytesPerInputByte = 4 * sizeof(KeywordRow) + 64}, kResultsFileMadeInputs};

} // namespace tw::fuzz
