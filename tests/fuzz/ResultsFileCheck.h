#pragma once

// The results reader on any bytes: either rows of six cells that the program
// saves and reads back unchanged, with the figures of the columns after the
// six, or a line within the input and a reason, with no rows.
#include "table/core/CsvExport.h"
#include "table/core/CsvExtras.h"
#include "table/core/ResultsReader.h"
#include "tests/fuzz/Harness.h"
#include "tests/support/NaiveResults.h"
#include "tests/support/PieceReading.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace tw::fuzz {

// A row's figures, the months by their calendar month: a row's twelve may
// be placed otherwise when read again, its figures never.
inline std::string FiguresText(const VolumeExtras& v) {
    std::string text = v.cpc + "|" + (v.competition.index ? std::to_string(*v.competition.index) : "-") + "|" +
                       LevelName(v.competition.level) + "|";
    const int last = v.months.lastYear * 12 + v.months.lastMonth - 1;
    for (int m = 0; m < kTrendMonths; ++m)
        if (const auto& f = v.months.figures[static_cast<std::size_t>(m)])
            text += " " + std::to_string(last - (kTrendMonths - 1) + m) + ":" + std::to_string(*f);
    return text;
}

// The figures of the rows read, by row: as the reader gave them.
inline std::map<std::size_t, std::string> FiguresOf(const std::vector<RowVolumeRead>& extras) {
    std::map<std::size_t, std::string> out;
    for (const RowVolumeRead& r : extras)
        out[r.row] = FiguresText(r.volume) + "|" + r.volume.notes;
    return out;
}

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
        // The fields after the six, as the plain reading splits them, give
        // the same figures.
        if (read.Ok()) {
            const CsvExtraHeadings headings(expected.headingMore);
            std::vector<RowVolumeRead> plain;
            for (std::size_t r = 0; r < expected.rows.size(); ++r) {
                std::vector<std::string_view> more(expected.rows[r].begin() + KeywordRow::kColumns,
                                                   expected.rows[r].end());
                if (headings.AnyRead())
                    if (auto volume = headings.Read(more.data()))
                        plain.push_back({r, std::move(*volume)});
            }
            if (FiguresOf(plain) != FiguresOf(read.extras))
                return "the figures after the six differ from the plain reading";
            if (headings.Columns() != read.columns)
                return "the columns brought back differ from the plain reading";
        }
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
        if (FiguresOf(pieces.extras) != FiguresOf(read.extras))
            return "read in pieces of " + std::to_string(piece) + ", the figures differ";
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
    for (const RowVolumeRead& r : read.extras) {
        if (r.row >= cells.size())
            return "figures for row " + std::to_string(r.row) + " of " + std::to_string(cells.size());
        table.Extras().SetVolume(table.IdAt(static_cast<int>(r.row)), r.volume);
    }
    // Saved with the columns the figures stand in, every figure reads back
    // to its row (the notes say why a value of the input was left: the
    // file saved holds none such).
    const std::vector<ExtraColumn> figureColumns{ExtraColumn::Cpc, ExtraColumn::Competition, ExtraColumn::Trend};
    const ResultsReading again =
        ReadResults(CsvText(table, read.extras.empty() ? std::vector<ExtraColumn>{} : figureColumns));
    if (!again.Ok())
        return "saved rows do not read back: line " + std::to_string(again.badLine) + " " + again.problem;
    if (again.rows.size() != cells.size())
        return std::to_string(again.rows.size()) + " rows read back of " + std::to_string(cells.size());
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (int c = 0; c < KeywordRow::kColumns; ++c)
            if (again.rows[r].Cell(c) != cells[r][c])
                return "row " + std::to_string(r) + " cell " + std::to_string(c) + " differs when read back";
    std::map<std::size_t, std::string> before;
    for (const RowVolumeRead& r : read.extras)
        if (const std::string figures = FiguresText(r.volume); figures != FiguresText(VolumeExtras{}))
            before[r.row] = figures;
    std::map<std::size_t, std::string> after;
    for (const RowVolumeRead& r : again.extras)
        after[r.row] = FiguresText(r.volume);
    if (before != after)
        return "the figures differ when read back";
    for (const RowVolumeRead& r : again.extras)
        if (!r.volume.notes.empty())
            return "a saved figure reads back with a note: " + r.volume.notes;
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
    {"figures",
     [] {
         return "No,Keywords,Searches,Google,Yahoo,Msn,CPC,Competition,Trend 2025-12,Trend 2026-01,KGR\r\n" +
                Numbered("", 1500, [](const std::string& i) {
                    return i + ",k,,,,,$0." + i + "," + i + ",\"1," + i + "\"," + i + "0,\r\n";
                });
     }},
};

// Six commas and a break make a row: the rows themselves set the multiple.
inline const Target kResultsFileTarget{
    "results_file", CheckResultsFile, {.bytesPerInputByte = 4 * sizeof(KeywordRow) + 64}, kResultsFileMadeInputs};

} // namespace tw::fuzz
