#pragma once

#include "table/core/KeywordTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace tw {

// One cell of a spreadsheet: nothing, a text, or a number. Spreadsheets sort
// and sum numbers only when they are stored as numbers, not as the table's
// "1,340,000,000".
struct SheetCell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    std::string text;
    double number = 0;

    static SheetCell Text(std::string_view text);
    static SheetCell Number(double number);
    bool operator==(const SheetCell&) const = default;
};

// A figure as the table shows it ("1,340,000,000", "12", "0.25") as a number;
// any other text as text, and an empty text as an empty cell. Texts a
// number would change stay text: leading zeros ("007"), more digits than a
// double holds exactly, commas that are not thousands separators ("1,23").
SheetCell SheetCellOfFigure(std::string_view text);

// The table's headings, as the CSV file has them.
std::vector<std::string> SheetHeadings(const KeywordTable& table);

// One row of the table: "No" and the figures as numbers, the keyword always
// as text (a keyword "2024" is words, not a figure).
void SheetRow(const KeywordTable& table, int row, std::vector<SheetCell>& cells);

} // namespace tw
