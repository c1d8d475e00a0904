#pragma once

#include "table/ResultsFile.h"
#include "table/core/ExtraColumns.h"
#include "table/core/SheetCells.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tw {

// The file dialog's filter for Save as Excel.
inline constexpr const char* kExcelFileFilter = "Excel workbooks (*.xlsx)|*.xlsx";

// What a spreadsheet file is written from: its headings (bold, the top row
// kept in view) and its rows, asked for one at a time in order so that a
// million rows never stand in memory twice.
struct SheetSource {
    std::vector<std::string> headings;
    std::size_t rows = 0;
    std::function<void(std::size_t row, std::vector<SheetCell>& cells)> row;
};

// The most rows a sheet holds below its heading row.
inline constexpr std::size_t kMostSheetRows = 1048575;
// The most characters a cell holds; longer texts are cut, at a whole character.
inline constexpr std::size_t kMostCellChars = 32767;

struct SheetOutcome : SaveOutcome {
    // Texts cut to kMostCellChars; the CSV file keeps them whole.
    std::size_t cutCells = 0;
};

// Writes one sheet as an .xlsx file at path, replacing any file of that name
// only once the new one is whole. More rows than a sheet holds are refused
// before anything is written.
SheetOutcome SaveXlsxFile(const SheetSource& sheet, const std::string& path);

// The table's six columns as a sheet, then the extra columns given, in
// their order: each as its figures, but Trend, which becomes its twelve
// months (headed by the months of the first row that has them).
SheetSource TableSheet(const KeywordTable& table, const std::vector<ExtraColumn>& extras = {},
                       const ExtraOptions& options = {});

// A chosen file name with ".xlsx" appended unless it already ends in it.
std::string WithXlsxExtension(const std::string& path);

} // namespace tw
